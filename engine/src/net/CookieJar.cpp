/*
 * Holds cookies in a map from domain to a vector of StoredCookie, and answers each request by
 * looking up only its host and the domains above it. A counter, clock_, stamps each cookie when it
 * is set and each time it is sent. Those stamps order the Cookie header and pick the cookies that
 * go when a domain or the whole store passes its bound. count_ keeps the total across all vectors,
 * and changes_ grows whenever what a file would hold changes. Snapshot shares the unexpired
 * cookies with WriteCookieFile, which writes them least recently used first so Restore can stamp
 * them back in that order.
 */
#include "CookieJar.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <functional>
#include <ostream>

namespace engine {
namespace {

// Each bound comes with the size a purge cuts down to, so one purge frees 30 or 300 places rather
// than one.
const size_t kMaxDomainCookies = 180;
const size_t kDomainCookiesKept = 150;
const size_t kMaxCookies = 3300;
const size_t kCookiesKept = 3000;

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// A request path matches when the cookie path is its prefix and that prefix ends at a slash or at
// the path's end. With cookiePath "/a", the paths "/a" and "/a/b" match, but "/ab" does not, since
// the character after the prefix is 'b'.
bool PathMatches(const std::string& cookiePath, const std::string& path) {
    if (path.compare(0, cookiePath.size(), cookiePath) != 0) return false;
    return path.size() == cookiePath.size() || cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

// Compares without regard to case against a lower-case literal, and both must end together:
// "Set-Cookie" matches "set-cookie", but "Set-Cookie2" does not.
bool SameLetters(const std::string& a, const char* lower) {
    size_t i = 0;
    for (; i < a.size() && lower[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != lower[i]) return false;
    }
    return i == a.size() && lower[i] == '\0';
}

// Comparator that puts larger used stamps, the more recently used cookies, first.
bool MoreRecent(const StoredCookie& a, const StoredCookie& b) { return a.used > b.used; }

}  // namespace

void CookieJar::Take(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers) {
    CookieUrl target;
    bool urlRead = false;
    // One time serves every header of the response, so each is judged at the same instant.
    const int64_t now = Now();
    for (const auto& header : headers) {
        if (!SameLetters(header.first, "set-cookie")) continue;
        // The address is read only once a Set-Cookie header is seen; if it is not http(s), every
        // cookie of the response is dropped.
        if (!urlRead && !ReadCookieUrl(url, target)) return;
        urlRead = true;
        Cookie cookie;
        if (ReadSetCookie(header.second, target, now, cookie)) Keep(std::move(cookie), now);
    }
}

// Only the domains the host is in are looked at: the host itself and each domain above it.
std::string CookieJar::HeaderFor(const std::string& url) {
    CookieUrl target;
    if (!ReadCookieUrl(url, target)) return std::string();
    const int64_t now = Now();
    std::vector<StoredCookie*> sent;
    // at is where the current suffix of the host starts: for host "a.b.c" the keys looked up are
    // "a.b.c", "b.c" and "c".
    for (size_t at = 0; at != std::string::npos;) {
        const auto found = domains_.find(target.host.substr(at));
        if (found != domains_.end()) {
            // Expired cookies are removed here, not only skipped, so the domain's vector shrinks
            // as it is read.
            DropExpired(found->second, now);
            for (StoredCookie& stored : found->second) {
                const Cookie& cookie = *stored.cookie;
                // Host-only cookies match only when at is 0, the host itself; secure cookies go
                // only over https.
                if ((at == 0 || !cookie.hostOnly) && PathMatches(cookie.path, target.path) &&
                    (target.secure || !cookie.secure)) {
                    sent.push_back(&stored);
                }
            }
            // Keeps the map free of empty vectors, as Keep and PurgeAll also do.
            if (found->second.empty()) domains_.erase(found);
        }
        // An address host is looked up whole only, since its dotted parts are not domains.
        // Otherwise the search moves past the next dot, or stops when there is none.
        at = target.ipHost ? std::string::npos : target.host.find('.', at);
        if (at != std::string::npos) ++at;
    }
    // The longer paths first, then the older cookies, as browsers send them.
    std::sort(sent.begin(), sent.end(), [](const StoredCookie* a, const StoredCookie* b) {
        // A cookie with path "/a/b" (length 4) comes before one with "/a" (length 2); equal
        // lengths go by the lower created stamp.
        const size_t pathA = a->cookie->path.size(), pathB = b->cookie->path.size();
        return pathA != pathB ? pathA > pathB : a->created < b->created;
    });
    std::string header;
    for (StoredCookie* stored : sent) {
        if (!header.empty()) header += "; ";
        header += stored->cookie->name;
        header += '=';
        header += stored->cookie->value;
        // Each sent cookie gets its own stamp, in header order. The pointers in sent are still
        // valid because no vector has changed since they were taken.
        stored->used = ++clock_;
    }
    return header;
}

void CookieJar::Restore(const std::string& line) {
    Cookie cookie;
    // Each restored cookie gets the next clock value, so lines read in file order keep that order
    // of use.
    if (ReadCookieLine(line, cookie)) Keep(std::move(cookie), Now());
}

std::vector<StoredCookie> CookieJar::Snapshot() const {
    const int64_t now = Now();
    std::vector<StoredCookie> kept;
    // count_ is only an upper bound here: expired cookies stay counted until removed, and this
    // const method just skips them.
    kept.reserve(count_);
    for (const auto& domain : domains_) {
        for (const StoredCookie& stored : domain.second) {
            if (!stored.cookie->Expired(now)) kept.push_back(stored);
        }
    }
    return kept;
}

// A cookie that comes expired takes the one it replaces with it.
void CookieJar::Keep(Cookie cookie, int64_t now) {
    // operator[] makes an empty vector for a new domain; the expired branch erases it again if it
    // stays empty.
    std::vector<StoredCookie>& cookies = domains_[cookie.domain];
    const auto same = std::find_if(cookies.begin(), cookies.end(),
                                   [&](const StoredCookie& stored) { return stored.cookie->SameAs(cookie); });
    // An expired cookie is never stored; it only removes the cookie with the same name, domain,
    // path and host-only flag.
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
    StoredCookie stored{std::make_shared<const Cookie>(std::move(cookie)), 0, ++clock_};
    if (same != cookies.end()) {
        // A replacement keeps the creation stamp of the cookie it replaces, so it holds its place
        // in the header order; the count and bounds are unchanged.
        stored.created = same->created;
        *same = std::move(stored);
        return;
    }
    stored.created = stored.used;
    cookies.push_back(std::move(stored));
    ++count_;
    // The bounds are checked only when a cookie is added, the domain's first.
    if (cookies.size() > kMaxDomainCookies) PurgeDomain(cookies, now);
    if (count_ > kMaxCookies) PurgeAll(now);
}

void CookieJar::DropExpired(std::vector<StoredCookie>& cookies, int64_t now) {
    const auto end = std::remove_if(cookies.begin(), cookies.end(),
                                    [&](const StoredCookie& stored) { return stored.cookie->Expired(now); });
    // remove_if moved the kept cookies to the front, so everything from end on is expired.
    const size_t dropped = static_cast<size_t>(cookies.end() - end);
    if (dropped == 0) return;
    cookies.erase(end, cookies.end());
    count_ -= dropped;
    ++changes_;
}

void CookieJar::PurgeDomain(std::vector<StoredCookie>& cookies, int64_t now) {
    DropExpired(cookies, now);
    // Only when removing expired cookies did not bring the domain back within its bound.
    if (cookies.size() <= kMaxDomainCookies) return;
    // nth_element moves the 150 most recently used cookies to the front, in no order. With 181
    // cookies and none expired, the last 31 go.
    std::nth_element(cookies.begin(), cookies.begin() + kDomainCookiesKept, cookies.end(), MoreRecent);
    count_ -= cookies.size() - kDomainCookiesKept;
    cookies.erase(cookies.begin() + kDomainCookiesKept, cookies.end());
}

// The least recently used of the whole store go, until the 3,000 used last are left.
void CookieJar::PurgeAll(int64_t now) {
    // Expired cookies everywhere go first, which may already bring the total within the bound.
    for (auto& domain : domains_) DropExpired(domain.second, now);
    if (count_ > kMaxCookies) {
        std::vector<uint64_t> used;
        used.reserve(count_);
        for (const auto& domain : domains_) {
            for (const StoredCookie& stored : domain.second) used.push_back(stored.used);
        }
        // Puts the 3,000th largest stamp at index 2,999. Stamps are distinct, each taken from
        // ++clock_, so removing those below it leaves exactly 3,000: from 3,301 cookies, 301 go.
        std::nth_element(used.begin(), used.begin() + (kCookiesKept - 1), used.end(), std::greater<uint64_t>());
        const uint64_t oldestKept = used[kCookiesKept - 1];
        for (auto& domain : domains_) {
            std::vector<StoredCookie>& cookies = domain.second;
            const auto end = std::remove_if(cookies.begin(), cookies.end(),
                                            [&](const StoredCookie& stored) { return stored.used < oldestKept; });
            count_ -= static_cast<size_t>(cookies.end() - end);
            cookies.erase(end, cookies.end());
        }
    }
    // Drops the domains emptied by either step.
    for (auto it = domains_.begin(); it != domains_.end();) {
        it = it->second.empty() ? domains_.erase(it) : std::next(it);
    }
}

// In pieces of some 64 KiB: a full store's text is 13 MB, which need not be held at once.
bool WriteCookieFile(std::ostream& out, std::vector<StoredCookie> cookies) {
    const size_t kPiece = 64u << 10;
    // The copy is sorted by used, so the file lists the least recently used first, and Restore
    // gives later lines later stamps.
    std::sort(cookies.begin(), cookies.end(), [](const StoredCookie& a, const StoredCookie& b) {
        return a.used < b.used;
    });
    std::string text = "# Netscape HTTP Cookie File\n";
    // Room for a full piece plus one more line, which holds a cookie's name and value and its
    // other fields.
    text.reserve(kPiece + kMaxCookieBytes + 1024);
    for (const StoredCookie& stored : cookies) {
        AppendCookieLine(text, *stored.cookie);
        text += '\n';
        // Text is written out once it reaches 64 KiB, then cleared and reused with its capacity
        // kept.
        if (text.size() < kPiece) continue;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // After the flush, the stream's state reports a failure of any earlier write.
    return static_cast<bool>(out);
}

}  // namespace engine
