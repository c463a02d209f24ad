/*
 * Carries a response that arrived as an attachment from its head to a saved file or a cancel.
 * StartDownload builds a DownloadItem from the head, keeps a Download in g_downloads and hands the
 * handler a BeforeCallback. That callback's Continue, or its release unused, posts to the UI
 * thread, where a path is chosen directly or through a queued Save-As dialog. Meanwhile the fetch
 * fills the DownloadFile, and EndDownloadBody finds the Download by that file to report the body's
 * end. Finish runs once both the path and the whole body are there, in either order. Finish and
 * Cancel both report to the handler and then remove the Download from g_downloads.
 */
#include "Download.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Browser.h"
#include "Closure.h"
#include "EngineLog.h"
#include "EngineTrace.h"
#include "Url.h"
#include "include/cef_download_handler.h"

namespace engine {
namespace {

// The counter is atomic, so items made on any thread get distinct ids, starting at 1.
std::atomic<uint32_t> g_nextDownloadId{1};

class DownloadItem : public CefDownloadItem {
public:
    bool IsValid() override { return true; }
    bool IsInProgress() override { return !complete && !canceled; }
    bool IsComplete() override { return complete; }
    bool IsCanceled() override { return canceled; }
    int64_t GetCurrentSpeed() override { return 0; }
    // For example, 512 received of 2048 gives 25. An unknown total (0) gives -1, and a completed
    // download gives 100 whatever the counts.
    int GetPercentComplete() override { return complete ? 100 : (total > 0 ? static_cast<int>(received * 100 / total) : -1); }
    int64_t GetTotalBytes() override { return total; }
    int64_t GetReceivedBytes() override { return received; }
    CefString GetFullPath() override { return fullPath; }
    uint32_t GetId() override { return id; }
    CefString GetURL() override { return url; }
    CefString GetOriginalUrl() override { return url; }
    CefString GetSuggestedFileName() override { return suggestedName; }
    CefString GetContentDisposition() override { return disposition; }
    CefString GetMimeType() override { return mimeType; }

    uint32_t id = g_nextDownloadId++;
    bool complete = false;
    bool canceled = false;
    int64_t total = 0;
    int64_t received = 0;
    std::wstring fullPath;
    std::string url;
    std::wstring suggestedName;
    std::string disposition;
    std::string mimeType;
    IMPLEMENT_REFCOUNTING(DownloadItem);
};

class Download;

// Each callback holds the Download, keeping it alive while the handler keeps the callback.
class ItemCallback : public CefDownloadItemCallback {
public:
    explicit ItemCallback(std::shared_ptr<Download> download) : download_(std::move(download)) {}
    void Cancel() override;
    void Pause() override { EngineLog::Write(LOGSEVERITY_WARNING, "pausing downloads is not supported"); }
    void Resume() override { EngineLog::Write(LOGSEVERITY_WARNING, "resuming downloads is not supported"); }

private:
    std::shared_ptr<Download> download_;
    IMPLEMENT_REFCOUNTING(ItemCallback);
};

// filename* is preferred over filename. In its form charset''value, only the part after the two
// quotes is kept and percent-decoded, so filename*=UTF-8''a%20b.txt gives "a b.txt".
std::wstring SuggestedName(const std::string& url, const std::string& disposition) {
    std::string name;
    const size_t star = disposition.find("filename*=");
    const size_t plain = disposition.find("filename=");
    if (star != std::string::npos) {
        // 10 is the length of "filename*=".
        name = disposition.substr(star + 10);
        const size_t quote = name.find("''");
        if (quote != std::string::npos) name = name.substr(quote + 2);
        name = PercentDecode(name.substr(0, name.find(';')));
    } else if (plain != std::string::npos) {
        name = disposition.substr(plain + 9);
        // 9 is the length of "filename=". A quoted value runs to the closing quote
        // (filename="r.pdf" gives r.pdf); an unquoted one runs to ';' or the end.
        if (!name.empty() && name[0] == '"') name = name.substr(1, name.find('"', 1) - 1);
        else name = name.substr(0, name.find(';'));
    }
    if (name.empty()) {
        const std::string path = WithoutFragment(url).substr(0, url.find('?'));
        name = PercentDecode(path.substr(path.rfind('/') + 1));
    }
    std::wstring wide = CefString(name).ToWString();
    for (wchar_t& c : wide) {
        // Characters Windows forbids in file names, and control characters, become '_'.
        if (wcschr(L"\\/:*?\"<>|", c) != nullptr || c < 32) c = L'_';
    }
    // For example, a URL ending in '/' leaves no name, so "download" is used.
    return wide.empty() ? L"download" : wide;
}

std::wstring DefaultFolder() {
    wchar_t profile[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, profile))) return std::wstring(profile) + L"\\Downloads";
    return L".";
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file dialogs' DLL is loaded when a download first asks where to go: nothing before
// it needs the DLL, whose start the program's first window would otherwise wait for.
BOOL AskSaveFileName(OPENFILENAMEW* request) {
    using SaveFileNameFn = BOOL(WINAPI*)(OPENFILENAMEW*);
    // The library is looked up once, on the first call. If it or the function is missing, every
    // later call returns FALSE, as a canceled dialog does.
    static const SaveFileNameFn ask = [] {
        HMODULE library = LoadLibraryW(L"comdlg32.dll");
        FARPROC function = library != nullptr ? GetProcAddress(library, "GetSaveFileNameW") : nullptr;
        return reinterpret_cast<SaveFileNameFn>(reinterpret_cast<void*>(function));
    }();
    return ask != nullptr ? ask(request) : FALSE;
}

// The Save-As dialog, starting from proposed; empty when the user cancels.
std::wstring AskForPath(HWND owner, const std::wstring& proposed) {
    wchar_t file[MAX_PATH] = {};
    // A proposal longer than the buffer is cut to MAX_PATH - 1 characters.
    lstrcpynW(file, proposed.c_str(), MAX_PATH);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    // The dialog confirms overwrites, requires an existing folder, and leaves the process's
    // current directory unchanged.
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    return AskSaveFileName(&ofn) ? std::wstring(file) : std::wstring();
}

// One download from its head to its end, on the UI thread. Its body arrives in its file
// meanwhile; the file is moved to the chosen path once both are there.
class Download : public std::enable_shared_from_this<Download> {
public:
    Download(CefRefPtr<BrowserImpl> browser, CefRefPtr<DownloadItem> item, std::shared_ptr<DownloadFile> file,
             std::shared_ptr<FetchJob> job)
        : browser_(browser), item_(item), file_(std::move(file)), job_(std::move(job)) {}

    void Continue(std::wstring target, bool showDialog);
    // The Save-As dialog, when the download's turn has come.
    void Ask(const std::wstring& proposed);
    void BodyEnded(int error);
    // Ends the download unless it has ended: its fetch stops and its file goes.
    void Cancel(const std::string& why);
    bool Completed() const { return item_->complete; }
    bool Ended() const { return ended_; }
    const BodySink* File() const { return file_.get(); }

private:
    void Choose(const std::wstring& path);
    void Finish();
    void Update();
    void Forget();

    CefRefPtr<BrowserImpl> browser_;
    CefRefPtr<DownloadItem> item_;
    std::shared_ptr<DownloadFile> file_;
    std::shared_ptr<FetchJob> job_;
    // The body's end and a chosen path may come in either order; whichever comes second calls
    // Finish.
    bool bodyEnded_ = false;
    // Once set, Continue, Ask, Choose and Cancel do nothing, so late posted tasks cannot act on an
    // ended download.
    bool ended_ = false;
};

// The downloads that have not ended.
std::vector<std::shared_ptr<Download>> g_downloads;

// One Save-As dialog at a time: the dialog is modal, and the engine's tasks (a page's next
// download among them) run inside its loop. A download that asks meanwhile waits its
// turn, while its body goes on arriving; past a few waiting, the next is dropped.
const size_t kMaxWaitingDialogs = 3;
bool g_asking = false;
std::deque<std::pair<std::shared_ptr<Download>, std::wstring>> g_waiting;

// g_asking stays set for the whole scope, including while the queue drains.
class Asking {
public:
    Asking() { g_asking = true; }
    ~Asking() { g_asking = false; }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;
};

// This can be reached again from inside the dialog's message loop. That is why a call made while a
// dialog is open only queues, and the first caller shows its dialog and then every queued one in
// order.
void AskInTurn(std::shared_ptr<Download> download, const std::wstring& proposed) {
    if (g_asking) {
        // One that ended while it waited gives its place up.
        g_waiting.erase(std::remove_if(g_waiting.begin(), g_waiting.end(), [](const auto& w) { return w.first->Ended(); }),
                        g_waiting.end());
        // With three already waiting, a fourth download is canceled instead of queued.
        if (g_waiting.size() < kMaxWaitingDialogs) {
            g_waiting.emplace_back(download, proposed);
            return;
        }
        return download->Cancel("a download was dropped: a save dialog is open and " +
                                std::to_string(g_waiting.size()) + " more wait their turn");
    }
    const Asking asking;
    download->Ask(proposed);
    while (!g_waiting.empty()) {
        // The entry is copied out before popping, because Ask can re-enter AskInTurn and append to
        // g_waiting.
        const auto next = g_waiting.front();
        g_waiting.pop_front();
        next.first->Ask(next.second);
    }
}

void Download::Continue(std::wstring target, bool showDialog) {
    if (ended_) return;
    if (target.empty()) target = DefaultFolder();
    // A folder target gets the suggested name appended: "C:\Users\x\Downloads" becomes
    // "C:\Users\x\Downloads\a.zip".
    if (IsFolder(target)) target += L"\\" + item_->suggestedName;
    if (showDialog) return AskInTurn(shared_from_this(), target);
    Choose(target);
}

void Download::Ask(const std::wstring& proposed) {
    if (ended_) return;
    // The browser's top-level window owns the dialog, so the dialog is modal to it.
    const std::wstring chosen = AskForPath(GetAncestor(browser_->GetWindowHandle(), GA_ROOT), proposed);
    if (chosen.empty()) return Cancel("the download was canceled");
    Choose(chosen);
}

void Download::Choose(const std::wstring& path) {
    if (ended_) return;
    item_->fullPath = path;
    Update();
    // If the body is already whole, the download finishes now; otherwise BodyEnded finishes it.
    if (bodyEnded_) Finish();
}

void Download::BodyEnded(int error) {
    bodyEnded_ = true;
    const std::string refusal = file_->Refusal();
    // A refusal recorded by the file, such as the disk running out of room, is reported ahead of
    // the net error.
    if (!refusal.empty()) return Cancel(refusal);
    // The bound is shown in MiB: 104857600 bytes gives 100.
    if (error == -8) return Cancel("the download passed its bound (" + std::to_string(file_->Bound() >> 20) + " MiB)");
    if (error != 0) return Cancel("the download failed with net error " + std::to_string(error));
    // If no path has been chosen yet, Choose finishes the download when one is.
    if (!item_->fullPath.empty()) Finish();
}

void Download::Finish() {
    if (!file_->MoveTo(item_->fullPath)) return Cancel("the download could not be written to its file");
    item_->complete = true;
    Trace("download saved url=" + item_->url + " path=" + CefString(item_->fullPath).ToString());
    Update();
    Forget();
}

void Download::Cancel(const std::string& why) {
    if (ended_) return;
    ended_ = true;
    if (job_) job_->Cancel();
    item_->canceled = true;
    EngineLog::Write(LOGSEVERITY_WARNING, why + ": " + item_->url);
    Update();
    Forget();
}

void Download::Update() {
    // A completed download reports its declared total, which is 0 when the head gave none.
    item_->received = item_->complete ? item_->total : file_->Written();
    CefRefPtr<CefClient> client = browser_->GetClient();
    CefRefPtr<CefDownloadHandler> handler = client ? client->GetDownloadHandler() : nullptr;
    // Each update hands the handler a fresh callback holding this Download.
    if (handler) handler->OnDownloadUpdated(browser_.get(), item_.get(), new ItemCallback(shared_from_this()));
}

// The file goes once its fetch lets it go.
void Download::Forget() {
    // ended_ is set here too, so a finished download also ignores later tasks.
    ended_ = true;
    const std::shared_ptr<Download> self = shared_from_this();
    // self keeps the Download alive while its entry is erased. Once removed, EndDownloadBody no
    // longer finds it.
    g_downloads.erase(std::remove(g_downloads.begin(), g_downloads.end(), self), g_downloads.end());
    // Only this reference is dropped; the file's destructor deletes an unmoved temporary once its
    // last owner lets go.
    file_.reset();
}

void ItemCallback::Cancel() {
    const std::shared_ptr<Download> download = download_;
    // The cancel runs on the UI thread; a download that already completed is left as it is, with a
    // warning.
    PostWork(TID_UI, [download] {
        if (download->Completed()) EngineLog::Write(LOGSEVERITY_WARNING, "download cancel: the download had already completed");
        else download->Cancel("the download was canceled");
    });
}

// A download that the handler lets go without continuing it is canceled, as in Chromium.
class BeforeCallback : public CefBeforeDownloadCallback {
public:
    explicit BeforeCallback(std::shared_ptr<Download> download) : download_(std::move(download)) {}
    ~BeforeCallback() override {
        // If the handler never continued the download, a cancel is posted when the callback is
        // released.
        if (used_) return;
        const std::shared_ptr<Download> download = download_;
        PostWork(TID_UI, [download] { download->Cancel("the download was not continued"); });
    }

    void Continue(const CefString& path, bool showDialog) override {
        // Only the first Continue counts; the flag is atomic because the handler may call from any
        // thread.
        if (used_.exchange(true)) return;
        const std::shared_ptr<Download> download = download_;
        const std::wstring target = path.ToWString();
        PostWork(TID_UI, [download, target, showDialog] { download->Continue(target, showDialog); });
    }

private:
    std::shared_ptr<Download> download_;
    std::atomic<bool> used_{false};
    IMPLEMENT_REFCOUNTING(BeforeCallback);
};

int64_t DeclaredLength(const FetchResult& head) {
    const long long length = std::strtoll(head.Header("Content-Length").c_str(), nullptr, 10);
    // A missing, non-numeric, zero or negative length gives 0, meaning unknown.
    return length > 0 ? length : 0;
}

}  // namespace

void StartDownload(CefRefPtr<BrowserImpl> browser, const std::string& url, const std::string& disposition,
                   const FetchResult& head, std::shared_ptr<DownloadFile> file, std::shared_ptr<FetchJob> job) {
    CefRefPtr<CefClient> client = browser->GetClient();
    CefRefPtr<CefDownloadHandler> handler = client ? client->GetDownloadHandler() : nullptr;
    Trace("download started url=" + url);
    // Without a handler the fetch is canceled and nothing is kept.
    if (!handler) {
        if (job) job->Cancel();
        EngineLog::Write(LOGSEVERITY_WARNING, "a download was dropped: the client has no download handler: " + url);
        return;
    }
    CefRefPtr<DownloadItem> item = new DownloadItem();
    item->url = url;
    item->disposition = disposition;
    const std::string type = head.Header("Content-Type");
    // Parameters are dropped: "text/html; charset=utf-8" gives "text/html".
    item->mimeType = type.substr(0, type.find(';'));
    item->suggestedName = SuggestedName(url, disposition);
    item->total = DeclaredLength(head);
    auto download = std::make_shared<Download>(browser, item, std::move(file), std::move(job));
    // The entry lets EndDownloadBody find this download by its file.
    g_downloads.push_back(download);
    handler->OnBeforeDownload(browser.get(), item.get(), item->suggestedName, new BeforeCallback(download));
}

// Downloads are matched by file identity. A download already forgotten is not found, and the call
// does nothing.
void EndDownloadBody(const std::shared_ptr<BodySink>& file, int error) {
    for (const std::shared_ptr<Download>& download : g_downloads) {
        if (download->File() != file.get()) continue;
        // The copy keeps the Download alive, because BodyEnded may remove it from g_downloads. The
        // loop returns at once, so the vector is not walked after that change.
        const std::shared_ptr<Download> found = download;
        return found->BodyEnded(error);
    }
}

}  // namespace engine
