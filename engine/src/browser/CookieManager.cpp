#include "CookieManager.h"

#include <windows.h>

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

void CookieManager::SetCookies(const std::string& url, const std::vector<std::string>& setCookies) {
    std::lock_guard<std::mutex> lock(mutex_);
    jar_.Take(url, setCookies);
}

// Written beside the store and then moved over it, so a failed write keeps the old one.
void CookieManager::WriteStore() {
    std::lock_guard<std::mutex> writing(writing_);
    writeQueued_ = false;
    std::string text;
    uint64_t changes = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        changes = jar_.Changes();
        if (!storePath_.empty() && changes != written_) text = jar_.FileText();
    }
    bool written = true;
    if (!text.empty()) {
        const std::wstring temp = storePath_ + L".tmp";
        std::ofstream out(temp.c_str(), std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        written = out && MoveFileExW(temp.c_str(), storePath_.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        if (written) written_ = changes;
        else DeleteFileW(temp.c_str());
    }
    Trace(written ? "cookies flushed" : "cookies flush failed");
    if (!written) EngineLog::Write(LOGSEVERITY_ERROR, "the cookie store could not be written");
}

}  // namespace engine

CefRefPtr<CefCookieManager> CefCookieManager::GetGlobalManager(CefRefPtr<CefCompletionCallback> callback) {
    if (!engine::EngineContext::Get().IsInitialized()) return nullptr;
    CefRefPtr<engine::CookieManager> manager = engine::CookieManager::Global();
    // The store is ready at once; the callback still runs asynchronously, on the UI thread.
    if (callback != nullptr) {
        engine::EngineContext::Get().UiThread().Post(new engine::Closure([callback] { callback->OnComplete(); }));
    }
    return manager.get();
}
