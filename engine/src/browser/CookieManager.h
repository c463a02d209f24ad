// The global cookie store: the one jar that every fetch of the engine reads and sets as it
// goes, persisted as "Cookies" in the cache folder, in the Netscape cookie-file format.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CookieJar.h"
#include "include/cef_cookie.h"

namespace engine {

class CookieManager : public CefCookieManager {
public:
    static CefRefPtr<CookieManager> Global();

    // Reads the store that an earlier run flushed; an empty cache path keeps cookies in memory.
    void Load(const std::wstring& cachePath);
    // Writes the store on the engine's file thread, as Chromium does, and then runs
    // callback on the UI thread. Requests that come while a write waits share it.
    bool FlushStore(CefRefPtr<CefCompletionCallback> callback) override;

    // Any thread: the Cookie header for a request of url, and the cookies that the headers
    // of a response to url set.
    std::string CookieHeader(const std::string& url);
    void SetCookies(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers);

private:
    CookieManager() = default;
    void WriteStore();

    std::mutex mutex_;  // guards jar_; taken last, and held for nothing else
    CookieJar jar_;
    std::wstring storePath_;
    std::mutex writing_;  // one write at a time; taken before mutex_
    uint64_t written_ = ~uint64_t(0);  // the jar's changes that the file holds
    uint64_t lastWriteEnd_ = 0;  // tick counts of the last write
    uint64_t lastWriteTook_ = 0;
    std::atomic<bool> writeQueued_{false};

    IMPLEMENT_REFCOUNTING(CookieManager);
};

}  // namespace engine
