// The real tallyhive.exe showing a page of another site that goes to a 30 MiB attachment
// every half second, eight times: one Save-As dialog is open at a time, the downloads that come
// meanwhile wait their turn or are dropped with a line in cef.log, their bodies go to
// temporary files rather than memory, and once the dialogs are canceled no file is left,
// the window has answered throughout and the client quits as it should. And the cookies
// that pictures fetched side by side set, and those that a login sets and a logout deletes
// while a download runs, are all kept, in what is sent next and on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "../common/ClientProgram.h"

using namespace ClientProgram;
using namespace ProgramDriver;

namespace {

const int kAttachments = 8;
const long long kAttachmentBytes = 30ll << 20;

struct TDialogCount {
    DWORD processId;
    int count;
};

BOOL CALLBACK CountDialog(HWND wnd, LPARAM data) {
    auto* search = reinterpret_cast<TDialogCount*>(data);
    wchar_t name[16] = {};
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    GetClassNameW(wnd, name, 16);
    if (pid == search->processId && wcscmp(name, L"#32770") == 0 && IsWindowVisible(wnd)) ++search->count;
    return TRUE;
}

// Counts the common dialogs the process shows, every few milliseconds, for as long as it lives.
class DialogWatch {
public:
    explicit DialogWatch(DWORD processId) : processId_(processId), thread_([this] { Run(); }) {}
    ~DialogWatch() {
        stop_ = true;
        thread_.join();
    }
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;
    int Most() const { return most_; }

private:
    void Run() {
        while (!stop_) {
            TDialogCount search = {processId_, 0};
            EnumWindows(CountDialog, reinterpret_cast<LPARAM>(&search));
            most_ = std::max(most_.load(), search.count);
            Sleep(10);
        }
    }

    DWORD processId_;
    std::atomic<bool> stop_{false};
    std::atomic<int> most_{0};
    std::thread thread_;
};

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

int TemporaryFiles() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((DataFolder() + L"cefcache\\dl*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do ++count;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// The Save-As dialog's file name: the edit of the combo box in its extended combo box.
HWND FileNameEdit(HWND dialog) {
    HWND box = GetDlgItem(dialog, 0x47C);
    for (const wchar_t* inner : {L"ComboBox", L"Edit"}) {
        box = box != nullptr ? FindWindowExW(box, nullptr, inner, nullptr) : nullptr;
    }
    return box;
}

class DownloadRun : public ClientProgramTest {};

TEST_F(DownloadRun, ARunOfAttachmentsShowsOneSaveDialogAtATimeAndHoldsNoBody) {
    const std::string site = "http://attachments.tallyhive-test.example/";
    LoopbackServer::Reply attachment;
    attachment.generated = kAttachmentBytes;
    attachment.headers = "Content-Disposition: attachment\r\n";
    for (int i = 1; i <= kAttachments; ++i) server_.Serve(site + "report" + std::to_string(i) + ".bin", attachment);
    LoopbackServer::Reply page;
    page.body = "<p>reports</p><script>var n = 0; var timer = setInterval(function () { n += 1; "
                "location.href = '" + site + "report' + n + '.bin'; if (n == " + std::to_string(kAttachments) +
                ") clearInterval(timer); }, 500);</script>";
    server_.Serve(site, page);
    server_.Serve(kLineUrl, Page("location.href = '" + site + "';"));
    StartWithTheServer();
    ASSERT_FALSE(HasFatalFailure());
    WatchOnceUp();
    ASSERT_FALSE(HasFatalFailure());
    const DialogWatch dialogs(program_->Id());
    const ULONGLONG began = GetTickCount64();

    // The first dialog stays open until the page has gone to every attachment.
    const std::string last = "download started url=" + site + "report" + std::to_string(kAttachments) + ".bin";
    ASSERT_TRUE(WaitUntil([&] { return Traced(last); }, 120000));
    const int started = Occurrences(TraceSince(0), "download started url=" + site);
    const auto ended = [&] {
        const std::string log = EngineLog();
        return Occurrences(log, "the download was canceled: " + site) + Occurrences(log, "a download was dropped: ");
    };
    int shown = 0;
    while (ended() < started) {
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (dialog = FindProcessWindow(L"#32770", program_->Id())) != nullptr || ended() == started; }));
        if (dialog == nullptr) break;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); })) << dialogs.Most() << " dialogs open at once";
        ++shown;
    }
    EXPECT_TRUE(WaitUntil([] { return TemporaryFiles() == 0; }));
    const PROCESS_MEMORY_COUNTERS counters = Memory();
    const int dropped = Occurrences(EngineLog(), "a download was dropped: ");
    std::printf("%d attachments of 30 MiB: %d downloads started, %d dialogs shown, %d dropped, %d open at most; "
                "peak working set %lu KiB; %llu ms\n",
                kAttachments, started, shown, dropped, dialogs.Most(),
                static_cast<unsigned long>(counters.PeakWorkingSetSize >> 10), GetTickCount64() - began);
    EXPECT_EQ(1, dialogs.Most());
    EXPECT_EQ(started, shown + dropped);
    EXPECT_GT(dropped, 0);  // the downloads waiting their turn are bounded too
    // A plain page's run peaks below 100 MiB; eight bodies held would be 240 MiB more.
    EXPECT_LE(counters.PeakWorkingSetSize, 160u << 20);
    ExpectAnsweredThroughout("run of attachments");
    Quit();
}

// The line's page sets a session cookie and loads twelve pictures of its own host, each
// answer setting a cookie of its own; its next page goes to an attachment whose body comes
// only once the page after it has logged in (a cookie set) and out (the first one deleted).
TEST_F(DownloadRun, CookiesSetWhileOtherFetchesRunAreAllKept) {
    const int kPictures = 12;
    LoopbackServer::Reply pictures;
    pictures.headers = "Set-Cookie: sid=old; Path=/\r\n";
    pictures.body = "<title>Shop</title>";
    for (int i = 0; i < kPictures; ++i) {
        const std::string n = std::to_string(i);
        LoopbackServer::Reply picture;
        picture.headers = "Set-Cookie: r" + n + "=" + n + "\r\n";
        picture.body = "no picture";
        server_.Serve(kLineUrl + "r" + n + ".png", picture);
        pictures.body += "<img src=\"r" + n + ".png\">";
    }
    LoopbackServer::Reply attachment, login = Page("");
    attachment.headers = "Content-Disposition: attachment\r\n";
    attachment.body = "report";
    attachment.bodyHeld = true;
    server_.Serve(kLineUrl + "report.bin", attachment);
    login.headers = "Set-Cookie: login=new; Path=/\r\nSet-Cookie: sid=; Path=/; Max-Age=0\r\n";
    server_.Serve(kLineUrl, Page(""));
    server_.ServeOnce(kLineUrl, pictures);
    server_.ServeOnce(kLineUrl, Page("setTimeout(function () { location.href = 'report.bin'; }, 0);"));
    server_.ServeOnce(kLineUrl, login);
    const std::wstring store = DataFolder() + L"cefcache\\Cookies";
    DeleteFileW(store.c_str());  // what earlier runs kept
    StartWithTheServer();
    ASSERT_FALSE(HasFatalFailure());
    WatchOnceUp();
    ASSERT_FALSE(HasFatalFailure());
    HWND browser = WaitForPlacedBrowser();
    ASSERT_NE(nullptr, browser);
    // Each picture's fetch has ended once the engine says it shows nothing.
    ASSERT_TRUE(WaitUntil([&] { return Occurrences(EngineLog(), ".png is not shown: ") == kPictures; })) << EngineLog();
    // The line's page again, once its load has ended: what its request sent.
    const auto reload = [&] {
        const int ended = Occurrences(TraceSince(0), "load ended id=1 ");
        PressKey(browser, VK_F5);
        EXPECT_TRUE(WaitUntil([&] { return Occurrences(TraceSince(0), "load ended id=1 ") > ended; }));
        return server_.LastRequest(kLineUrl);
    };
    std::string sent = reload();
    for (int i = 0; i < kPictures; ++i) EXPECT_TRUE(Contains(sent, "r" + std::to_string(i) + "=")) << sent;

    const std::string download = "download started url=" + kLineUrl + "report.bin";
    ASSERT_TRUE(WaitUntil([&] { return Traced(download); }));
    HWND dialog = WaitForWindow(L"#32770", program_->Id());
    ASSERT_NE(nullptr, dialog);
    const std::wstring saved = DataFolder() + L"report.bin";
    DeleteFileW(saved.c_str());
    ASSERT_NE(nullptr, FileNameEdit(dialog));
    SendMessageW(FileNameEdit(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    reload();
    server_.Release();
    EXPECT_TRUE(WaitUntil([&] { return Traced("download saved url=" + kLineUrl + "report.bin"); }));
    sent = reload();
    EXPECT_TRUE(Contains(sent, "login=new")) << sent;
    EXPECT_FALSE(Contains(sent, "sid=")) << sent;
    ExpectAnsweredThroughout("cookies beside other fetches");
    Quit();
    const std::string stored = ReadAll(store);
    EXPECT_TRUE(Contains(stored, "\tlogin\tnew")) << stored;
    EXPECT_FALSE(Contains(stored, "\tsid\t")) << stored;
    for (int i = 0; i < kPictures; ++i) EXPECT_TRUE(Contains(stored, "\tr" + std::to_string(i) + "\t")) << stored;
    EXPECT_EQ("report", ReadAll(saved));
    DeleteFileW(saved.c_str());
}

}  // namespace
