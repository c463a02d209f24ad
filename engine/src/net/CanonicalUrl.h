// Addresses read as a browser reads them, by the URL Standard's rules for the schemes the
// engine opens itself (http, https, file): one canonical form, which the frame answers, the
// handlers and the trace are given and libcurl fetches, so that the host asked is the host
// that was judged.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The longest address read, as in Chromium: 2 Mi characters, counted as bytes of UTF-8
// (which Chromium's canonical form only lengthens). A longer one is not read at all, as
// one that cannot be read is not, so a page cannot make the engine keep more for each
// address it goes to. A text of UTF-16 past it in units is past it in bytes too: it need
// not be converted to be refused.
const size_t kMaxAddressChars = 2 * 1024 * 1024;

// input read relative to base (a page's address; empty for none) into address. An http,
// https or file address comes out canonical. One of another scheme (data:, about:, ...)
// comes out as written, without the spaces and controls around it, tabs and newlines; a
// relative one against a base of such a scheme is resolved as before and read again. False
// when input cannot be read as an address, or it or what it comes to is longer than
// kMaxAddressChars.
bool ReadAddress(const std::string& input, const std::string& base, std::string& address);

}  // namespace engine
