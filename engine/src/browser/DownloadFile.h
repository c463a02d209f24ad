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

// As a browser's, a download is bounded by the disk, not by memory: it never takes the
// disk's last kDownloadDiskMargin, and one page cannot make a download of more than
// kMaxDownloadBytes.
const uint64_t kMaxDownloadBytes = 1ull << 30;
const uint64_t kDownloadDiskMargin = 64ull << 20;

// Made and written on the fetch's thread; moved on the UI thread once the fetch has ended.
class DownloadFile : public BodySink {
public:
    // A new file in the engine's cache folder, or in the system's temporary folder.
    DownloadFile();
    ~DownloadFile() override;
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    uint64_t Bound() const override { return bound_; }
    bool Write(const char* data, size_t size) override;
    int64_t Written() const { return written_; }
    // Closes the file and moves it to path, replacing what is there; false when it cannot.
    bool MoveTo(const std::wstring& path);

private:
    std::wstring path_;
    std::unique_ptr<KernelHandle> file_;
    uint64_t bound_ = 0;
    std::atomic<int64_t> written_{0};
    bool moved_ = false;
};

}  // namespace engine
