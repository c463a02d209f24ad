// The real tallyhive.exe showing a page of another site that goes to a 30 MiB attachment
// every half second, eight times: one Save-As dialog is open at a time, the downloads that come
// meanwhile wait their turn or are dropped with a line in cef.log, their bodies go to
// temporary files rather than memory, and once the dialogs are canceled no file is left,
// the window has answered throughout and the client quits as it should. Endless
// attachments together leave the disk's last room free, and a partial body that a hard
// end left goes at the next start. And the cookies that pictures fetched side by side
// set, and those that a login sets and a logout deletes while a download runs, are all
// kept, in what is sent next and on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// Samples a figure every few milliseconds for as long as it lives, keeping the least and
// the most seen.
class Watch {
public:
    explicit Watch(std::function<long long()> sample) : sample_(std::move(sample)), thread_([this] { Run(); }) {}
    ~Watch() {
        stop_ = true;
        thread_.join();
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    long long Least() const { return least_; }
    long long Most() const { return most_; }

private:
    void Run() {
        while (!stop_) {
            const long long now = sample_();
            least_ = std::min(least_.load(), now);
            most_ = std::max(most_.load(), now);
            Sleep(10);
        }
    }

    std::function<long long()> sample_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> least_{LLONG_MAX};
    std::atomic<long long> most_{LLONG_MIN};
    std::thread thread_;
};

// The common dialogs the process shows.
long long Dialogs(DWORD processId) {
    TDialogCount search = {processId, 0};
    EnumWindows(CountDialog, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// The room left on the data folder's disk.
long long FreeBytes() {
    ULARGE_INTEGER available = {};
    return GetDiskFreeSpaceExW(DataFolder().c_str(), &available, nullptr, nullptr) ? available.QuadPart : -1;
}

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The downloads' temporary files in the cache folder, and their whole size.
std::vector<std::wstring> TemporaryFiles(long long* bytes = nullptr) {
    const std::wstring folder = DataFolder() + L"cefcache\\";
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"dl*.tmp").c_str(), &found);
    if (bytes != nullptr) *bytes = 0;
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
        files.push_back(folder + found.cFileName);
        if (bytes != nullptr) *bytes += (static_cast<long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    return files;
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
    const DWORD id = program_->Id();
    const Watch dialogs([id] { return Dialogs(id); });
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
    EXPECT_TRUE(WaitUntil([] { return TemporaryFiles().empty(); }));
    const PROCESS_MEMORY_COUNTERS counters = Memory();
    const int dropped = Occurrences(EngineLog(), "a download was dropped: ");
    std::printf("%d attachments of 30 MiB: %d downloads started, %d dialogs shown, %d dropped, %d open at most; "
                "peak working set %lu KiB; %llu ms\n",
                kAttachments, started, shown, dropped, static_cast<int>(dialogs.Most()),
                static_cast<unsigned long>(counters.PeakWorkingSetSize >> 10), GetTickCount64() - began);
    EXPECT_EQ(1, dialogs.Most());
    EXPECT_EQ(started, shown + dropped);
    EXPECT_GT(dropped, 0);  // the downloads waiting their turn are bounded too
    // A plain page's run peaks below 100 MiB; eight bodies held would be 240 MiB more.
    EXPECT_LE(counters.PeakWorkingSetSize, 160u << 20);
    ExpectAnsweredThroughout("run of attachments");
    Quit();
}

// With the data folder on a disk of 600 MiB of its own (the CTest entry's), a page of another
// site goes to four endless attachments while the first Save-As dialog is open: their bodies
// together never take the disk's last 64 MiB (sampled, with a little for the logs written
// meanwhile), and each download fails once no room is left. The page goes to the next one
// at a click that comes once the last one has become a download: a page that goes on
// before then replaces the load in flight, as in a browser.
TEST_F(DownloadRun, EndlessAttachmentsTogetherLeaveTheDisksLastRoomFree) {
    ULARGE_INTEGER disk = {};
    ASSERT_TRUE(GetDiskFreeSpaceExW(DataFolder().c_str(), nullptr, &disk, nullptr));
    ASSERT_LT(disk.QuadPart, 1ull << 30) << "the data folder is on no small disk of its own";
    const std::string site = "http://attachments.tallyhive-test.example/";
    LoopbackServer::Reply endless;
    endless.endless = true;
    endless.headers = "Content-Disposition: attachment\r\n";
    for (int i = 1; i <= 4; ++i) server_.Serve(site + "endless" + std::to_string(i) + ".bin", endless);
    LoopbackServer::Reply page;
    page.body = "<p id=\"next\" style=\"background: #12AB34; padding: 60px\">endless</p><script>var n = 0; "
                "document.getElementById('next').onclick = function () { n += 1; "
                "location.href = '" + site + "endless' + n + '.bin'; };</script>";
    server_.Serve(site, page);
    server_.Serve(kLineUrl, Page("location.href = '" + site + "';"));
    const Watch freeRoom(FreeBytes);
    StartWithTheServer();
    ASSERT_FALSE(HasFatalFailure());
    HWND browser = WaitForPlacedBrowser();
    ASSERT_NE(nullptr, browser);
    POINT next = {-1, -1};
    ASSERT_TRUE(WaitUntil([&] { return (next = FindColour(browser, 0x12AB34)).x >= 0; }));
    for (int i = 1; i <= 4; ++i) {
        ClickAt(browser, next.x, next.y);
        ASSERT_TRUE(WaitUntil([&] { return Traced("download started url=" + site + "endless" + std::to_string(i)); }));
    }

    EXPECT_TRUE(WaitUntil([&] { return Occurrences(EngineLog(), ": " + site + "endless") == 4; })) << EngineLog();
    std::printf("four endless attachments on a disk of %llu MiB: %lld MiB free at the least\n", disk.QuadPart >> 20,
                freeRoom.Least() >> 20);
    EXPECT_GE(freeRoom.Least(), 63ll << 20);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = FindProcessWindow(L"#32770", program_->Id())) != nullptr; }));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    Quit();
}

// A client ended hard (here by its second start, which ends the first) leaves its
// download's partial body in the cache folder: the next start deletes it, while a file
// there of another name stays.
TEST_F(DownloadRun, APartialBodyLeftByAHardEndGoesAtTheNextStart) {
    const std::string url = "http://attachments.tallyhive-test.example/slow.bin";
    LoopbackServer::Reply slow;
    slow.body.assign(1 << 20, 'x');
    slow.trickleMs = 5;
    slow.headers = "Content-Disposition: attachment\r\n";
    server_.Serve(url, slow);
    server_.Serve(kLineUrl, Page(""));
    server_.ServeOnce(kLineUrl, Page("location.href = '" + url + "';"));
    StartWithTheServer();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::wstring> partial;
    long long bytes = 0;
    ASSERT_TRUE(WaitUntil([&] { return !(partial = TemporaryFiles(&bytes)).empty() && bytes >= (64 << 10); }));
    const std::wstring other = DataFolder() + L"cefcache\\dl-saved.tmp";
    ASSERT_TRUE(TestFiles::Write(other, "saved"));

    const std::unique_ptr<ProgramDriver::Process> first = std::move(program_);
    StartWithTheServer();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(0u, first->Wait(60000));
    for (const std::wstring& file : partial) EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
    EXPECT_EQ("saved", ReadAll(other));
    DeleteFileW(other.c_str());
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
