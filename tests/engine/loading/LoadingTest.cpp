// Page loads against a loopback server: the callbacks of a load, Chromium's error codes
// for failed ones, addresses read into their canonical form, downloads, keys, the context
// menu, focus requests, closing and shutdown. The engine starts once per process, so the
// tests share one engine and one browser and run in the order written; the last one
// shuts the engine down with a browser still open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../common/LoopbackServer.h"
#include "../common/TestClient.h"
#include "ProgramDriver.h"
#include "TestFiles.h"
#include "include/cef_app.h"
#include "include/cef_cookie.h"
#include "tallyhive/engine_testing.h"

namespace {

const char kPage[] = "<html><head><title>Shop &amp; Pets</title></head><body><p>Hello</p></body></html>";

std::wstring g_folder;
LoopbackServer* g_server = nullptr;
EventList g_events;
CefRefPtr<TestClient> g_client;

// Runs this thread's messages until done() holds or the bound passes: the engine's thread
// sends this thread's windows messages (a close, a focus change) and waits for them. What
// it waits for mostly comes within a millisecond or two.
bool PumpUntil(const std::function<bool()>& done) {
    const ULONGLONG until = GetTickCount64() + 30000;
    while (!done() && GetTickCount64() < until) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(1);
    }
    return done();
}

class LoadingTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        g_folder = TempFolder(L"engine-loading");
        SetEnvironmentVariableW(L"TALLYHIVE_ENGINE_TRACE", (g_folder + L"\\trace.txt").c_str());
        g_server = new LoopbackServer();
        LoopbackServer::Reply page;
        page.body = kPage;
        g_server->Serve("/page", page);
        g_server->Serve("/other", page);
        LoopbackServer::Reply slow;
        slow.never = true;
        g_server->Serve("/slow", slow);
        LoopbackServer::Reply file;
        file.headers = "Content-Disposition: attachment; filename=\"report.txt\"\r\n";
        file.body = "downloaded bytes";
        g_server->Serve("/file", file);
        LoopbackServer::Reply cookie;
        cookie.headers = "Set-Cookie: sid=abc123; Path=/\r\n";
        cookie.body = kPage;
        g_server->Serve("/login", cookie);
        g_server->Serve("http://shop.example/page", page);

        CefSettings settings;
        settings.multi_threaded_message_loop = 1;
        CefString(&settings.cache_path) = g_folder + L"\\cache";
        CefString(&settings.log_file) = g_folder + L"\\cef.log";
        settings.log_severity = LOGSEVERITY_INFO;
        ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
        engine_testing::SetNetworkIdleTimeout(500);
        g_client = new TestClient(&g_events);
        g_client->downloadPath = g_folder;
    }

    static CefRefPtr<CefBrowser> Browser() { return g_client->First(); }

    // Loads url in the shared browser and returns how the load ended.
    static std::string Load(const std::string& url) {
        g_events.Clear();
        Browser()->GetMainFrame()->LoadURL(url);
        g_events.WaitFor("load-e");
        for (const auto& e : g_events.All()) {
            if (e.compare(0, 6, "load-e") == 0) return e;
        }
        return "no end";
    }
};

TEST_F(LoadingTest, APageLoadsWithCreationStartResponseAndEnd) {
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(PopupInfo(), g_client.get(), g_server->Url("/page#top"),
                                              CefBrowserSettings(), nullptr));
    ASSERT_NE("", g_events.WaitFor("load-end"));
    const std::string url = g_server->Url("/page#top");
    const std::vector<std::string> expected = {"after-created popup=0", "response 200 text/html " + g_server->Url("/page"),
                                               "load-start " + url, "load-end 200 " + url};
    EXPECT_EQ(expected, g_events.All());
    // The fragment stays in the browser.
    EXPECT_EQ(std::vector<std::string>{"GET /page HTTP/1.1"}, g_server->Requests());
    CefRefPtr<CefBrowser> browser = Browser();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->HasDocument());
    EXPECT_FALSE(browser->IsPopup());
    EXPECT_EQ(url, browser->GetMainFrame()->GetURL().ToString());
    EXPECT_TRUE(IsWindow(browser->GetHost()->GetWindowHandle()));
}

TEST_F(LoadingTest, ANotFoundPageStillEndsWithItsStatus) {
    EXPECT_EQ("load-end 404 " + g_server->Url("/missing"), Load(g_server->Url("/missing")));
}

TEST_F(LoadingTest, FailedLoadsCarryChromiumErrorCodes) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/";
    const struct {
        std::string url;
        std::string end;
    } cases[] = {
        {refused, "load-error -102 net::ERR_CONNECTION_REFUSED " + refused},
        {"http://no-such-host.invalid/", "load-error -105 net::ERR_NAME_NOT_RESOLVED http://no-such-host.invalid/"},
        {g_server->Url("/slow"), "load-error -7 net::ERR_TIMED_OUT " + g_server->Url("/slow")},
        {"ftp://127.0.0.1/file", "load-error -302 net::ERR_UNKNOWN_URL_SCHEME ftp://127.0.0.1/file"},
        {"tallyhive-nothing:page", "load-error -302 net::ERR_UNKNOWN_URL_SCHEME tallyhive-nothing:page"},
        {"no scheme at all", "load-error -300 net::ERR_INVALID_URL no scheme at all"},
    };
    for (const auto& c : cases) {
        // Only the load that never answers waits for the short idle limit: a name lookup
        // on a busy machine may take longer than that.
        const bool slow = c.url == g_server->Url("/slow");
        engine_testing::SetNetworkIdleTimeout(slow ? 100 : 20000);
        EXPECT_EQ(c.end, Load(c.url));
        EXPECT_EQ(c.url, Browser()->GetMainFrame()->GetURL().ToString());
    }
    engine_testing::SetNetworkIdleTimeout(500);
}

TEST_F(LoadingTest, ASecondLoadAbortsTheOneInFlight) {
    g_events.Clear();
    engine_testing::SetNetworkIdleTimeout(60000);
    CefRefPtr<CefFrame> frame = Browser()->GetMainFrame();
    frame->LoadURL(g_server->Url("/slow"));
    frame->LoadURL(g_server->Url("/other"));
    ASSERT_NE("", g_events.WaitFor("load-end"));
    engine_testing::SetNetworkIdleTimeout(500);
    const std::vector<std::string> expected = {
        "load-error -3 net::ERR_ABORTED " + g_server->Url("/slow"),
        "response 200 text/html " + g_server->Url("/other"),
        "load-start " + g_server->Url("/other"),
        "load-end 200 " + g_server->Url("/other"),
    };
    EXPECT_EQ(expected, g_events.All());
}

TEST_F(LoadingTest, LocalDocumentsLoadAtOnce) {
    EXPECT_EQ("load-end 0 about:blank", Load("about:blank"));
    EXPECT_EQ("load-end 200 data:text/html,<p>hi</p>", Load("data:text/html,<p>hi</p>"));
    g_events.Clear();
    engine_testing::ClearTraceRecords();
    Browser()->GetMainFrame()->LoadString("<html><body>error page</body></html>", "http://failed.example/");
    EXPECT_EQ("load-end 200 http://failed.example/", g_events.WaitFor("load-end"));
    bool traced = false;
    for (const auto& r : engine_testing::TraceRecords()) traced |= r.find("LoadString id=") == 0 && r.find(" url=http://failed.example/") != std::string::npos;
    EXPECT_TRUE(traced);
}

// Far more traced than the file holds: it stops within its bound on the line that says
// so, each record cut to its length; what came before (a page loaded from a string, its
// copy) is still there, and of twenty page copies the latest sixteen are on disk.
TEST_F(LoadingTest, TheTraceFileAndItsPageCopiesStayWithinTheirBounds) {
    const std::wstring trace = g_folder + L"\\bounded-trace.txt";
    // The file starts all but full, as an earlier run may leave it, so that the flood
    // soon reaches the bound; these records are shorter than the engine's longest.
    std::string earlier;
    const std::string record = "[1] an earlier run " + std::string(1000, 'e') + "\n";
    while (earlier.size() + record.size() < (8u << 20) - (128u << 10)) earlier += record;
    ASSERT_TRUE(TestFiles::Write(trace, earlier));
    SetEnvironmentVariableW(L"TALLYHIVE_ENGINE_TRACE", trace.c_str());
    CefRefPtr<CefFrame> frame = Browser()->GetMainFrame();
    std::string page;
    for (int i = 1; i <= 20; ++i) {
        page = "<html><body>page " + std::to_string(i) + "</body></html>";
        g_events.Clear();
        frame->LoadString(page, "http://failed.example/" + std::to_string(i));
        ASSERT_NE("", g_events.WaitFor("load-end"));
    }
    // The flood goes on for a while after the file has reached its bound, which nothing
    // may pass.
    const std::string script = "//" + std::string(2100, 'x');
    const auto reached = [&trace] {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        return GetFileAttributesExW(trace.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow >= (8u << 20);
    };
    int past = -1;
    for (int i = 0; i < 8000 && past < 500; ++i) {
        frame->ExecuteJavaScript(script, "http://failed.example/20", 0);
        if (past >= 0) ++past;
        else if (i % 64 == 0 && reached()) past = 0;
    }
    EXPECT_EQ(500, past);
    SetEnvironmentVariableW(L"TALLYHIVE_ENGINE_TRACE", (g_folder + L"\\trace.txt").c_str());

    const std::string text = ReadWhole(trace);
    EXPECT_LE(text.size(), (8u << 20) + 2 * 4096u);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::string::npos, lines.back().find("] trace stopped: ")) << lines.back().substr(0, 200);
    std::string copy;
    size_t longest = 0;
    for (const std::string& line : lines) {
        longest = std::max(longest, line.size() - line.find("] ") - 2);
        const size_t file = line.find(" file=");
        if (line.find(" url=http://failed.example/20 ") != std::string::npos && file != std::string::npos) {
            const std::string path = line.substr(file + 6);
            copy = ReadWhole(std::wstring(path.begin(), path.end()));
        }
    }
    EXPECT_EQ(2048u, longest);
    EXPECT_EQ(page, copy);
    int copies = 0;
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW((trace + L".page*.html").c_str(), &entry);
    for (BOOL more = listing != INVALID_HANDLE_VALUE; more; more = FindNextFileW(listing, &entry)) ++copies;
    if (listing != INVALID_HANDLE_VALUE) FindClose(listing);
    EXPECT_EQ(16, copies);
}

TEST_F(LoadingTest, HistoryGoesBackAndForward) {
    Load(g_server->Url("/page"));
    Load(g_server->Url("/other"));
    CefRefPtr<CefBrowser> browser = Browser();
    g_events.Clear();
    browser->GoBack();
    EXPECT_EQ("load-end 200 " + g_server->Url("/page"), g_events.WaitFor("load-end"));
    g_events.Clear();
    browser->GoForward();
    EXPECT_EQ("load-end 200 " + g_server->Url("/other"), g_events.WaitFor("load-end"));
    g_events.Clear();
    browser->Reload();
    EXPECT_EQ("load-end 200 " + g_server->Url("/other"), g_events.WaitFor("load-end"));
    // A LoadString's text is not kept: going back to it asks its address again, and an
    // address that cannot load fails again, whatever its scheme.
    g_events.Clear();
    browser->GetMainFrame()->LoadString("<p>an error page</p>", "tallyhive-nothing:page");
    EXPECT_EQ("load-end 200 tallyhive-nothing:page", g_events.WaitFor("load-end"));
    Load(g_server->Url("/page"));
    g_events.Clear();
    browser->GoBack();
    EXPECT_EQ("load-error -302 net::ERR_UNKNOWN_URL_SCHEME tallyhive-nothing:page", g_events.WaitFor("load-e"));
}

// As in Chromium, the history keeps its latest fifty entries: after 55 loads, going back
// reaches the 50th-newest and stops there.
TEST_F(LoadingTest, TheHistoryKeepsItsLatestFiftyEntries) {
    const auto page = [](int n) { return "data:text/html,<p>page " + std::to_string(n) + "</p>"; };
    for (int n = 1; n <= 55; ++n) ASSERT_EQ("load-end 200 " + page(n), Load(page(n)));
    CefRefPtr<CefBrowser> browser = Browser();
    for (int n = 54; n >= 6; --n) {
        g_events.Clear();
        browser->GoBack();
        ASSERT_EQ("load-end 200 " + page(n), g_events.WaitFor("load-e"));
    }
    EXPECT_FALSE(browser->CanGoBack());
    // At the oldest entry going back does nothing, so going forward leads to the next one.
    g_events.Clear();
    browser->GoBack();
    browser->GoForward();
    EXPECT_EQ("load-end 200 " + page(7), g_events.WaitFor("load-e"));
}

const size_t kAddressBound = 2u << 20;

// An address of 2 Mi characters loads wherever it is given; one more and it fails as invalid
// without being kept: the failure (or the popup asked for, which the client refuses here)
// names no address. An address within the bound that its canonical form (spaces written as
// %20) takes past it fails too, named as given.
TEST_F(LoadingTest, AnAddressPastItsBoundFailsAsInvalidWhereverItIsGiven) {
    const std::string head = "data:text/html,<p>long</p><!--";
    const auto address = [&](size_t length) { return head + std::string(length - head.size() - 3, 'x') + "-->"; };
    CefRefPtr<CefFrame> frame = Browser()->GetMainFrame();
    // A page makes the address (as s) and does with it what use says.
    const auto page = [&](const std::string& use) {
        return [&, use](const std::string& url) {
            frame->LoadString("<p>start</p>", "http://start.example/");
            g_events.WaitFor("load-end");
            g_events.Clear();
            const std::string pad = std::to_string(url.size() - head.size() - 3);
            frame->ExecuteJavaScript("var p = 'x'; while (p.length < " + pad + ") p += p; var s = '" + head +
                                         "' + p.substring(0, " + pad + ") + '-->';" + use,
                                     "http://start.example/", 0);
        };
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> give;
        std::string event;  // the first that tells what came of it
    } ways[] = {
        {"LoadURL", [&](const std::string& url) { frame->LoadURL(url); }, "load-e"},
        {"LoadString", [&](const std::string& url) { frame->LoadString("<p>text</p>", url); }, "load-e"},
        {"CreateBrowser",
         [&](const std::string& url) {
             CefBrowserHost::CreateBrowser(PopupInfo(), g_client.get(), url, CefBrowserSettings(), nullptr);
         },
         "load-e"},
        {"location", page("location.href = s;"), "load-e"},
        {"link", page("var a = document.createElement('a'); a.href = s; document.body.appendChild(a); a.click();"),
         "load-e"},
        {"window.open", page("window.open(s);"), "before-popup"},
    };
    for (const auto& way : ways) {
        for (const size_t length : {kAddressBound, kAddressBound + 1}) {
            SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(length) + " characters");
            const bool within = length <= kAddressBound;
            const std::string shown = within ? address(length) : std::string();
            const std::string expected = (way.event == "before-popup" ? "before-popup "
                                          : within                   ? "load-end 200 "
                                                                     : "load-error -300 net::ERR_INVALID_URL ") + shown;
            g_events.Clear();
            way.give(address(length));
            const std::string event = g_events.WaitFor(way.event);
            EXPECT_TRUE(event == expected) << event.substr(0, 80) << "... (" << event.size() << " characters)";
            if (way.name != std::string("CreateBrowser")) continue;
            g_client->browsers.back()->GetHost()->CloseBrowser(true);
            EXPECT_NE("", g_events.WaitFor("before-close"));
        }
    }
    const std::string spaced = "http://shop.example/?" + std::string(kAddressBound - 22, ' ') + "x";
    EXPECT_TRUE(Load(spaced) == "load-error -300 net::ERR_INVALID_URL " + spaced);
}

TEST_F(LoadingTest, AnAttachmentBecomesADownloadThatContinueSaves) {
    g_events.Clear();
    Browser()->GetMainFrame()->LoadURL(g_server->Url("/file"));
    EXPECT_EQ("before-download report.txt total=16", g_events.WaitFor("before-download"));
    const std::wstring path = g_folder + L"\\report.txt";
    EXPECT_EQ("download-complete " + CefString(path).ToString(), g_events.WaitFor("download-complete"));
    EXPECT_EQ("downloaded bytes", ReadWhole(path));
    EXPECT_EQ(0, g_events.Count("load-start"));
}

TEST_F(LoadingTest, KeysPassThePreKeyHandlerWithTheNativeMessage) {
    HWND window = Browser()->GetHost()->GetWindowHandle();
    g_events.Clear();
    PostMessageW(window, WM_KEYUP, VK_F5, 0xC03F0001);
    ASSERT_NE("", g_events.WaitFor("pre-key msg=257"));
    // Posted only after F5 was handled, so the order below is fixed; the key down also
    // gives its character.
    PostMessageW(window, WM_KEYDOWN, 'A', 0x001E0001);
    ASSERT_NE("", g_events.WaitFor("key code=97"));
    const std::vector<std::string> expected = {"pre-key msg=257 vk=116 code=116", "pre-key msg=256 vk=65 code=65",
                                               "key code=65", "pre-key msg=258 vk=97 code=97", "key code=97"};
    EXPECT_EQ(expected, g_events.All());
}

TEST_F(LoadingTest, ARightClickOffersTheDefaultMenuAsAPageMenu) {
    g_events.Clear();
    PostMessageW(Browser()->GetHost()->GetWindowHandle(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ("context-menu flags=1 count=6 first=100", g_events.WaitFor("context-menu"));
}

TEST_F(LoadingTest, CloseBrowserEndsWithBeforeClose) {
    g_events.Clear();
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(PopupInfo(), g_client.get(), "about:blank", CefBrowserSettings(), nullptr));
    ASSERT_NE("", g_events.WaitFor("load-end"));
    CefRefPtr<CefBrowser> second = g_client->browsers.back();
    HWND window = second->GetHost()->GetWindowHandle();
    second->GetHost()->CloseBrowser(true);
    EXPECT_EQ("before-close " + std::to_string(second->GetIdentifier()), g_events.WaitFor("before-close"));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(LoadingTest, TheProxySwitchLetsLoopbackServeAnyHost) {
    CefRefPtr<CefCommandLine> line = CefCommandLine::GetGlobalCommandLine();
    line->AppendSwitchWithValue("proxy-server", "127.0.0.1:" + std::to_string(g_server->Port()));
    EXPECT_EQ("load-end 200 http://shop.example/page#part", Load("http://shop.example/page#part"));
    line->AppendSwitchWithValue("proxy-server", "");
    EXPECT_EQ("GET http://shop.example/page HTTP/1.1", g_server->Requests().back());
}

// A JavaScript string literal of text, whatever characters it holds.
std::string JsString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        char escaped[8];
        std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
        out += c < 0x20 || c == '"' || c == '\\' ? std::string(escaped) : std::string(1, static_cast<char>(c));
    }
    return out + "\"";
}

// What a proxy is asked for an address: neither its fragment nor its user information.
std::string AskedFor(const std::string& url) {
    std::string asked = url.substr(0, url.find('#'));
    const size_t start = asked.find("//") + 2;
    const size_t at = asked.find('@', start);
    if (at < asked.find('/', start)) asked.erase(start, at + 1 - start);
    return asked;
}

// Every address is read once, as a browser reads it, and that one form is what the frame
// answers, what the load handlers are given and what is asked of the server (behind the
// proxy): typed addresses, addresses a page at a base goes to, and a redirect's target
// (/moved answers with "Location: \\Shop.Example\@foreign.example/y"). An address that
// cannot be read fails as an invalid one and asks nothing.
TEST_F(LoadingTest, EveryAddressIsReadOnceIntoItsCanonicalForm) {
    LoopbackServer::Reply moved;
    moved.status = 302;
    moved.headers = "Location: \\\\Shop.Example\\@foreign.example/y\r\n";
    g_server->Serve("http://shop.example/moved", moved);
    const char* page = "http://foreign.example/dir/page?q#h";
    // The canonical forms are a WHATWG URL parser's answers; empty: it cannot read the address.
    const struct {
        const char* base;  // the page that goes there; none: LoadURL
        const char* given;
        const char* canonical;
    } rows[] = {
        {"", "http://shop.example\\@foreign.example/x", "http://shop.example/@foreign.example/x"},
        {"", "http://shop.example:80\\@foreign.example/x", "http://shop.example/@foreign.example/x"},
        {page, "//shop.example\\@foreign.example/x", "http://shop.example/@foreign.example/x"},
        {"", "http://sh\top.exa\nmple/p\r", "http://shop.example/p"},
        {"", " \x01 http://shop.example/ \x1f", "http://shop.example/"},
        {"", "HTTP://Shop.EXAMPLE/A", "http://shop.example/A"},
        {"", "http://%73hop.%65xample/", "http://shop.example/"},
        {"", "http://0xc0.0250.257/", "http://192.168.1.1/"},
        {"", "http://3232235777/", "http://192.168.1.1/"},
        {"", "http://[0:0::FFFF:C0A8:101]:8080/", "http://[::ffff:c0a8:101]:8080/"},
        {"", "http://shop.example:080/", "http://shop.example/"},
        {"", "https://shop.example:443/", "https://shop.example/"},
        {"", "http://shop.example:8080/", "http://shop.example:8080/"},
        {"", "http://shop.example/a/./b/../%2e%2E/c", "http://shop.example/c"},
        {"", "http://shop.example", "http://shop.example/"},
        {"", "http://shop.example/a b?c d#e f", "http://shop.example/a%20b?c%20d#e%20f"},
        {"", "http://user:pa ss@shop.example/", "http://user:pa%20ss@shop.example/"},
        {page, "/a/../b", "http://foreign.example/b"},
        {page, "?q2", "http://foreign.example/dir/page?q2"},
        {page, "#f", "http://foreign.example/dir/page?q#f"},
        {page, "..\\x", "http://foreign.example/x"},
        {page, "\\\\shop.example\\p", "http://shop.example/p"},
        {"", "http://shop.example/moved", "http://shop.example/@foreign.example/y"},
        {"", "http://shop.example:65536/", ""},
        {"", "http://shop.example:8o/", ""},
        {"", "http://sh<op.example/", ""},
        {"", "http://sh%00op.example/", ""},
        {"", "http://", ""},
        {"", "http://[::1", ""},
        {page, "//shop.example:99999/", ""},
    };
    CefRefPtr<CefCommandLine> line = CefCommandLine::GetGlobalCommandLine();
    line->AppendSwitchWithValue("proxy-server", "127.0.0.1:" + std::to_string(g_server->Port()));
    engine_testing::SetNetworkIdleTimeout(20000);
    CefRefPtr<CefFrame> frame = Browser()->GetMainFrame();
    for (const auto& row : rows) {
        const std::string from = row.base[0] != '\0' ? row.base : "http://start.example/";
        const std::string shown = row.canonical[0] != '\0' ? row.canonical : row.given;
        // A page at the base first, so that the frame's address changes below.
        g_events.Clear();
        frame->LoadString("<p>start</p>", from);
        ASSERT_EQ("load-end 200 " + from, g_events.WaitFor("load-end")) << row.given;
        g_events.Clear();
        const size_t asked = g_server->Requests().size();
        if (row.base[0] != '\0') frame->ExecuteJavaScript("location.href = " + JsString(row.given) + ";", from, 0);
        else frame->LoadURL(row.given);
        EXPECT_TRUE(PumpUntil([&] { return frame->GetURL().ToString() == shown; }))
            << row.given << ": " << frame->GetURL().ToString();
        // Only the fragment changed: the document stays, and nothing is loaded.
        if (shown.substr(0, shown.find('#')) == from.substr(0, from.find('#'))) continue;
        const std::string end = g_events.WaitFor("load-e");
        const std::vector<std::string> requests = g_server->Requests();
        if (row.canonical[0] == '\0') {
            EXPECT_EQ("load-error -300 net::ERR_INVALID_URL " + shown, end);
            EXPECT_EQ(asked, requests.size()) << row.given;
            continue;
        }
        EXPECT_EQ(" " + shown, end.substr(end.size() - std::min(end.size(), shown.size() + 1)))
            << row.given << ": " << end;
        if (shown.compare(0, 5, "http:") != 0) continue;
        ASSERT_LT(asked, requests.size()) << row.given;
        EXPECT_EQ("GET " + AskedFor(shown) + " HTTP/1.1", requests.back()) << row.given;
    }
    line->AppendSwitchWithValue("proxy-server", "");
    engine_testing::SetNetworkIdleTimeout(500);
}

TEST_F(LoadingTest, CookiesSetByAServerAreSentBackAndFlushed) {
    Load(g_server->Url("/login"));
    Load(g_server->Url("/page"));
    EXPECT_NE(std::string::npos, g_server->LastRequest().find("\r\nCookie: sid=abc123\r\n")) << g_server->LastRequest();
    ASSERT_TRUE(CefCookieManager::GetGlobalManager(nullptr)->FlushStore(nullptr));
    // The store is written off the caller's thread, as Chromium writes it.
    std::string store;
    EXPECT_TRUE(ProgramDriver::WaitUntil([&] {
        return (store = ReadWhole(g_folder + L"\\cache\\Cookies")).find("\tsid\tabc123") != std::string::npos;
    })) << store;
}

TEST_F(LoadingTest, AChildOfAWindowOnAnotherThreadLoadsAndClosesWithItsParent) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, parent);
    CefWindowInfo info;
    info.SetAsChild(parent, RECT{0, 30, 400, 300});
    g_events.Clear();
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, g_client.get(), g_server->Url("/page"), CefBrowserSettings(), nullptr));
    ASSERT_NE("", g_events.WaitFor("load-end"));
    CefRefPtr<CefBrowser> child = g_client->browsers.back();
    HWND window = child->GetHost()->GetWindowHandle();
    EXPECT_EQ(parent, GetParent(window));
    EXPECT_EQ(WS_CHILD | WS_VISIBLE, GetWindowLongW(window, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_POPUP));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(270, rect.bottom - rect.top);
    DestroyWindow(parent);
    EXPECT_EQ("before-close " + std::to_string(child->GetIdentifier()), g_events.WaitFor("before-close"));
}

// A browser showing about:blank over the whole of parent's 400 x 300 client area, once
// loaded; null when it did not load.
CefRefPtr<CefBrowser> BlankChildOf(HWND parent) {
    CefWindowInfo info;
    info.SetAsChild(parent, RECT{0, 0, 400, 300});
    g_events.Clear();
    if (!CefBrowserHost::CreateBrowser(info, g_client.get(), "about:blank", CefBrowserSettings(), nullptr) ||
        g_events.WaitFor("load-end").empty()) {
        return nullptr;
    }
    return g_client->browsers.back();
}

// Adds its mark once the engine's thread has run everything queued before it.
class MarkTask : public CefTask {
public:
    explicit MarkTask(std::string mark) : mark_(std::move(mark)) {}
    void Execute() override { g_events.Add(mark_); }

private:
    std::string mark_;
    IMPLEMENT_REFCOUNTING(MarkTask);
};

// A focus request moves the focus into the browser while its top-level window is in
// front, and leaves a popup in front of it (a menu) active.
TEST_F(LoadingTest, AFocusRequestMovesTheFocusOnlyWhileTheTopLevelWindowIsInFront) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    HWND menu = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"menu", WS_POPUP | WS_VISIBLE, 420, 0, 100,
                                100, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    CefRefPtr<CefBrowser> child = BlankChildOf(parent);
    ASSERT_TRUE(child);
    const HWND window = child->GetHost()->GetWindowHandle();
    const auto request = [&](const std::string& mark) {
        child->GetHost()->SetFocus(true);
        CefPostTask(TID_UI, new MarkTask(mark));
        return PumpUntil([&] { return g_events.Count(mark) > 0; });
    };
    SetForegroundWindow(menu);
    ASSERT_TRUE(request("menu in front"));
    EXPECT_EQ(menu, GetActiveWindow());
    EXPECT_NE(window, GetFocus());
    SetForegroundWindow(parent);
    ASSERT_TRUE(request("parent in front"));
    EXPECT_EQ(window, GetFocus());
    DestroyWindow(parent);
    EXPECT_NE("", g_events.WaitFor("before-close"));
}

// A top-level window that records the close it is asked for and stays.
LRESULT CALLBACK RefusingTopLevel(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_CLOSE) return DefWindowProcW(wnd, msg, wParam, lParam);
    g_events.Add("top-level close");
    return 0;
}

TEST_F(LoadingTest, ClosingAChildBrowserSendsWmCloseToItsTopLevelWindowBeforeBeforeClose) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RefusingTopLevel;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RefusingTopLevel";
    RegisterClassW(&wc);
    HWND parent = CreateWindowExW(0, wc.lpszClassName, L"top", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(nullptr, parent);
    CefRefPtr<CefBrowser> child = BlankChildOf(parent);
    ASSERT_TRUE(child);
    child->GetHost()->CloseBrowser(false);
    PumpUntil([] { return g_events.Count("before-close") > 0; });
    std::vector<std::string> closes;
    for (const auto& e : g_events.All()) {
        if (e.find("close") != std::string::npos) closes.push_back(e);
    }
    const std::vector<std::string> expected = {"top-level close", "before-close " + std::to_string(child->GetIdentifier())};
    EXPECT_EQ(expected, closes);
    EXPECT_TRUE(IsWindow(parent));
    DestroyWindow(parent);
}

TEST_F(LoadingTest, DevToolsOpenAWindowListingThePageAndTheLog) {
    Load(g_server->Url("/page"));
    g_events.Clear();
    PopupInfo info;
    CefString(&info.window_name) = "tools";
    Browser()->GetHost()->ShowDevTools(info, g_client.get(), CefBrowserSettings(), CefPoint());
    EXPECT_EQ("after-created popup=1", g_events.WaitFor("after-created"));
    EXPECT_EQ("load-end 200 chrome-devtools://devtools/inspector.html", g_events.WaitFor("load-end"));
    CefRefPtr<CefBrowser> tools = g_client->browsers.back();
    wchar_t title[64] = {};
    GetWindowTextW(tools->GetHost()->GetWindowHandle(), title, 64);
    EXPECT_STREQ(L"tools", title);
    bool traced = false;
    for (const auto& r : engine_testing::TraceRecords()) traced |= r == "dev tools opened id=1 url=" + g_server->Url("/page");
    EXPECT_TRUE(traced);
    tools->GetHost()->CloseBrowser(true);
    EXPECT_NE("", g_events.WaitFor("before-close"));
}

TEST_F(LoadingTest, TheWindowShowsTheTitleAndTheVisibleText) {
    LoopbackServer::Reply page;
    page.body = "<html><head><title>Pets &lt;Shop&gt;</title><style>p{color:red}</style></head><body><h1>Welcome</h1>\n"
                "<p>Cats &amp; dogs&nbsp;here</p><script>var hidden = '<p>no</p>';</script>"
                "<div>Price: &#165;5   &#x4E2D;</div><!-- <p>comment</p> --></body></html>";
    g_server->Serve("/text", page);
    Load(g_server->Url("/text"));
    EXPECT_EQ(L"Pets <Shop>\nWelcome\nCats & dogs\u00A0here\nPrice: \u00A55 \u4E2D", engine_testing::DisplayedText(Browser()));
    // GBK bytes of "\u4F60\u597D" in a page that declares that charset.
    const std::string gbk = "data:text/html;charset=gbk,%C4%E3%BA%C3";
    Load(gbk);
    EXPECT_EQ(CefString(gbk).ToWString() + L"\n\u4F60\u597D", engine_testing::DisplayedText(Browser()));
    Load("http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/gone");
    EXPECT_NE(std::wstring::npos, engine_testing::DisplayedText(Browser()).find(L"net::ERR_CONNECTION_REFUSED"));
}

const size_t kPageBound = 32u << 20;

std::string FileUrl(const std::wstring& path) {
    std::string url = "file:///" + CefString(path).ToString();
    std::replace(url.begin(), url.end(), '\\', '/');
    return url;
}

// A declared length past the bound fails before any body comes (the server sends none and
// closes); a body that passes it unannounced, or never ends, fails when it does. A download
// goes to a file instead, with a bound of its own (tests/engine/downloads).
TEST_F(LoadingTest, APageBodyPastItsBoundFailsAsTooBig) {
    LoopbackServer::Reply declared, unannounced, endless;
    declared.headers = "Content-Length: " + std::to_string(kPageBound + 1) + "\r\n";
    declared.noLength = true;
    unannounced.generated = kPageBound + 1;
    unannounced.noLength = true;
    endless.endless = true;
    const std::pair<const char*, LoopbackServer::Reply> cases[] = {
        {"/declared", declared}, {"/unannounced", unannounced}, {"/endless", endless}};
    for (const auto& c : cases) {
        g_server->Serve(c.first, c.second);
        EXPECT_EQ("load-error -8 net::ERR_FILE_TOO_BIG " + g_server->Url(c.first), Load(g_server->Url(c.first)));
    }
}

TEST_F(LoadingTest, ALocalFilePastTheBoundFailsAsTooBig) {
    const std::wstring large = g_folder + L"\\large.html";
    HANDLE file = CreateFileW(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER size;
    size.QuadPart = kPageBound + 1;
    EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    // A device says no length and never ends.
    for (const std::string& url : {FileUrl(large), std::string("file:///Z:/dev/zero")}) {
        EXPECT_EQ("load-error -8 net::ERR_FILE_TOO_BIG " + url, Load(url));
    }
    DeleteFileW(large.c_str());
}

// A head past 256 KiB fails its load, a download's too, and little more of it is read; each
// head of a redirect has the bound to itself. A head whose lines trickle in, each within the
// idle time-out, fails as timed out once that time-out has passed since the request.
TEST_F(LoadingTest, AResponseHeadPastItsBoundOrItsTimeFails) {
    LoopbackServer::Reply endless, download, trickling, moved, large;
    endless.endlessHead = true;
    download = endless;
    download.headers = "Content-Disposition: attachment; filename=\"head.txt\"\r\n";
    trickling = endless;
    trickling.trickleMs = 100;
    std::string lines;
    for (int n = 0; lines.size() < (200u << 10); ++n) lines += "X-Large-" + std::to_string(n) + ": " + std::string(1000, 'x') + "\r\n";
    moved.status = 302;
    moved.headers = lines + "Location: /head-large\r\n";
    large.headers = lines;
    large.body = kPage;
    g_server->Serve("/head-moved", moved);
    g_server->Serve("/head-large", large);
    // The bound's cases get a time-out that a loaded machine's slow head still meets.
    const struct {
        const char* path;
        LoopbackServer::Reply reply;
        unsigned idleMs;
        const char* end;
    } cases[] = {
        {"/head-endless", endless, 20000, "load-error -325 net::ERR_RESPONSE_HEADERS_TOO_BIG "},
        {"/head-download", download, 20000, "load-error -325 net::ERR_RESPONSE_HEADERS_TOO_BIG "},
        {"/head-trickling", trickling, 500, "load-error -7 net::ERR_TIMED_OUT "},
    };
    for (const auto& c : cases) {
        g_server->Serve(c.path, c.reply);
        engine_testing::SetNetworkIdleTimeout(c.idleMs);
        EXPECT_EQ(c.end + g_server->Url(c.path), Load(g_server->Url(c.path)));
        LoopbackServer::HeadSent sent;
        EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return (sent = g_server->EndlessHeadSent(c.path)).bytes >= 0; }));
        std::printf("%s: %lld bytes of head sent in %llu ms\n", c.path, sent.bytes, sent.ms);
        EXPECT_LE(sent.bytes, 1ll << 20) << c.path;
    }
    EXPECT_EQ(0, g_events.Count("before-download"));
    engine_testing::SetNetworkIdleTimeout(20000);
    EXPECT_EQ("load-end 200 " + g_server->Url("/head-large"), Load(g_server->Url("/head-moved")));
    engine_testing::SetNetworkIdleTimeout(500);
}

// Every way a page asks for an address (its location, a link, a popup, a picture) is
// refused a local file, with the console's message, and the page stays; the application's
// own LoadURL of the same file loads it.
TEST_F(LoadingTest, AWebPageCannotLoadALocalFileThatTheApplicationCan) {
    const std::wstring path = g_folder + L"\\local.html";
    const std::string local = FileUrl(path);
    const std::string onDisk = "<html><body><p>on the disk</p></body></html>";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, onDisk.data(), static_cast<DWORD>(onDisk.size()), &written, nullptr);
    CloseHandle(file);
    const std::pair<const char*, std::string> ways[] = {
        {"/to-local-location", "<script>location.href = '" + local + "';</script>"},
        {"/to-local-link",
         "<a id=\"l\" href=\"" + local + "\">l</a><script>document.getElementById('l').click();</script>"},
        {"/to-local-popup", "<script>window.open('" + local + "');</script>"},
        {"/to-local-picture", "<img src=\"" + local + "\">"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        LoopbackServer::Reply page;
        page.body = "<p>web page</p>" + way.second;
        g_server->Serve(way.first, page);
        const std::string url = g_server->Url(way.first);
        engine_testing::ClearTraceRecords();
        EXPECT_EQ("load-end 200 " + url, Load(url));
        const std::string refusal = "CONSOLE \"Not allowed to load local resource: " + local + "\", source: " + url;
        EXPECT_TRUE(PumpUntil([&] { return ReadWhole(g_folder + L"\\cef.log").find(refusal) != std::string::npos; }));
        EXPECT_EQ(url, Browser()->GetMainFrame()->GetURL().ToString());
        EXPECT_EQ(0, g_events.Count("before-popup"));
        for (const auto& r : engine_testing::TraceRecords()) EXPECT_EQ(std::string::npos, r.find(local)) << r;
    }
    EXPECT_EQ("load-end 0 " + local, Load(local));
    EXPECT_EQ(std::wstring::npos, engine_testing::DisplayedText(Browser()).find(L"web page"));
    EXPECT_NE(std::wstring::npos, engine_testing::DisplayedText(Browser()).find(L"on the disk"));
}

// A file address that names a host is a file of that host's share: a file of the same
// path here, relative to the current folder, is not read in its place.
TEST_F(LoadingTest, AFileAddressNamingAHostIsNotReadFromTheCurrentFolder) {
    wchar_t current[MAX_PATH] = {};
    ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, current));
    const std::wstring folder = std::wstring(current) + L"\\no-such-host";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\share").c_str(), nullptr);
    const std::wstring path = folder + L"\\share\\page.html";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    const std::string url = "file://no-such-host/share/page.html";
    EXPECT_EQ(0u, Load(url).find("load-error ")) << url;
    DeleteFileW(path.c_str());
    RemoveDirectoryW((folder + L"\\share").c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST_F(LoadingTest, ShutdownWithABrowserOpenIsLoggedAndReturns) {
    g_events.Clear();
    const int id = Browser()->GetIdentifier();
    CefShutdown();
    EXPECT_EQ("before-close " + std::to_string(id), g_events.WaitFor("before-close"));
    const std::string log = ReadWhole(g_folder + L"\\cef.log");
    EXPECT_NE(std::string::npos, log.find("CefShutdown called with 1 browser(s) still open: " + std::to_string(id))) << log;
    delete g_server;
}

}  // namespace
