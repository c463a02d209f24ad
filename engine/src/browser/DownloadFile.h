// The temporary file that a download's body goes to as it arrives, so that the process
// never holds the body: it is moved where the user chose once the body is whole, and
// deleted otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Fetcher.h"
#include "HandleOwner.h"

namespace engine {

// As a browser's, downloads are bounded by the disk, not by memory: all of them together
// never take the disk's last kDownloadDiskMargin, and one page cannot make a download of
// more than kMaxDownloadBytes.
const uint64_t kMaxDownloadBytes = 1ull << 30;
const uint64_t kDownloadDiskMargin = 64ull << 20;

// Made and written on the fetch's thread; moved on the UI thread once the fetch has ended.
class DownloadFile : public BodySink {
public:
    // A new file in the engine's cache folder. Without one the download fails, as a
    // browser's does: its body goes nowhere else.
    DownloadFile();
    ~DownloadFile() override;
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    uint64_t Bound() const override { return bound_; }
    bool Write(const char* data, size_t size) override;
    int64_t Written() const { return written_; }
    // Why the file took no more of the body, when it refused it; empty otherwise. Set on
    // the fetch's thread, read once the fetch has ended.
    const std::string& Refusal() const { return refusal_; }
    // Closes the file and moves it to path, replacing what is there; false when it cannot.
    bool MoveTo(const std::wstring& path);

private:
    std::wstring path_;
    std::unique_ptr<KernelHandle> file_;
    uint64_t bound_ = 0;
    std::atomic<int64_t> written_{0};
    std::string refusal_;
    bool moved_ = false;
};

// Deletes the downloads' temporary files that an earlier run, ended hard, left in the
// cache folder; files of other names stay.
void SweepDownloadFiles(const std::wstring& cacheFolder);

}  // namespace engine
