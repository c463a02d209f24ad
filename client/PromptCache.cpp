/*
 * Tracks the prompt cache under one mutex. Reserve makes room for a download and names its .part
 * file, and Keep renames a finished download to its hash name and counts it in whole clusters.
 * Find hands out a kept file and moves it to the recent end, and the end of a Hold gives its file
 * back through Release. Reserve sleeps on released_ until Keep, Release or Reset signals it. The
 * generation number, raised by Reset, lets holds from an earlier run end without touching the new
 * run's counts.
 */
#include "PromptCache.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

const long long kCluster = 4096;

}  // namespace

unsigned int HashString(const std::string& text) {
    unsigned int hash = 0x811C9DC5u;
    const size_t step = text.size() / 10 + 1;
    for (size_t i = 0; i < text.size(); i += step) {
        // Each char is sign-extended before the XOR, so a byte of 0x80 or above enters with its
        // upper 24 bits set.
        hash = (hash * 0x01000193u) ^ static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(text[i])));
    }
    return hash;
}

PromptCache::Hold& PromptCache::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        Release();
        cache_ = other.cache_;
        generation_ = other.generation_;
        kept_ = other.kept_;
        file_ = std::move(other.file_);
        // Only cache_ is cleared: Release returns at once on a null cache_, so the moved-from
        // hold's destructor gives nothing back.
        other.cache_ = nullptr;
    }
    return *this;
}

void PromptCache::Hold::Release() {
    if (cache_ == nullptr) return;
    cache_->Release(*this);
    cache_ = nullptr;
}

void PromptCache::Reset(const std::string& folder) {
    std::lock_guard<std::mutex> lock(lock_);
    folder_ = folder;
    // Holds from before the reset (prompts of the run before, still ending) no longer count.
    ++generation_;
    kept_.clear();
    byUrl_.clear();
    keptBytes_ = reservedBytes_ = 0;
    // named_ restarts too, so each hash's first URL of the new run gets the plain name again.
    named_.clear();
    released_.notify_all();
}

std::string PromptCache::FirstFileOf(const std::string& url) const {
    std::lock_guard<std::mutex> lock(lock_);
    return NameFor(HashString(url), 0);
}

std::string PromptCache::NameFor(unsigned hash, unsigned index) const {
    char name[48];
    if (index == 0) {
        snprintf(name, sizeof(name), "%u.mp3", hash);
    } else {
        // Hash 123 at index 1 gives "123-2.mp3", at index 2 "123-3.mp3".
        snprintf(name, sizeof(name), "%u-%u.mp3", hash, index + 1);
    }
    return folder_ + name;
}

PromptCache::Hold PromptCache::Find(const std::string& url) {
    Hold hold;
    std::lock_guard<std::mutex> lock(lock_);
    const auto found = byUrl_.find(url);
    if (found == byUrl_.end()) return hold;
    const auto entry = found->second;
    // splice moves the node to the recent end without invalidating the iterator that byUrl_ stores
    // or the Entry address a hold keeps.
    kept_.splice(kept_.end(), kept_, entry);
    ++entry->holds;
    hold.cache_ = this;
    hold.generation_ = generation_;
    hold.kept_ = &*entry;
    hold.file_ = entry->file;
    return hold;
}

// Deletes the least recently used file that no one holds; false when there is none. A
// file that cannot be deleted stays counted.
bool PromptCache::DropOne() {
    for (auto entry = kept_.begin(); entry != kept_.end(); ++entry) {
        if (entry->holds > 0 || !DeleteFileA(entry->file.c_str())) continue;
        keptBytes_ -= entry->bytes;
        // The map entry goes first: its key views entry->url, which erasing the node frees.
        byUrl_.erase(entry->url);
        kept_.erase(entry);
        return true;
    }
    return false;
}

PromptCache::Hold PromptCache::Reserve(const std::string& url) {
    Hold hold;
    std::unique_lock<std::mutex> lock(lock_);
    // Example: bound 100, largestFile 30, kept 80, reserved 0 gives 110, which is over, so one
    // unheld file is deleted, or, with none, the call sleeps until Keep, Release or Reset signals.
    while (keptBytes_ + reservedBytes_ + largestFile_ > bound_) {
        if (!DropOne()) released_.wait(lock);
    }
    reservedBytes_ += largestFile_;
    char name[48];
    snprintf(name, sizeof(name), "%u.%u.part", HashString(url), ++downloads_);
    hold.cache_ = this;
    hold.generation_ = generation_;
    hold.file_ = folder_ + name;
    return hold;
}

bool PromptCache::Keep(const std::string& url, Hold& download) {
    if (url.size() > kLongestKeptUrl) return false;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(download.file_.c_str(), GetFileExInfoStandard, &data)) return false;
    const unsigned hash = HashString(url);
    std::lock_guard<std::mutex> lock(lock_);
    if (download.generation_ != generation_ || download.kept_ != nullptr || byUrl_.count(url) != 0) return false;
    const std::string file = NameFor(hash, named_[hash]);
    // MoveFileA fails when the target exists; named_ advances only after a move succeeds.
    if (!MoveFileA(download.file_.c_str(), file.c_str())) return false;
    ++named_[hash];
    // A file takes whole clusters of the disk, an empty one too: counted so, a page of
    // empty prompts cannot fill the folder with files either.
    const long long size = static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    // Example: 0 bytes counts as 4096, 5000 bytes as 8192.
    const long long bytes = std::max(1ll, (size + kCluster - 1) / kCluster) * kCluster;
    kept_.push_back({url, file, bytes, 1});
    byUrl_.emplace(kept_.back().url, std::prev(kept_.end()));
    keptBytes_ += bytes;
    reservedBytes_ -= largestFile_;
    download.kept_ = &kept_.back();
    download.file_ = file;
    released_.notify_all();
    return true;
}

void PromptCache::Release(Hold& hold) {
    std::lock_guard<std::mutex> lock(lock_);
    if (hold.kept_ == nullptr) DeleteFileA(hold.file_.c_str());
    // Checked before kept_ is used: Reset has freed the entries that earlier holds point at and
    // zeroed the counts they would lower.
    if (hold.generation_ != generation_) return;
    if (hold.kept_ != nullptr) {
        --hold.kept_->holds;
    } else {
        reservedBytes_ -= largestFile_;
    }
    released_.notify_all();
}
