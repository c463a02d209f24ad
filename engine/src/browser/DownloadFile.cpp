#include "DownloadFile.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <mutex>

#include "EngineContext.h"

namespace engine {
namespace {

const wchar_t kNamePrefix[] = L"dl";
// Once the downloads have written this much since the disk's free space was read, it is
// read again, so that what other programs write counts too.
const uint64_t kReadAgainBytes = 1ull << 20;

// The room that all downloads share on the cache folder's disk: its free space less the
// margin, less what they wrote since it was read. Free space that cannot be read leaves
// them unbounded there; a full disk still fails the write.
class DiskRoom {
public:
    uint64_t Left() {
        std::lock_guard<std::mutex> lock(mutex_);
        Read();
        return LeftNow();
    }

    // Writes to file when the room holds the bytes: one write at a time, each counting
    // those before it. False when it fails; noRoom says when for want of room.
    bool Write(HANDLE file, const char* data, size_t size, bool& noRoom) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!read_ || writtenSince_ + size > kReadAgainBytes || size > LeftNow()) Read();
        noRoom = size > LeftNow();
        if (noRoom) return false;
        DWORD written = 0;
        const bool ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
        writtenSince_ += written;
        return ok;
    }

private:
    void Read() {
        ULARGE_INTEGER available = {};
        const std::wstring& folder = EngineContext::Get().CachePath();
        free_ = GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) ? available.QuadPart : UINT64_MAX;
        writtenSince_ = 0;
        read_ = true;
    }
    uint64_t LeftNow() const {
        return free_ > kDownloadDiskMargin + writtenSince_ ? free_ - kDownloadDiskMargin - writtenSince_ : 0;
    }

    std::mutex mutex_;
    uint64_t free_ = 0;
    uint64_t writtenSince_ = 0;
    bool read_ = false;
};

DiskRoom g_room;

// A name as GetTempFileNameW makes them: the prefix, up to four hex digits, ".tmp".
bool IsDownloadFileName(const wchar_t* name) {
    const size_t length = wcslen(name);
    const size_t prefix = wcslen(kNamePrefix);
    if (length < prefix + 5 || length > prefix + 8) return false;
    if (_wcsnicmp(name, kNamePrefix, prefix) != 0 || _wcsicmp(name + length - 4, L".tmp") != 0) return false;
    return std::all_of(name + prefix, name + length - 4,
                       [](wchar_t c) { return wcschr(L"0123456789abcdefABCDEF", c) != nullptr; });
}

}  // namespace

DownloadFile::DownloadFile() {
    const std::wstring& folder = EngineContext::Get().CachePath();
    wchar_t name[MAX_PATH] = {};
    if (folder.empty() || GetTempFileNameW(folder.c_str(), kNamePrefix, 0, name) == 0) {
        refusal_ = "no temporary file could be made for the download in the cache folder";
        return;
    }
    path_ = name;
    file_ = std::make_unique<KernelHandle>(OpenedFile(
        CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    bound_ = std::min(kMaxDownloadBytes, g_room.Left());
}

DownloadFile::~DownloadFile() {
    file_.reset();
    if (!moved_ && !path_.empty()) DeleteFileW(path_.c_str());
}

bool DownloadFile::Write(const char* data, size_t size) {
    if (!file_ || file_->get() == nullptr) return false;
    bool noRoom = false;
    if (!g_room.Write(file_->get(), data, size, noRoom)) {
        if (noRoom) {
            refusal_ = "no room is left for the download: the disk's last " + std::to_string(kDownloadDiskMargin >> 20) +
                       " MiB stay free";
        }
        return false;
    }
    written_ += static_cast<int64_t>(size);
    return true;
}

bool DownloadFile::MoveTo(const std::wstring& path) {
    file_.reset();
    moved_ = !path_.empty() && MoveFileExW(path_.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    return moved_;
}

void SweepDownloadFiles(const std::wstring& cacheFolder) {
    if (cacheFolder.empty()) return;
    std::wstring folder = cacheFolder;
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    WIN32_FIND_DATAW found;
    const FindHandle listing(OpenedFile(FindFirstFileW((folder + kNamePrefix + L"*.tmp").c_str(), &found)));
    for (bool more = listing.get() != nullptr; more; more = FindNextFileW(listing.get(), &found)) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsDownloadFileName(found.cFileName)) {
            DeleteFileW((folder + found.cFileName).c_str());
        }
    }
}

}  // namespace engine
