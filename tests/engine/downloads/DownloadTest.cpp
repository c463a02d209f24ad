// Downloads against a loopback server: an attachment's body goes to a temporary file in the
// cache folder as it arrives, never into memory, and reaches the chosen path whole; one
// canceled or failed leaves no file behind. One engine and one browser for the process.
#include <gtest/gtest.h>

#include <string>

#include "../common/LoopbackServer.h"
#include "../common/TestClient.h"
#include "ProgramDriver.h"
#include "TestFiles.h"
#include "include/cef_app.h"

#include <psapi.h>  // after windows.h

namespace {

const long long kLarge = 48ll << 20;  // past a page's bound of 32 MiB

// What the client does with each download, as the test chooses.
enum class Reply { Hold, Save, Ask, CancelUnderway };

class DownloadClient : public TestClient {
public:
    explicit DownloadClient(EventList* events) : TestClient(events) {}

    void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item, const CefString& name,
                          CefRefPtr<CefBeforeDownloadCallback> callback) override {
        if (reply == Reply::Hold) held = callback;
        CefRefPtr<CefBeforeDownloadCallback> given = callback;
        if (reply != Reply::Save && reply != Reply::CancelUnderway) given = new Altered(callback, reply == Reply::Ask);
        TestClient::OnBeforeDownload(browser, item, name, given);
    }
    void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                           CefRefPtr<CefDownloadItemCallback> callback) override {
        if (reply == Reply::CancelUnderway && item->IsInProgress()) callback->Cancel();
        TestClient::OnDownloadUpdated(browser, item, callback);
    }

    Reply reply = Reply::Save;
    CefRefPtr<CefBeforeDownloadCallback> held;

private:
    // The proposed path with the Save-As dialog shown, or nothing yet.
    class Altered : public CefBeforeDownloadCallback {
    public:
        Altered(CefRefPtr<CefBeforeDownloadCallback> inner, bool ask) : inner_(inner), ask_(ask) {}
        void Continue(const CefString& path, bool) override {
            if (ask_) inner_->Continue(path, true);
        }

    private:
        CefRefPtr<CefBeforeDownloadCallback> inner_;
        bool ask_;
        IMPLEMENT_REFCOUNTING(Altered);
    };
};

std::wstring g_folder;
LoopbackServer* g_server = nullptr;
EventList g_events;
CefRefPtr<DownloadClient> g_client;

LoopbackServer::Reply Attachment(const std::string& name, LoopbackServer::Reply reply = {}) {
    reply.headers = "Content-Disposition: attachment; filename=\"" + name + "\"\r\n" + reply.headers;
    return reply;
}

std::wstring Cache() { return g_folder + L"\\cache"; }

// The temporary files in the cache folder and their whole size.
int TemporaryFiles(long long* bytes = nullptr) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((Cache() + L"\\dl*.tmp").c_str(), &found);
    int count = 0;
    if (bytes != nullptr) *bytes = 0;
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
        ++count;
        if (bytes != nullptr) *bytes += (static_cast<long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    return count;
}

// A line of the engine's log holds both parts.
bool Logged(const std::string& part, const std::string& other) {
    const std::string log = ReadWhole(g_folder + L"\\cef.log");
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) {
        const size_t start = log.rfind('\n', at) + 1;
        if (log.substr(start, log.find('\n', at) - start).find(other) != std::string::npos) return true;
    }
    return false;
}

PROCESS_MEMORY_COUNTERS Memory() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

// The file holds size bytes of the server's filler and nothing else.
bool WholeFiller(const std::wstring& path, long long size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string block(1 << 20, '\0');
    long long total = 0;
    bool filler = true;
    DWORD n = 0;
    while (filler && ReadFile(file, &block[0], static_cast<DWORD>(block.size()), &n, nullptr) && n > 0) {
        filler = block.find_first_not_of('x') >= n;
        total += n;
    }
    CloseHandle(file);
    return filler && total == size;
}

class DownloadTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        g_folder = TempFolder(L"engine-downloads");
        g_server = new LoopbackServer();
        LoopbackServer::Reply page;
        page.body = "<p>downloads</p>";
        g_server->Serve("/page", page);
        CefSettings settings;
        settings.multi_threaded_message_loop = 1;
        CefString(&settings.cache_path) = Cache();
        CefString(&settings.log_file) = g_folder + L"\\cef.log";
        settings.log_severity = LOGSEVERITY_INFO;
        ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
        g_client = new DownloadClient(&g_events);
        g_client->downloadPath = g_folder;
        ASSERT_TRUE(CefBrowserHost::CreateBrowser(PopupInfo(), g_client.get(), g_server->Url("/page"), CefBrowserSettings(),
                                                  nullptr));
        ASSERT_NE("", g_events.WaitFor("load-end"));
    }
    static void TearDownTestSuite() {
        g_client->First()->GetHost()->CloseBrowser(true);
        g_events.WaitFor("before-close");
        g_client = nullptr;
        CefShutdown();
        delete g_server;
    }

    static void Download(const std::string& path, Reply reply) {
        g_events.Clear();
        g_client->reply = reply;
        g_client->First()->GetMainFrame()->LoadURL(g_server->Url(path));
    }
};

// The body passes a page's bound and stays on the disk while no path is chosen yet: the
// process's high-water mark grows by far less than the body.
TEST_F(DownloadTest, ABodyGoesToATemporaryFileAndWholeToTheChosenPath) {
    LoopbackServer::Reply large = Attachment("large.bin");
    large.generated = kLarge;
    g_server->Serve("/large", large);
    const SIZE_T peakBefore = Memory().PeakWorkingSetSize;
    Download("/large", Reply::Hold);
    ASSERT_NE("", g_events.WaitFor("before-download large.bin total=" + std::to_string(kLarge)));
    long long bytes = 0;
    EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return TemporaryFiles(&bytes) == 1 && bytes == kLarge; })) << bytes;
    const SIZE_T peak = Memory().PeakWorkingSetSize;
    std::printf("48 MiB download: peak working set %lu KiB before, %lu KiB once on the disk\n",
                static_cast<unsigned long>(peakBefore >> 10), static_cast<unsigned long>(peak >> 10));
    EXPECT_LT(peak, peakBefore + (16u << 20));

    g_client->held->Continue(g_folder, false);
    g_client->held = nullptr;
    const std::wstring path = g_folder + L"\\large.bin";
    EXPECT_EQ("download-complete " + CefString(path).ToString(), g_events.WaitFor("download-complete"));
    EXPECT_TRUE(WholeFiller(path, kLarge));
    EXPECT_EQ(0, TemporaryFiles());
    EXPECT_EQ(0, g_events.Count("load-start"));
}

// Canceled in the Save-As dialog or through its item while the body arrives, failed mid-body,
// declared past its bound of 1 GiB or with no temporary file to be had in the cache folder
// (a file there in its place): the download ends canceled, says why in the log, and leaves no
// file, neither where it was going nor in the cache folder.
TEST_F(DownloadTest, ADownloadThatEndsUnfinishedLeavesNoFile) {
    LoopbackServer::Reply trickled, cut, huge;
    trickled.body.assign(200 << 10, 'x');
    trickled.trickleMs = 20;
    cut.body.assign(200 << 10, 'x');
    cut.cut = true;
    huge.headers = "Content-Length: 5000000000\r\n";
    huge.noLength = true;
    const struct {
        const char* name;
        LoopbackServer::Reply reply;
        Reply client;
        const char* logged;
        bool noCache;
    } cases[] = {
        {"asked", Attachment("asked.bin", trickled), Reply::Ask, "the download was canceled: ", false},
        {"underway", Attachment("underway.bin", trickled), Reply::CancelUnderway, "the download was canceled: ", false},
        {"cut", Attachment("cut.bin", cut), Reply::Save, "the download failed with net error -100: ", false},
        {"huge", Attachment("huge.bin", huge), Reply::Save, "the download passed its bound (", false},
        {"nowhere", Attachment("nowhere.bin", trickled), Reply::Save, "no temporary file could be made", true},
    };
    const std::wstring away = Cache() + L".away";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + c.name;
        g_server->Serve(path, c.reply);
        if (c.noCache) {
            ASSERT_TRUE(MoveFileW(Cache().c_str(), away.c_str()));
            ASSERT_TRUE(TestFiles::Write(Cache(), "no folder"));
        }
        Download(path, c.client);
        if (c.client == Reply::Ask) {
            HWND dialog = ProgramDriver::WaitForWindow(L"#32770", GetCurrentProcessId());
            ASSERT_NE(nullptr, dialog);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        EXPECT_EQ("download-canceled", g_events.WaitFor("download-canceled"));
        EXPECT_TRUE(ProgramDriver::WaitUntil([] { return TemporaryFiles() == 0; }));
        if (c.noCache) {
            EXPECT_TRUE(DeleteFileW(Cache().c_str()));
            EXPECT_TRUE(MoveFileW(away.c_str(), Cache().c_str()));
        }
        const std::wstring target = g_folder + L"\\" + CefString(std::string(c.name) + ".bin").ToWString();
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(target.c_str()));
        EXPECT_TRUE(Logged(c.logged, g_server->Url(path))) << ReadWhole(g_folder + L"\\cef.log");
    }
}

}  // namespace
