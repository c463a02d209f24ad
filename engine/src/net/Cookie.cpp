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

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    const size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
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
    // A canonical host whose last label is a number is an IPv4 address.
    out.ipHost = ipv6 || (!out.host.empty() && std::isdigit(static_cast<unsigned char>(out.host.back())));
    const bool hasPath = pathAt != std::string::npos && url[pathAt] == '/';
    out.path = hasPath ? url.substr(pathAt, url.find_first_of("?#", pathAt) - pathAt) : std::string("/");
    out.secure = scheme == "https";
    return !out.host.empty();
}

bool ReadSetCookie(const std::string& header, const CookieUrl& url, int64_t now, Cookie& out) {
    Cookie cookie;
    const size_t semi = header.find(';');
    const std::string pair = header.substr(0, semi);
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) return false;
    cookie.name = Trimmed(pair.substr(0, eq));
    cookie.value = Trimmed(pair.substr(eq + 1));
    if (cookie.name.empty() || HasControls(cookie.name) || HasControls(cookie.value) ||
        cookie.name.size() + cookie.value.size() > kMaxCookieBytes) {
        return false;
    }
    std::string domain, path;
    bool hasMaxAge = false;
    int64_t maxAge = 0;
    for (size_t at = semi; at != std::string::npos;) {
        const size_t next = header.find(';', at + 1);
        const std::string attribute = header.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next;
        const size_t equals = attribute.find('=');
        const std::string key = Lower(Trimmed(attribute.substr(0, equals)));
        const std::string value = equals == std::string::npos ? std::string() : Trimmed(attribute.substr(equals + 1));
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
        cookie.name.size() + cookie.value.size() > kMaxCookieBytes || cookie.expires < 0) {
        return false;
    }
    out = std::move(cookie);
    return true;
}

std::string CookieLine(const Cookie& cookie) {
    return (cookie.httpOnly ? "#HttpOnly_" : "") + std::string(cookie.hostOnly ? "" : ".") + cookie.domain + "\t" +
           (cookie.hostOnly ? "FALSE" : "TRUE") + "\t" + cookie.path + "\t" + (cookie.secure ? "TRUE" : "FALSE") + "\t" +
           std::to_string(cookie.expires) + "\t" + cookie.name + "\t" + cookie.value;
}

}  // namespace engine
