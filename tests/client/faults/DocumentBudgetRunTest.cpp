// The real tallyhive.exe showing a line's page that makes 1 MiB text nodes in a timer and
// keeps them: past the document's budget the call throws, the page catches the error and
// says so in the console, the client stays far inside its address space and answers, and
// F5 gives a fresh page whose script makes as many nodes again. Each page then goes on in
// rounds that parse a small fragment, would arm a finalizer on one of its nodes that makes
// a change the full document refuses, fill the document and replace the fragment: its
// timers keep running. A page of 200,000 empty elements fits and is shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/ClientProgram.h"

using namespace ClientProgram;
using namespace ProgramDriver;

namespace {

class DocumentBudgetRun : public ClientProgramTest {
protected:
    // The numbers the engine log's lines that end in suffix start with, after prefix.
    std::vector<int> Counts(const std::string& prefix, const std::string& suffix) const {
        std::vector<int> counts;
        for (const std::string& line : Lines(EngineLog())) {
            const size_t at = line.find(prefix);
            if (at != std::string::npos && Contains(line, suffix)) counts.push_back(std::atoi(line.c_str() + at + prefix.size()));
        }
        return counts;
    }
};

TEST_F(DocumentBudgetRun, TextNodesPastTheBudgetThrowInThePageAndF5GivesAFreshPage) {
    server_.Serve(kLineUrl, Page("var big = 'x', kept = [];"
                                 "while (big.length < 1048576) big += big;"
                                 "var every = setInterval(function () {"
                                 "  try { kept.push(document.createTextNode(big + kept.length)); }"
                                 "  catch (e) {"
                                 "    clearInterval(every); console.warn('kept ' + kept.length + ' nodes, then ' + e);"
                                 "    kept = [];"
                                 "    setInterval(round, 30);"
                                 "  }"
                                 "}, 10);"
                                 "var box = document.body.appendChild(document.createElement('div')), rounds = 0;"
                                 "function arm(node) {"
                                 "  var drop = Duktape.fin(node);"
                                 "  Duktape.fin(node, function (o) {"
                                 "    drop(o);"
                                 "    try { document.createTextNode(big); } catch (e) {}"
                                 "  });"
                                 "  node = null;"
                                 "}"
                                 "function round() {"
                                 "  box.innerHTML = '<p><b>' + rounds + '</b></p>';"
                                 "  if (typeof Duktape === 'object') arm(box.firstChild.firstChild);"
                                 "  var more = [];"
                                 "  try { for (;;) more.push(document.createTextNode(big + more.length)); } catch (e) {}"
                                 "  box.innerHTML = '';"
                                 "  if (++rounds === 5) console.warn('round ' + rounds);"
                                 "}"));
    StartWithTheServer();
    ASSERT_FALSE(HasFatalFailure());
    WatchOnceUp();
    ASSERT_FALSE(HasFatalFailure());
    const std::string refused = " nodes, then RangeError: the document is past its memory budget\", source: " + kLineUrl;
    EXPECT_TRUE(WaitUntil([&] { return Counts("CONSOLE \"kept ", refused).size() == 1; }, 120000)) << EngineLog();
    EXPECT_TRUE(WaitUntil([&] { return Contains(EngineLog(), "CONSOLE \"round 5\", source: " + kLineUrl); }, 120000));
    HWND browser = WaitForPlacedBrowser();
    ASSERT_NE(nullptr, browser);
    PressKey(browser, VK_F5);
    EXPECT_TRUE(WaitUntil([&] { return Counts("CONSOLE \"kept ", refused).size() == 2; }, 120000)) << EngineLog();
    // Each node holds 2 MiB of text: the budget of 64 MiB takes about 30, each page afresh.
    const std::vector<int> kept = Counts("CONSOLE \"kept ", refused);
    ASSERT_EQ(2u, kept.size());
    EXPECT_GT(kept[0], 24);
    EXPECT_EQ(kept[0], kept[1]);
    const SIZE_T peak = Memory().PeakWorkingSetSize;
    std::printf("text nodes: peak working set %lu KB\n", static_cast<unsigned long>(peak >> 10));
    EXPECT_LE(peak, 600u << 20);
    ExpectAnsweredThroughout("text nodes");
    Quit();
}

// The page turns its body's colour once the elements are made: seen in the window, the
// page with all of them has been laid out and painted.
TEST_F(DocumentBudgetRun, TwoHundredThousandEmptyElementsFitAndAreShown) {
    server_.Serve(kLineUrl, Page("for (var i = 0; i < 199990; ++i) document.body.appendChild(document.createElement('div'));"
                                 "console.warn('made ' + i + ' elements');"
                                 "document.body.style.background = '#123456';"));
    StartWithTheServer();
    ASSERT_FALSE(HasFatalFailure());
    WatchOnceUp();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitUntil([&] { return Contains(EngineLog(), "CONSOLE \"made 199990 elements\", source: " + kLineUrl); },
                          120000))
        << EngineLog();
    HWND browser = WaitForPlacedBrowser();
    ASSERT_NE(nullptr, browser);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixels(browser).rgb(200, 200) == 0x123456; }, 120000));
    const SIZE_T peak = Memory().PeakWorkingSetSize;
    std::printf("200,000 elements: peak working set %lu KB\n", static_cast<unsigned long>(peak >> 10));
    EXPECT_LE(peak, 600u << 20);
    ExpectAnsweredThroughout("200,000 elements");
    Quit();
}

}  // namespace
