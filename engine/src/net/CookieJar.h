// The one cookie store of every request, bounded as Chromium bounds it: at most 180
// cookies a domain and 3,300 in all. Past either bound the expired go, then the least
// recently used, down to 150 and 3,000, so that a store at its bound does not purge at
// every cookie. What a request costs depends on its host's cookies alone, never on the
// whole store. Not locked: its owner locks it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Cookie.h"

namespace engine {

class CookieJar {
public:
    // The Set-Cookie values of a response to url, taken in the order they came.
    void Take(const std::string& url, const std::vector<std::string>& setCookies);
    // The Cookie header's value for a request of url (empty: none). What it sends counts
    // as used.
    std::string HeaderFor(const std::string& url);
    // A line of the cookie file, taken as used before every cookie taken so far.
    void Restore(const std::string& line);
    // The cookie file's text: its header line, then the cookies, least recently used first.
    std::string FileText();
    // Grows with every change of what the file would hold.
    uint64_t Changes() const { return changes_; }

private:
    void Keep(Cookie cookie, int64_t now);
    void DropExpired(std::vector<Cookie>& cookies, int64_t now);
    void PurgeDomain(std::vector<Cookie>& cookies, int64_t now);
    void PurgeAll(int64_t now);

    // Keyed by the domain each cookie belongs to.
    std::unordered_map<std::string, std::vector<Cookie>> domains_;
    size_t count_ = 0;
    uint64_t clock_ = 0;
    uint64_t changes_ = 0;
};

}  // namespace engine
