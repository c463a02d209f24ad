// The real tallyhive.exe against a line that fails once, closed mid-response, and then
// answers each request two seconds late, past two ticks of the count-down: the error page
// names the failure, counts down, asks for the line once and leaves that request to end,
// so the line's page replaces it. The window answers throughout.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../common/ClientProgram.h"

using namespace ClientProgram;
using namespace ProgramDriver;

namespace {

class ErrorPageReload : public ClientProgramTest {};

TEST_F(ErrorPageReload, TheCountDownAsksForTheLineOnceAndASlowAnswerIsShown) {
    LoopbackServer::Reply cut = Page("");
    cut.body += std::string(20000, 'x');
    cut.cut = true;
    LoopbackServer::Reply slow = Page("console.warn('the line answered');");
    slow.delayMs = 2000;
    server_.ServeOnce(kLineUrl, cut);
    server_.Serve(kLineUrl, slow);
    StartWithTheServer();
    ASSERT_FALSE(HasFatalFailure());
    WatchOnceUp();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(nullptr, WaitForPlacedBrowser());
    std::string page;
    ASSERT_TRUE(WaitUntil([&] { return !(page = ErrorPage()).empty(); }, 60000));
    const ULONGLONG errorShown = GetTickCount64();
    EXPECT_TRUE(Contains(page, "-100 : ERR_CONNECTION_CLOSED")) << page.substr(0, 2000);
    // The count-down's 10 s and the line's 2 s, with room for a busy machine.
    const bool shown = WaitUntil([&] { return Contains(EngineLog(), "CONSOLE \"the line answered\""); }, 60000);
    std::printf("the line's page %s %llu ms after the error page, %d requests of the line\n",
                shown ? "shown" : "not shown", GetTickCount64() - errorShown, LineRequests());
    EXPECT_TRUE(shown);
    // No load of the line was cut short by another.
    EXPECT_FALSE(Traced("load failed id=1 code=-3")) << TraceSince(0);
    EXPECT_EQ(2, LineRequests());
    ExpectAnsweredThroughout("closed mid-response, then slow");
    Quit();
}

}  // namespace
