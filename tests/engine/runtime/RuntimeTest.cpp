// The engine's process-level life in one process, in order: before start-up, between
// CefInitialize and CefShutdown, and afterwards. The tests depend on running in
// the order they are written, as the engine starts once per process.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_cookie.h"
#include "include/cef_task.h"
#include "tallyhive/engine_testing.h"

namespace {

// Built once per process by the static local, so every test sees the same temp folder; the process
// id keeps concurrent runs apart, and the trailing backslash lets callers append names directly.
std::wstring BaseFolder() {
    static const std::wstring base = [] {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        return std::wstring(temp) + L"engine-runtime-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    }();
    return base;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// INVALID_FILE_ATTRIBUTES has every bit set, including the directory bit, so a missing path would
// count as a folder without the first test.
bool IsFolder(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Shared through g_app by every test, so calls accumulates over the process: the tests expect 0
// before CefInitialize and 1 after it, and the appended switch must show up in the global command
// line and the trace.
class RecordingApp : public CefApp {
public:
    void OnBeforeCommandLineProcessing(const CefString& type, CefRefPtr<CefCommandLine> line) override {
        ++calls;
        processType = type.ToString();
        line->AppendSwitchWithValue("test-switch", "on");
    }
    int calls = 0;
    std::string processType = "unset";
    IMPLEMENT_REFCOUNTING(RecordingApp);
};

// source is the posting thread's number, index the task's place in that thread's sequence, and
// onUi and thread tell where Execute ran.
struct Record {
    int source;
    int index;
    bool onUi;
    DWORD thread;
};

// Guarded by a mutex because tasks add on the UI thread while the test thread reads; Take returns
// a copy and leaves the records in place.
class Recorder {
public:
    void Add(const Record& r) {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.push_back(r);
    }
    std::vector<Record> Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return records_;
    }

private:
    std::mutex mutex_;
    std::vector<Record> records_;
};

// Holds a raw Recorder pointer, so each test drains the UI thread before its Recorder leaves
// scope.
class RecordTask : public CefTask {
public:
    RecordTask(Recorder* recorder, int source, int index) : recorder_(recorder), source_(source), index_(index) {}
    void Execute() override { recorder_->Add({source_, index_, CefCurrentlyOn(TID_UI), GetCurrentThreadId()}); }

private:
    Recorder* recorder_;
    int source_, index_;
    IMPLEMENT_REFCOUNTING(RecordTask);
};

// The event belongs to the caller, which waits on it and closes it.
class SignalTask : public CefTask {
public:
    explicit SignalTask(HANDLE event) : event_(event) {}
    void Execute() override { SetEvent(event_); }

private:
    HANDLE event_;
    IMPLEMENT_REFCOUNTING(SignalTask);
};

class ThrowingTask : public CefTask {
public:
    // The throw must not escape the engine; AThrowingTaskIsLoggedAndTheQueueGoesOn expects it
    // logged and the queue to continue.
    void Execute() override { throw std::runtime_error("task failure"); }
    IMPLEMENT_REFCOUNTING(ThrowingTask);
};

// Posts a signal and waits until the UI thread has run everything queued before it.
void DrainUiThread() {
    // Manual-reset and unsignalled, so a SetEvent that comes before the wait is not lost. If the
    // post fails, ASSERT_TRUE returns before the wait, which would otherwise never end.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CefPostTask(TID_UI, new SignalTask(done)));
    WaitForSingleObject(done, INFINITE);
    CloseHandle(done);
}

// OnComplete writes onUi before SetEvent, so the test reads it only after waiting on done; the
// test closes the handle.
class Completion : public CefCompletionCallback {
public:
    void OnComplete() override {
        onUi = CefCurrentlyOn(TID_UI);
        SetEvent(done);
    }
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool onUi = false;
    IMPLEMENT_REFCOUNTING(Completion);
};

CefRefPtr<RecordingApp> g_app = new RecordingApp();

TEST(EngineRuntime, BeforeStartUpThereIsNoUiThreadAndNoCookieManager) {
    Recorder recorder;
    EXPECT_FALSE(CefPostTask(TID_UI, new RecordTask(&recorder, 0, 0)));
    EXPECT_FALSE(CefCurrentlyOn(TID_UI));
    EXPECT_EQ(nullptr, CefCookieManager::GetGlobalManager(nullptr).get());
    // The test expects -1 for this process, which has no process type, and no call into the app
    // yet.
    EXPECT_EQ(-1, CefExecuteProcess(CefMainArgs(GetModuleHandleW(nullptr)), g_app.get(), nullptr));
    EXPECT_EQ(0, g_app->calls);
}

TEST(EngineRuntime, InitializeCreatesFoldersOpensTheLogAndAsksTheApp) {
    const std::wstring cache = BaseFolder() + L"cache\\";
    // The folders exist before start-up; only the user-data path below them is left for
    // CefInitialize to create.
    CreateDirectoryW(BaseFolder().c_str(), nullptr);
    CreateDirectoryW(cache.c_str(), nullptr);
    SetEnvironmentVariableW(L"TALLYHIVE_ENGINE_TRACE", (BaseFolder() + L"trace.txt").c_str());
    // Seeds a cookie file that FlushStoreKeepsStoredCookiesAndCompletesOnTheUiThread later expects
    // to find byte for byte unchanged.
    std::ofstream((cache + L"Cookies").c_str(), std::ios::binary)
        << "# Netscape HTTP Cookie File\n.example\tTRUE\t/\tFALSE\t0\tsid\tabc\n";

    CefSettings settings;
    settings.multi_threaded_message_loop = 1;
    settings.no_sandbox = 1;
    CefString(&settings.cache_path) = cache;
    CefString(&settings.user_data_path) = cache + L"userdata\\deeper\\";
    CefString(&settings.log_file) = BaseFolder() + L"cef.log";
    settings.log_severity = LOGSEVERITY_WARNING;
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, g_app.get(), nullptr));

    EXPECT_EQ(1, g_app->calls);
    EXPECT_EQ("", g_app->processType);
    EXPECT_EQ("on", CefCommandLine::GetGlobalCommandLine()->GetSwitchValue("test-switch").ToString());
    EXPECT_TRUE(IsFolder(cache + L"userdata\\deeper"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((BaseFolder() + L"cef.log").c_str()));
    bool sawSettings = false, sawSwitch = false;
    for (const auto& r : engine_testing::TraceRecords()) {
        // The settings record must begin with this text, while the severity may appear anywhere
        // after it.
        sawSettings |= r.find("initialize single_process=0 no_sandbox=1 multi_threaded_message_loop=1") == 0 &&
                       r.find(" log_severity=3") != std::string::npos;
        sawSwitch |= r.find("switches") == 0 && r.find(" --test-switch=on") != std::string::npos;
    }
    EXPECT_TRUE(sawSettings);
    EXPECT_TRUE(sawSwitch);
}

// Four threads post 200 tasks each, 800 in all. Order is checked per source only: next[2] must
// meet indices 0, 1, … 199 in turn, whatever the interleaving with other sources.
TEST(EngineRuntime, TasksRunOnTheUiThreadInTheOrderEachThreadPostedThem) {
    Recorder recorder;
    EXPECT_FALSE(CefCurrentlyOn(TID_UI));
    std::vector<std::thread> posters;
    for (int source = 0; source < 4; ++source) {
        posters.emplace_back([&recorder, source] {
            for (int i = 0; i < 200; ++i) CefPostTask(TID_UI, new RecordTask(&recorder, source, i));
        });
    }
    for (auto& t : posters) t.join();
    // All posts happened before the joins, so the drain's signal queues behind every one of them.
    DrainUiThread();

    const std::vector<Record> records = recorder.Take();
    ASSERT_EQ(800u, records.size());
    int next[4] = {0, 0, 0, 0};
    for (const Record& r : records) {
        EXPECT_EQ(next[r.source]++, r.index);
        EXPECT_TRUE(r.onUi);
        EXPECT_NE(GetCurrentThreadId(), r.thread);
        // Every task ran on one thread, and not on the test thread.
        EXPECT_EQ(records[0].thread, r.thread);
    }
}

TEST(EngineRuntime, ATaskPostedFromTheUiThreadRunsAfterTheOnesAlreadyQueued) {
    Recorder recorder;
    class Nested : public CefTask {
    public:
        explicit Nested(Recorder* r) : r_(r) {}
        // Posts index 2 behind whatever is queued, then records index 0 at once, so the expected
        // order is 0, 1, 2.
        void Execute() override {
            CefPostTask(TID_UI, new RecordTask(r_, 0, 2));
            r_->Add({0, 0, true, 0});
        }
        Recorder* r_;
        IMPLEMENT_REFCOUNTING(Nested);
    };
    // The UI thread waits until both are queued, so the nested post cannot overtake the second.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    class Hold : public CefTask {
    public:
        explicit Hold(HANDLE e) : e_(e) {}
        void Execute() override { WaitForSingleObject(e_, INFINITE); }
        HANDLE e_;
        IMPLEMENT_REFCOUNTING(Hold);
    };
    // Hold blocks the UI thread until release, so Nested and index 1 are both queued before Nested
    // runs.
    CefPostTask(TID_UI, new Hold(release));
    CefPostTask(TID_UI, new Nested(&recorder));
    CefPostTask(TID_UI, new RecordTask(&recorder, 0, 1));
    SetEvent(release);
    DrainUiThread();
    CloseHandle(release);
    // The first drain's signal was queued before Nested ran, so index 2 sits behind it; this
    // second drain waits for that task.
    DrainUiThread();
    const std::vector<Record> records = recorder.Take();
    ASSERT_EQ(3u, records.size());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i, records[i].index);
}

TEST(EngineRuntime, AThrowingTaskIsLoggedAndTheQueueGoesOn) {
    Recorder recorder;
    EXPECT_TRUE(CefPostTask(TID_UI, new ThrowingTask()));
    EXPECT_TRUE(CefPostTask(TID_UI, new RecordTask(&recorder, 0, 7)));
    DrainUiThread();
    ASSERT_EQ(1u, recorder.Take().size());
    const std::string log = ReadFile(BaseFolder() + L"cef.log");
    EXPECT_NE(std::string::npos, log.find(":ERROR] a task on an engine thread threw an exception\n")) << log;
    // Informational lines stay below the warning threshold.
    EXPECT_EQ(std::string::npos, log.find(":INFO]")) << log;
}

// A task that opens a modal dialog (a download's Save-As) runs a message loop of its own:
// the tasks queued behind it run in that loop, not only once the dialog is closed.
TEST(EngineRuntime, TasksQueuedBehindAModalLoopRunInIt) {
    class Modal : public CefTask {
    public:
        Modal(HANDLE release, HANDLE reached, HANDLE finished, bool* ranInside)
            : release_(release), reached_(reached), finished_(finished), ranInside_(ranInside) {}
        // release is set only after the SignalTask is queued; the loop then pumps window messages,
        // and reached can be set only if queued UI tasks run inside this nested loop.
        void Execute() override {
            WaitForSingleObject(release_, INFINITE);  // the task behind it is queued by then
            // The 20-second limit ends the wait with ranInside false instead of hanging; the test
            // itself waits up to 60 seconds for finished.
            const ULONGLONG end = GetTickCount64() + 20000;
            while (WaitForSingleObject(reached_, 0) == WAIT_TIMEOUT && GetTickCount64() < end) {
                // Wakes when reached is set, when a message arrives, or after 100 ms, then
                // dispatches every pending message.
                MsgWaitForMultipleObjects(1, &reached_, FALSE, 100, QS_ALLINPUT);
                MSG msg;
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            }
            *ranInside_ = WaitForSingleObject(reached_, 0) == WAIT_OBJECT_0;
            SetEvent(finished_);
        }
    private:
        HANDLE release_, reached_, finished_;
        bool* ranInside_;
        IMPLEMENT_REFCOUNTING(Modal);
    };
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool ranInside = false;
    CefPostTask(TID_UI, new Modal(release, reached, finished, &ranInside));
    CefPostTask(TID_UI, new SignalTask(reached));
    SetEvent(release);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(finished, 60000));
    EXPECT_TRUE(ranInside);
    CloseHandle(release);
    CloseHandle(reached);
    CloseHandle(finished);
}

TEST(EngineRuntime, OnlyTheUiThreadTakesTasks) {
    Recorder recorder;
    // Only TID_UI accepts tasks: a post to IO fails, and so does a null task to UI.
    EXPECT_FALSE(CefPostTask(TID_IO, new RecordTask(&recorder, 0, 0)));
    EXPECT_FALSE(CefPostTask(TID_UI, nullptr));
    EXPECT_FALSE(CefCurrentlyOn(TID_IO));
}

TEST(EngineRuntime, FlushStoreKeepsStoredCookiesAndCompletesOnTheUiThread) {
    CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager(nullptr);
    ASSERT_NE(nullptr, manager.get());
    CefRefPtr<Completion> completion = new Completion();
    EXPECT_TRUE(manager->FlushStore(completion.get()));
    WaitForSingleObject(completion->done, INFINITE);
    EXPECT_TRUE(completion->onUi);
    CloseHandle(completion->done);
    // Compares against the file written in InitializeCreatesFoldersOpensTheLogAndAsksTheApp, and
    // the flush must leave no Cookies.tmp behind.
    EXPECT_EQ("# Netscape HTTP Cookie File\n.example\tTRUE\t/\tFALSE\t0\tsid\tabc\n",
              ReadFile(BaseFolder() + L"cache\\Cookies"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((BaseFolder() + L"cache\\Cookies.tmp").c_str()));
}

TEST(EngineRuntime, ShutdownRunsQueuedTasksThenStopsTheUiThread) {
    Recorder recorder;
    // All 20 are queued before CefShutdown, which is expected to run them before the UI thread
    // stops.
    for (int i = 0; i < 20; ++i) CefPostTask(TID_UI, new RecordTask(&recorder, 0, i));
    CefShutdown();
    EXPECT_EQ(20u, recorder.Take().size());
    EXPECT_FALSE(CefPostTask(TID_UI, new RecordTask(&recorder, 0, 99)));
    EXPECT_EQ(nullptr, CefCookieManager::GetGlobalManager(nullptr).get());
    EXPECT_EQ("shutdown", engine_testing::TraceRecords().back());
    CefSettings settings;
    // A second CefInitialize in the same process is expected to fail, even with default settings.
    EXPECT_FALSE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, g_app.get(), nullptr));
}

TEST(EngineRuntime, HighDpiSupportMarksTheProcessDpiAware) {
    // Runs after shutdown; the test checks only that the process is then DPI aware.
    CefEnableHighDPISupport();
    EXPECT_TRUE(IsProcessDPIAware());
}

}  // namespace
