#include "CookieManager.h"

#include <windows.h>

#include <algorithm>
#include <fstream>

#include "Closure.h"
#include "EngineContext.h"
#include "EngineLog.h"
#include "EngineTrace.h"

namespace engine {
namespace {

// The callback runs on the UI thread, or at once when that thread has gone.
void Complete(CefRefPtr<CefCompletionCallback> callback) {
    if (!EngineContext::Get().UiThread().Post(new Closure([callback] { callback->OnComplete(); }))) {
        callback->OnComplete();
    }
}

}  // namespace

CefRefPtr<CookieManager> CookieManager::Global() {
    static CefRefPtr<CookieManager> manager = new CookieManager();
    return manager;
}

void CookieManager::Load(const std::wstring& cachePath) {
    std::lock_guard<std::mutex> lock(mutex_);
    jar_ = CookieJar();
    storePath_ = cachePath.empty() ? std::wstring() : cachePath + L"\\Cookies";
    if (storePath_.empty()) return;
    std::ifstream in(storePath_.c_str(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        jar_.Restore(line);
    }
}

// A write that waits takes every change made until it runs: the flushes of a run of
// responses come to one write, and no fetch waits for the disk.
bool CookieManager::FlushStore(CefRefPtr<CefCompletionCallback> callback) {
    EngineThread& fileThread = EngineContext::Get().FileThread();
    CefRefPtr<CookieManager> self = this;
    if (!writeQueued_.exchange(true) && !fileThread.Post(new Closure([self] { self->WriteStore(); }))) WriteStore();
    if (callback != nullptr && !fileThread.Post(new Closure([callback] { Complete(callback); }))) Complete(callback);
    return true;
}

std::string CookieManager::CookieHeader(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    return jar_.HeaderFor(url);
}

void CookieManager::SetCookies(const std::string& url,
                               const std::vector<std::pair<std::string, std::string>>& headers) {
    std::lock_guard<std::mutex> lock(mutex_);
    jar_.Take(url, headers);
}

// Written beside the store and then moved over it, so a failed write keeps the old one.
// A write waits until the store has gone unwritten four times as long as the last write
// took, a second at most: a large store takes a fifth of a thread's time, however often
// responses ask, the flushes that come meanwhile join it, and a slow disk does not hold
// the end of a run long.
void CookieManager::WriteStore() {
    std::lock_guard<std::mutex> writing(writing_);
    const ULONGLONG rested = GetTickCount64() - lastWriteEnd_;
    const ULONGLONG rest = std::min<ULONGLONG>(4 * lastWriteTook_, 1000);
    if (rested < rest) Sleep(static_cast<DWORD>(rest - rested));
    writeQueued_ = false;
    const ULONGLONG began = GetTickCount64();
    std::vector<StoredCookie> cookies;
    std::wstring path;
    uint64_t changes = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        changes = jar_.Changes();
        if (!storePath_.empty() && changes != written_) path = storePath_;
        if (!path.empty()) cookies = jar_.Snapshot();
    }
    bool written = true;
    if (!path.empty()) {
        const std::wstring temp = path + L".tmp";
        std::ofstream out(temp.c_str(), std::ios::binary | std::ios::trunc);
        written = WriteCookieFile(out, std::move(cookies));
        out.close();
        written = written && out && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        if (written) written_ = changes;
        else DeleteFileW(temp.c_str());
    }
    lastWriteEnd_ = GetTickCount64();
    lastWriteTook_ = lastWriteEnd_ - began;
    Trace(written ? "cookies flushed" : "cookies flush failed");
    if (!written) EngineLog::Write(LOGSEVERITY_ERROR, "the cookie store could not be written");
}

}  // namespace engine

CefRefPtr<CefCookieManager> CefCookieManager::GetGlobalManager(CefRefPtr<CefCompletionCallback> callback) {
    if (!engine::EngineContext::Get().IsInitialized()) return nullptr;
    CefRefPtr<engine::CookieManager> manager = engine::CookieManager::Global();
    // The store is ready at once; the callback still runs asynchronously, on the UI thread.
    if (callback != nullptr) engine::Complete(callback);
    return manager.get();
}
