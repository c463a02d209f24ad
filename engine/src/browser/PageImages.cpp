/*
 * Keeps one entry for each absolute image address of a document, holding its picture and, while
 * the fetch runs, its job. Get makes the entry and starts a fetch when fewer than kMaxFetches are
 * running, or else queues it. The fetch's worker decodes the body against the engine-wide budget
 * and hands the result to fetched. Its receiver brings the result back through Put, which stores
 * it and starts queued fetches. gone_ is shared with the workers, so the decodes of a destroyed
 * document stop and deliver nothing.
 */
#include "PageImages.h"

#include "DecodePool.h"
#include "EngineLog.h"
#include "LocalResource.h"
#include "Url.h"

namespace engine {
namespace {

const char kBrokenOrLarge[] = "broken, or larger than a page may show";

// Long data: addresses stay readable in the log.
std::string Shortened(const std::string& url) { return url.size() > 80 ? url.substr(0, 77) + "..." : url; }

void Skipped(const std::string& url, const std::string& why) {
    EngineLog::Write(LOGSEVERITY_WARNING, "the image " + Shortened(url) + " is not shown: " + why);
}

// What every document's pictures hold together, shown and decoding.
const std::shared_ptr<ImageBudget>& EngineImageBudget() {
    // Made on first use and shared by the images of every document.
    static const auto budget = std::make_shared<ImageBudget>(kMaxEngineImageBytes);
    return budget;
}

}  // namespace

PageImages::~PageImages() {
    // The flag is set before Wake, so a decode waiting for the budget wakes to find its page gone.
    gone_->store(true);
    EngineImageBudget()->Wake();
    for (auto& entry : entries_) {
        if (entry.second.job) entry.second.job->Cancel();
    }
}

std::shared_ptr<const DecodedImage> PageImages::Get(const std::string& url, const Fetched& fetched) {
    auto found = entries_.find(url);
    if (found != entries_.end()) return found->second.image;
    const bool tooMany = entries_.size() >= kMaxImages;
    // Once either limit is reached, full_ keeps the warning to one per document; for example, the
    // 257th address is refused.
    if (tooMany || addressBytes_ + url.size() > kMaxAddressBytes) {
        if (!full_) {
            Skipped(url, tooMany ? "the page has more than " + std::to_string(kMaxImages) + " images"
                                 : "the page's image addresses pass " + std::to_string(kMaxAddressBytes >> 20) +
                                       " MiB together");
        }
        full_ = true;
        return nullptr;
    }
    addressBytes_ += url.size();
    auto added = entries_.emplace(url, Entry()).first;
    Entry& entry = added->second;
    const std::string scheme = UrlScheme(url);
    // A data: address is read and decoded as a fetched picture is: off this thread, so that
    // a decode waiting for the budget holds up no page's script, and stopped with its page.
    if (scheme == "http" || scheme == "https" || scheme == "data") {
        if (fetching_ < kMaxFetches) Fetch(url, entry, fetched);
        else queued_.push_back(added);
    } else if (!RefusesLocalResource(documentUrl_, url)) {
        Skipped(url, "the engine fetches images over http(s) and reads data: addresses only");
    }
    return entry.image;
}

void PageImages::Put(const std::string& url, std::shared_ptr<const DecodedImage> image, const Fetched& fetched) {
    auto found = entries_.find(url);
    if (found == entries_.end()) return;
    found->second.image = std::move(image);
    // Only an entry with a running job lowers fetching_, so a second Put for the same address
    // cannot count one fetch twice.
    if (found->second.job) {
        found->second.job.reset();
        --fetching_;
    }
    while (fetching_ < kMaxFetches && !queued_.empty()) {
        const Entries::iterator next = queued_.front();
        queued_.pop_front();
        Fetch(next->first, next->second, fetched);
    }
}

void PageImages::Fetch(const std::string& url, Entry& entry, const Fetched& fetched) {
    const std::shared_ptr<std::atomic<bool>> gone = gone_;
    entry.job = StartFetch(
        url,
        [url, fetched, gone](FetchResult result) {
            if (result.error == -3 || *gone) return;  // the page has gone
            std::shared_ptr<const DecodedImage> image;
            // Decodes only a body that was fetched without error and with a status below 400.
            if (result.error == 0 && result.status < 400) image = DecodeImage(result.body, EngineImageBudget(), gone.get());
            // Checked again because a decode may be long, or may wait for the budget, while the
            // page goes.
            if (*gone) return;
            if (!image) Skipped(url, result.error != 0 ? "error " + std::to_string(result.error) : kBrokenOrLarge);
            fetched(url, image);
        },
        kMaxImageBytes);
    ++fetching_;
}

}  // namespace engine
