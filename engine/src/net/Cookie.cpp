#include "Cookie.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "Url.h"

namespace engine {
namespace {

// An attribute's value past this is not read, as in Chromium.
const size_t kMaxAttributeBytes = 1024;
// 9999-12-31: what a Max-Age past it comes to.
const int64_t kLatestExpiry = 253402300799LL;

// The part of s from begin to end without the spaces and tabs around it, copied once: a
// value may be 4 KB, and a response may set many.
std::string Trimmed(const std::string& s, size_t begin, size_t end) {
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t')) ++begin;
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
    return s.substr(begin, end - begin);
}

// A domain or path of an address may be far longer than an attribute may: a cookie is
// bounded as a whole, so that the store is.
bool WithinBounds(const Cookie& cookie) {
    return cookie.name.size() + cookie.value.size() <= kMaxCookieBytes && cookie.domain.size() <= kMaxAttributeBytes &&
           cookie.path.size() <= kMaxAttributeBytes;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Controls (tabs among them) would break a line of the cookie file as well as a header.
bool HasControls(const std::string& s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Max-Age's seconds, or false when the value is no integer and the attribute is ignored.
bool ReadMaxAge(const std::string& value, int64_t& seconds) {
    const bool negative = !value.empty() && value[0] == '-';
    const std::string digits = value.substr(negative ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    seconds = 0;
    for (char c : digits) {
        seconds = seconds * 10 + (c - '0');
        if (seconds > kLatestExpiry) break;
    }
    if (negative) seconds = -seconds;
    return true;
}

// The path a cookie without one gets: the address's, up to its last slash.
std::string DefaultPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The domain of a cookie from its Domain attribute (empty: none), or false when the host
// that set it may not set it there.
bool PlaceCookie(const std::string& attribute, const CookieUrl& url, Cookie& cookie) {
    std::string domain = Lower(attribute);
    if (!domain.empty() && domain[0] == '.') domain.erase(0, 1);
    cookie.domain = url.host;
    cookie.hostOnly = true;
    if (domain.empty()) return true;
    if (url.ipHost) return domain == url.host;
    if (domain != url.host && !EndsWith(url.host, "." + domain)) return false;
    // Without the list of public suffixes, a top-level domain alone stands for them.
    if (domain != url.host && domain.find('.') == std::string::npos) return false;
    cookie.domain = domain;
    cookie.hostOnly = false;
    return true;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', at)) {
        fields.push_back(line.substr(at, tab - at));
        at = tab + 1;
    }
    fields.push_back(line.substr(at));
    return fields;
}

}  // namespace

bool ReadCookieUrl(const std::string& url, CookieUrl& out) {
    const std::string scheme = UrlScheme(url);
    if ((scheme != "http" && scheme != "https") || url.compare(scheme.size(), 3, "://") != 0) return false;
    const size_t start = scheme.size() + 3;
    const size_t pathAt = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, pathAt == std::string::npos ? std::string::npos : pathAt - start);
    const size_t user = authority.rfind('@');
    if (user != std::string::npos) authority.erase(0, user + 1);
    const bool ipv6 = !authority.empty() && authority[0] == '[';
    out.host = ipv6 ? authority.substr(0, authority.find(']') + 1) : authority.substr(0, authority.find(':'));
    // A canonical IPv4 address is written in dotted decimal; no domain is all digits and dots.
    out.ipHost = ipv6 || out.host.find_first_not_of("0123456789.") == std::string::npos;
    const bool hasPath = pathAt != std::string::npos && url[pathAt] == '/';
    out.path = hasPath ? url.substr(pathAt, url.find_first_of("?#", pathAt) - pathAt) : std::string("/");
    out.secure = scheme == "https";
    return !out.host.empty();
}

bool ReadSetCookie(const std::string& header, const CookieUrl& url, int64_t now, Cookie& out) {
    Cookie cookie;
    const size_t semi = std::min(header.find(';'), header.size());
    const size_t eq = header.find('=');
    if (eq >= semi) return false;
    cookie.name = Trimmed(header, 0, eq);
    cookie.value = Trimmed(header, eq + 1, semi);
    if (cookie.name.empty() || HasControls(cookie.name) || HasControls(cookie.value) || !WithinBounds(cookie)) {
        return false;
    }
    std::string domain, path;
    bool hasMaxAge = false;
    int64_t maxAge = 0;
    for (size_t at = semi; at < header.size();) {
        const size_t next = std::min(header.find(';', at + 1), header.size());
        const auto end = header.begin() + static_cast<std::ptrdiff_t>(next);
        const size_t equals = static_cast<size_t>(std::find(header.begin() + static_cast<std::ptrdiff_t>(at + 1), end, '=') -
                                                  header.begin());
        const std::string key = Lower(Trimmed(header, at + 1, equals));
        const std::string value = equals < next ? Trimmed(header, equals + 1, next) : std::string();
        at = next;
        if (value.size() > kMaxAttributeBytes || HasControls(value)) continue;
        if (key == "expires") {
            const time_t when = curl_getdate(value.c_str(), nullptr);
            // 0 would say "for the session" in the file: a date that early is past all the same.
            if (when != -1) cookie.expires = when > 0 ? static_cast<int64_t>(when) : 1;
        } else if (key == "max-age") {
            hasMaxAge = hasMaxAge || ReadMaxAge(value, maxAge);
        } else if (key == "domain") {
            domain = value;
        } else if (key == "path") {
            path = value;
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "httponly") {
            cookie.httpOnly = true;
        }
    }
    if (!PlaceCookie(domain, url, cookie)) return false;
    cookie.path = path.empty() || path[0] != '/' ? DefaultPath(url.path) : path;
    if (!WithinBounds(cookie)) return false;
    if (hasMaxAge) cookie.expires = maxAge <= 0 ? 1 : std::min(now + maxAge, kLatestExpiry);
    out = std::move(cookie);
    return true;
}

bool ReadCookieLine(const std::string& line, Cookie& out) {
    static const std::string kHttpOnly = "#HttpOnly_";
    Cookie cookie;
    cookie.httpOnly = line.compare(0, kHttpOnly.size(), kHttpOnly) == 0;
    const std::vector<std::string> fields = Fields(line.substr(cookie.httpOnly ? kHttpOnly.size() : 0));
    // A cookie without a value has no field for it.
    if (fields.size() != 6 && fields.size() != 7) return false;
    cookie.domain = Lower(fields[0]);
    if (!cookie.domain.empty() && cookie.domain[0] == '.') cookie.domain.erase(0, 1);
    cookie.hostOnly = fields[1] != "TRUE";
    cookie.path = fields[2];
    cookie.secure = fields[3] == "TRUE";
    cookie.expires = std::strtoll(fields[4].c_str(), nullptr, 10);
    cookie.name = fields[5];
    if (fields.size() == 7) cookie.value = fields[6];
    if (cookie.domain.empty() || cookie.domain[0] == '#' || cookie.path.empty() || cookie.name.empty() ||
        !WithinBounds(cookie) || cookie.expires < 0) {
        return false;
    }
    out = std::move(cookie);
    return true;
}

void AppendCookieLine(std::string& text, const Cookie& cookie) {
    if (cookie.httpOnly) text += "#HttpOnly_";
    if (!cookie.hostOnly) text += '.';
    text += cookie.domain;
    text += cookie.hostOnly ? "\tFALSE\t" : "\tTRUE\t";
    text += cookie.path;
    text += cookie.secure ? "\tTRUE\t" : "\tFALSE\t";
    text += std::to_string(cookie.expires);
    text += '\t';
    text += cookie.name;
    text += '\t';
    text += cookie.value;
}

}  // namespace engine
