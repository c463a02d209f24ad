// Network fetches of the engine: one worker thread per load, run with libcurl.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Where a response's body goes in place of the result: a download's file. Written on the
// fetch's thread.
class BodySink {
public:
    virtual ~BodySink() = default;
    // The most it takes: a body declared or grown past it ends the fetch with -8.
    virtual uint64_t Bound() const = 0;
    // False when the bytes could not be kept: the fetch ends with -2.
    virtual bool Write(const char* data, size_t size) = 0;
};

struct FetchResult {
    int error = 0;  // a network error code of the engine, 0 when a response arrived
    int status = 0;
    std::string statusText;
    std::vector<std::pair<std::string, std::string>> headers;  // of the final response
    std::string body;
    std::string finalUrl;  // after the redirects followed
    std::shared_ptr<BodySink> sink;  // what took the body in its place, if anything

    // The first header of that name, compared without regard to case.
    std::string Header(const std::string& name) const;
    // A fetch that ended with error and nothing else.
    static FetchResult Failed(int error);
};

class FetchJob {
public:
    void Cancel() { canceled_ = true; }
    bool Canceled() const { return canceled_; }

private:
    std::atomic<bool> canceled_{false};
};

// The most of a page's body, from a server or a file, that a load holds: as a browser
// keeps one tab from taking the 32-bit process, a larger body fails the load.
const size_t kMaxPageBytes = 32u << 20;

// Called on the fetch's thread once the head of the response that answers is in: a sink
// for its body, or null to keep the body in the result.
using SinkChooser = std::function<std::shared_ptr<BodySink>(const FetchResult& head)>;

// Fetches url (a canonical address) on a worker thread (an http(s) address with libcurl,
// a file: address from the disk, a data: address from itself, status 0 as a file's) and
// hands done the result there; a canceled job's result says -3, a body longer than
// maxBytes (0: no bound), or declared so, ends the fetch with -8, a fetch the process has
// no memory left for with -2, a malformed data: address with -300. A response head past
// 256 KiB ends it with -325 (each response of a redirect has its own); a head not whole
// within the idle time-out of its request, as a pause that long, with -7. Up to 20
// redirects to http(s) addresses are followed, each read relative to the address that
// answered; another ends the fetch with -310, one that cannot be read with -300 and one to
// another scheme with -311. An http(s) response's body goes to the sink that chooseSink
// gives, within its bound.
std::shared_ptr<FetchJob> StartFetch(const std::string& url, std::function<void(FetchResult)> done,
                                     size_t maxBytes = 0, SinkChooser chooseSink = nullptr);
// Adds size bytes to body, or false when that would take it past maxBytes (0: no bound).
// A bounded body grows to its bound at most, not to twice what it holds.
bool AppendWithin(std::string& body, const char* data, size_t size, size_t maxBytes);
// Cancels every fetch and waits until their threads have ended.
void CancelFetches();
// How long a fetch may go without receiving anything, and how long a response's head may
// take from its request, before the fetch fails with -7.
void SetFetchIdleTimeout(unsigned milliseconds);

}  // namespace engine
