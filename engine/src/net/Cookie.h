// One cookie: read from a response's Set-Cookie header as a browser reads it, and to and
// from a line of the Netscape cookie file that the store on disk is.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The most of a cookie's name and value together, as in Chromium: a larger one is refused.
const size_t kMaxCookieBytes = 4096;

struct Cookie {
    std::string name;
    std::string value;
    std::string domain;  // lower case, without a leading dot
    std::string path;
    bool hostOnly = true;  // sent to its domain alone, not to the hosts below it
    bool secure = false;
    bool httpOnly = false;
    int64_t expires = 0;  // seconds since 1970; 0: ends with the session

    bool Expired(int64_t now) const { return expires != 0 && expires <= now; }
    // Whether a store holding this cookie would replace it with other.
    bool SameAs(const Cookie& other) const {
        return name == other.name && domain == other.domain && path == other.path && hostOnly == other.hostOnly;
    }
};

// What the cookies of a request are judged by: the parts of its canonical http(s) address.
struct CookieUrl {
    std::string host;  // without port or user
    std::string path;  // without query
    bool secure = false;  // https
    bool ipHost = false;
};

// False when url is not an http(s) address.
bool ReadCookieUrl(const std::string& url, CookieUrl& out);

// A Set-Cookie header's value, sent in the response to url at now. False when a browser
// refuses it: no name, controls, past the size bound, or a domain url's host is not in.
// A cookie that arrives expired says that the one it replaces goes.
bool ReadSetCookie(const std::string& header, const CookieUrl& url, int64_t now, Cookie& out);

// A line of the cookie file ("#HttpOnly_" marks an HttpOnly cookie's line); false for one
// that holds no cookie a browser would keep.
bool ReadCookieLine(const std::string& line, Cookie& out);
// The cookie's line appended to text.
void AppendCookieLine(std::string& text, const Cookie& cookie);

}  // namespace engine
