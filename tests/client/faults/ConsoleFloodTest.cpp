// The real tallyhive.exe under a page that floods the engine's log: a megabyte written to
// the console many times a tick, until it has offered the file three times what it holds.
// cef.log in the data folder stays within its bound, each line cut, and ends on the line
// that says it stopped; the window answers throughout and the client quits as a normal
// run does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/ClientProgram.h"

using namespace ClientProgram;
using namespace ProgramDriver;

namespace {

// The file's bound, and the line that reaches it with the stop line after it.
const ULONGLONG kBound = (8ull << 20) + 2 * 4096;

ULONGLONG FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

class ConsoleFlood : public ClientProgramTest {
protected:
    // A flooded log is not left to the runs that come after.
    void TearDown() override {
        DeleteFileW(CefLog().c_str());
        ClientProgramTest::TearDown();
    }
    static std::wstring CefLog() { return DataFolder() + L"cef.log"; }
};

// A line of cef.log is about 2 KiB: 4096 lines fill it. 64 lines a tick fill it within a
// second or two; the page then goes on to three times that, and says it is done by going
// to a page of its own, which the test waits for.
TEST_F(ConsoleFlood, AMegabyteLoggedEveryTickKeepsCefLogWithinItsBound) {
    const std::string done = kLineUrl + "flooded";
    server_.Serve(kLineUrl, Page("var big = 'x'; while (big.length < 1048576) big += big; var lines = 0;"
                                 "var flood = setInterval(function () {"
                                 "  for (var i = 0; i < 64; ++i) console.error(big);"
                                 "  if ((lines += 64) < 3 * 4096) return;"
                                 "  clearInterval(flood); location.href = '" + done + "';"
                                 "}, 0);"));
    server_.Serve(done, Page(""));
    Start("127.0.0.1:" + std::to_string(server_.Port()));
    ASSERT_FALSE(HasFatalFailure());
    WatchOnceUp();
    const ULONGLONG began = GetTickCount64();
    ULONGLONG largest = 0;
    EXPECT_TRUE(WaitUntil([&] {
        largest = std::max(largest, FileSize(CefLog()));
        return Traced("load started id=1 url=" + done) || !program_->Running();
    }, 180000));
    const ULONGLONG size = FileSize(CefLog());
    std::printf("console flood: cef.log %llu bytes (largest seen %llu) after %llu ms\n", size, largest,
                GetTickCount64() - began);
    EXPECT_LE(largest, kBound);
    EXPECT_LE(size, kBound);
    const std::vector<std::string> lines = Lines(ReadAll(CefLog()));
    ASSERT_GT(lines.size(), 1u);
    EXPECT_TRUE(Contains(lines.back(), "] log stopped: ")) << lines.back().substr(0, 200);
    // The line before it is a console line cut to the record's 2 KiB.
    const std::string& cut = lines[lines.size() - 2];
    EXPECT_TRUE(Contains(cut, ":ERROR] CONSOLE \"" + std::string(2039, 'x')) && !Contains(cut, std::string(2040, 'x')))
        << cut.size() << " bytes: " << cut.substr(0, 200);
    ExpectAnsweredThroughout("console flood");
    Quit();
    EXPECT_LE(FileSize(CefLog()), kBound);
}

}  // namespace
