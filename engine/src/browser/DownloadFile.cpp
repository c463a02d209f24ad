#include "DownloadFile.h"

#include <windows.h>

#include <algorithm>

#include "EngineContext.h"
#include "EngineLog.h"

namespace engine {
namespace {

// The room a download may take in folder: the disk's free space less the margin, within
// the bound. Free space that cannot be read leaves the bound alone; a full disk still
// fails the write.
uint64_t RoomIn(const std::wstring& folder) {
    ULARGE_INTEGER available = {};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return kMaxDownloadBytes;
    const uint64_t free = available.QuadPart;
    return free > kDownloadDiskMargin ? std::min(kMaxDownloadBytes, free - kDownloadDiskMargin) : 0;
}

std::wstring TemporaryFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    return length > 0 && length <= MAX_PATH ? std::wstring(temp) : std::wstring(L".");
}

// A new empty file of a name no other file has, in the cache folder when it can be made there.
std::wstring NewFileName(std::wstring& folder) {
    wchar_t name[MAX_PATH] = {};
    folder = EngineContext::Get().CachePath();
    if (!folder.empty() && GetTempFileNameW(folder.c_str(), L"dl", 0, name) != 0) return name;
    folder = TemporaryFolder();
    return GetTempFileNameW(folder.c_str(), L"dl", 0, name) != 0 ? std::wstring(name) : std::wstring();
}

}  // namespace

DownloadFile::DownloadFile() {
    std::wstring folder;
    path_ = NewFileName(folder);
    if (path_.empty()) {
        EngineLog::Write(LOGSEVERITY_WARNING, "no temporary file could be made for a download");
        return;
    }
    file_ = std::make_unique<KernelHandle>(OpenedFile(
        CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    bound_ = RoomIn(folder);
}

DownloadFile::~DownloadFile() {
    file_.reset();
    if (!moved_ && !path_.empty()) DeleteFileW(path_.c_str());
}

bool DownloadFile::Write(const char* data, size_t size) {
    if (!file_ || file_->get() == nullptr) return false;
    DWORD written = 0;
    if (!WriteFile(file_->get(), data, static_cast<DWORD>(size), &written, nullptr) || written != size) return false;
    written_ += static_cast<int64_t>(size);
    return true;
}

bool DownloadFile::MoveTo(const std::wstring& path) {
    file_.reset();
    moved_ = !path_.empty() && MoveFileExW(path_.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    return moved_;
}

}  // namespace engine
