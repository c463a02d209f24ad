// The one cookie store of every request, bounded as Chromium bounds it: at most 180
// cookies a domain and 3,300 in all. Past either bound the expired go, then the least
// recently used, down to 150 and 3,000, so that a store at its bound does not purge at
// every cookie. What a request costs depends on its host's cookies alone, never on the
// whole store. Not locked: its owner locks it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Cookie.h"

namespace engine {

// A cookie of the store and when it was last sent or set. A cookie is never changed once
// stored, only replaced, so what a snapshot shares stays as it was.
struct StoredCookie {
    std::shared_ptr<const Cookie> cookie;
    uint64_t created = 0;  // the store's clock
    uint64_t used = 0;
};

class CookieJar {
public:
    // The cookies of a response to url: its Set-Cookie headers, taken in the order they came.
    void Take(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers);
    // The Cookie header's value for a request of url (empty: none). What it sends counts
    // as used.
    std::string HeaderFor(const std::string& url);
    // A line of the cookie file, taken as used before every cookie taken so far.
    void Restore(const std::string& line);
    // The cookies that have not expired, shared: what the file is written from, off the lock.
    std::vector<StoredCookie> Snapshot() const;
    // Grows with every change of what the file would hold.
    uint64_t Changes() const { return changes_; }

private:
    void Keep(Cookie cookie, int64_t now);
    void DropExpired(std::vector<StoredCookie>& cookies, int64_t now);
    void PurgeDomain(std::vector<StoredCookie>& cookies, int64_t now);
    void PurgeAll(int64_t now);

    // Keyed by the domain each cookie belongs to.
    std::unordered_map<std::string, std::vector<StoredCookie>> domains_;
    size_t count_ = 0;
    uint64_t clock_ = 0;
    uint64_t changes_ = 0;
};

// Writes the cookie file: its header line, then the cookies, least recently used first.
// False when out failed.
bool WriteCookieFile(std::ostream& out, std::vector<StoredCookie> cookies);

}  // namespace engine
