// The real tallyhive.exe against hosts that send a response head without end: the line's
// page fails with the error page naming the head as too big, the update check and a
// prompt fail as failed transfers do, and each reads little more than the 256 KiB bound
// (the server counts what it sent until the client closed). The client stays small and
// its window answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../common/ClientProgram.h"

using namespace ClientProgram;
using namespace ProgramDriver;

namespace {

LoopbackServer::Reply EndlessHead() {
    LoopbackServer::Reply reply;
    reply.endlessHead = true;
    return reply;
}

class EndlessHeadRun : public ClientProgramTest {
protected:
    void StartWatched() {
        StartWithTheServer();
        ASSERT_FALSE(HasFatalFailure());
        WatchOnceUp();
    }

    // What the client read of url's head before it closed the connection: the server
    // sent what it read and at most what the connection holds in flight.
    void ExpectHeadCutShort(const std::string& url) {
        LoopbackServer::HeadSent sent;
        EXPECT_TRUE(WaitUntil([&] { return (sent = server_.EndlessHeadSent(url)).bytes >= 0; })) << url;
        std::printf("%s: %lld bytes of head sent in %llu ms\n", url.c_str(), sent.bytes, sent.ms);
        EXPECT_LE(sent.bytes, 1ll << 20) << url;
    }

    // The window answered and the client stayed small (a plain page's run peaks below
    // 100 MiB); under Wine the peak working set is the process's true high-water mark.
    void ExpectAnsweringAndSmall(const char* run) {
        const PROCESS_MEMORY_COUNTERS counters = Memory();
        std::printf("%s: peak working set %lu KiB\n", run, static_cast<unsigned long>(counters.PeakWorkingSetSize >> 10));
        EXPECT_LE(counters.PeakWorkingSetSize, 256u << 20);
        ExpectAnsweredThroughout(run);
    }
};

// The line's page and the update check at start, both against endless heads.
TEST_F(EndlessHeadRun, FailsTheLinesPageAndTheUpdateCheck) {
    const std::string update = "http://" TALLYHIVE_UPDATE_HOST "/UpdateVersion/index";
    server_.Serve(kLineUrl, EndlessHead());
    server_.Serve(update, EndlessHead());
    StartWatched();
    ASSERT_FALSE(HasFatalFailure());
    const ULONGLONG began = GetTickCount64();
    std::string page;
    EXPECT_TRUE(WaitUntil([&] { return !(page = ErrorPage()).empty(); }, 120000));
    std::printf("error page after %llu ms\n", GetTickCount64() - began);
    EXPECT_TRUE(Contains(page, "-325 : ERR_RESPONSE_HEADERS_TOO_BIG")) << page.substr(0, 2000);
    // "UPDATEGET_URL 请求失败！" in GBK
    EXPECT_TRUE(WaitUntil([&] { return Contains(Log(), "ERROR :UPDATEGET_URL \xC7\xEB\xC7\xF3\xCA\xA7\xB0\xDC\xA3\xA1"); }))
        << Log();
    ExpectHeadCutShort(kLineUrl);
    ExpectHeadCutShort(update);
    EXPECT_EQ(nullptr, FindProcessWindow(L"DownloadUpdateFrame", program_->Id()));
    ExpectAnsweringAndSmall("line and update check");
    Quit();
}

// A prompt whose host sends an endless head fails its download, is logged and plays nothing.
TEST_F(EndlessHeadRun, FailsAPromptsDownload) {
    const std::string prompt = "http://prompts.tallyhive.example/endless-head.mp3";
    server_.Serve(prompt, EndlessHead());
    server_.Serve(kLineUrl, Page("AppExtension.PlayMp3('" + prompt + "');"));
    const std::wstring capture = FreshSoundCapture();
    StartWatched();
    ASSERT_FALSE(HasFatalFailure());
    // CURLE_WRITE_ERROR: the head's callback refused the rest.
    EXPECT_TRUE(WaitUntil([&] { return Contains(Log(), "ERROR :HttpDownloadFile ERROR url: " + prompt + " code:23 "); },
                          120000))
        << Log();
    ExpectHeadCutShort(prompt);
    EXPECT_FALSE(Audible(ReadAll(capture)));
    ExpectAnsweringAndSmall("prompt");
    Quit();
}

}  // namespace
