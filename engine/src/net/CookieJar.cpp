#include "CookieJar.h"

#include <algorithm>
#include <ctime>
#include <functional>

namespace engine {
namespace {

const size_t kMaxDomainCookies = 180;
const size_t kDomainCookiesKept = 150;
const size_t kMaxCookies = 3300;
const size_t kCookiesKept = 3000;

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

bool PathMatches(const std::string& cookiePath, const std::string& path) {
    if (path.compare(0, cookiePath.size(), cookiePath) != 0) return false;
    return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

bool MoreRecent(const Cookie& a, const Cookie& b) { return a.used > b.used; }

}  // namespace

void CookieJar::Take(const std::string& url, const std::vector<std::string>& setCookies) {
    CookieUrl target;
    if (!ReadCookieUrl(url, target)) return;
    const int64_t now = Now();
    for (const std::string& header : setCookies) {
        Cookie cookie;
        if (ReadSetCookie(header, target, now, cookie)) Keep(std::move(cookie), now);
    }
}

// Only the domains the host is in are looked at: the host itself and each domain above it.
std::string CookieJar::HeaderFor(const std::string& url) {
    CookieUrl target;
    if (!ReadCookieUrl(url, target)) return std::string();
    const int64_t now = Now();
    std::vector<Cookie*> sent;
    for (size_t at = 0; at != std::string::npos;) {
        const auto found = domains_.find(target.host.substr(at));
        if (found != domains_.end()) {
            DropExpired(found->second, now);
            for (Cookie& cookie : found->second) {
                if ((at == 0 || !cookie.hostOnly) && PathMatches(cookie.path, target.path) &&
                    (target.secure || !cookie.secure)) {
                    sent.push_back(&cookie);
                }
            }
            if (found->second.empty()) domains_.erase(found);
        }
        at = target.ipHost ? std::string::npos : target.host.find('.', at);
        if (at != std::string::npos) ++at;
    }
    // The longer paths first, then the older cookies, as browsers send them.
    std::sort(sent.begin(), sent.end(), [](const Cookie* a, const Cookie* b) {
        return a->path.size() != b->path.size() ? a->path.size() > b->path.size() : a->created < b->created;
    });
    std::string header;
    for (Cookie* cookie : sent) {
        if (!header.empty()) header += "; ";
        header += cookie->name + "=" + cookie->value;
        cookie->used = ++clock_;
    }
    return header;
}

void CookieJar::Restore(const std::string& line) {
    Cookie cookie;
    if (ReadCookieLine(line, cookie)) Keep(std::move(cookie), Now());
}

std::string CookieJar::FileText() {
    const int64_t now = Now();
    std::vector<const Cookie*> kept;
    size_t bytes = 0;
    for (const auto& domain : domains_) {
        for (const Cookie& cookie : domain.second) {
            if (cookie.Expired(now)) continue;
            kept.push_back(&cookie);
            bytes += cookie.name.size() + cookie.value.size() + cookie.domain.size() + cookie.path.size() + 64;
        }
    }
    std::sort(kept.begin(), kept.end(), [](const Cookie* a, const Cookie* b) { return a->used < b->used; });
    std::string text = "# Netscape HTTP Cookie File\n";
    text.reserve(text.size() + bytes);
    for (const Cookie* cookie : kept) text += CookieLine(*cookie) + "\n";
    return text;
}

// A cookie that comes expired takes the one it replaces with it.
void CookieJar::Keep(Cookie cookie, int64_t now) {
    std::vector<Cookie>& cookies = domains_[cookie.domain];
    const auto same = std::find_if(cookies.begin(), cookies.end(), [&](const Cookie& c) { return c.SameAs(cookie); });
    cookie.used = ++clock_;
    if (cookie.Expired(now)) {
        if (same != cookies.end()) {
            cookies.erase(same);
            --count_;
            ++changes_;
        }
        if (cookies.empty()) domains_.erase(cookie.domain);
        return;
    }
    ++changes_;
    if (same != cookies.end()) {
        cookie.created = same->created;
        *same = std::move(cookie);
        return;
    }
    cookie.created = cookie.used;
    cookies.push_back(std::move(cookie));
    ++count_;
    if (cookies.size() > kMaxDomainCookies) PurgeDomain(cookies, now);
    if (count_ > kMaxCookies) PurgeAll(now);
}

void CookieJar::DropExpired(std::vector<Cookie>& cookies, int64_t now) {
    const auto end = std::remove_if(cookies.begin(), cookies.end(), [&](const Cookie& c) { return c.Expired(now); });
    const size_t dropped = static_cast<size_t>(cookies.end() - end);
    if (dropped == 0) return;
    cookies.erase(end, cookies.end());
    count_ -= dropped;
    ++changes_;
}

void CookieJar::PurgeDomain(std::vector<Cookie>& cookies, int64_t now) {
    DropExpired(cookies, now);
    if (cookies.size() <= kMaxDomainCookies) return;
    std::nth_element(cookies.begin(), cookies.begin() + kDomainCookiesKept, cookies.end(), MoreRecent);
    count_ -= cookies.size() - kDomainCookiesKept;
    cookies.erase(cookies.begin() + kDomainCookiesKept, cookies.end());
}

// The least recently used of the whole store go: those used last before the 3,000 kept.
void CookieJar::PurgeAll(int64_t now) {
    for (auto& domain : domains_) DropExpired(domain.second, now);
    if (count_ > kMaxCookies) {
        std::vector<uint64_t> used;
        used.reserve(count_);
        for (const auto& domain : domains_) {
            for (const Cookie& cookie : domain.second) used.push_back(cookie.used);
        }
        std::nth_element(used.begin(), used.begin() + (kCookiesKept - 1), used.end(), std::greater<uint64_t>());
        const uint64_t oldestKept = used[kCookiesKept - 1];
        for (auto& domain : domains_) {
            std::vector<Cookie>& cookies = domain.second;
            const auto end = std::remove_if(cookies.begin(), cookies.end(), [&](const Cookie& c) { return c.used < oldestKept; });
            count_ -= static_cast<size_t>(cookies.end() - end);
            cookies.erase(end, cookies.end());
        }
    }
    for (auto it = domains_.begin(); it != domains_.end();) it = it->second.empty() ? domains_.erase(it) : std::next(it);
}

}  // namespace engine
