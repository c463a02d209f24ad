// The real tallyhive.exe against a page of another site that gives its one picture 100
// data: addresses as long as an address may be, one after the other, then goes to a data:
// page as long, whose script goes to the next such page, and so on: the client's memory
// grows far less than the picture's addresses would take if each were kept (200 MiB),
// stops growing once the history holds its fifty entries, and the address past the bound
// that ends the chain fails as invalid, with the client's error page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/ClientProgram.h"

using namespace ClientProgram;
using namespace ProgramDriver;

namespace {

const size_t kAddressBound = 2u << 20;
const int kPages = 60;
const int kPictureAddresses = 100;
// A 1x1 PNG.
const char kPng[] = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGMwTjsDAAI1AWaKkkQyAAAAAElFTkSuQmCC";
const std::string kForeign = "http://foreign-site.example/";

// Page n is page n - 1 with its number one higher; the last goes to its own address twice
// over. A few characters below the bound leave room for the number's digits. The foreign
// page writes each '<' of the first page's text as \x3c, so that its own script goes on.
std::string FirstPageScript() {
    const std::string head = "data:text/html,<script>var n=1;var h=location.href;location.href=n<" +
                             std::to_string(kPages) + "?h.replace('n='+n+';','n='+(n+1)+';'):h+h;</script><!--";
    std::string literal;
    for (char c : head) literal += c == '<' ? std::string("\\x3c") : std::string(1, c);
    const std::string pad = std::to_string(kAddressBound - 8 - head.size() - 3);
    return "var pad = 'x'; while (pad.length < " + pad + ") pad += pad;"
           "function chain() { location.href = \"" + literal + "\" + pad.substring(0, " + pad + ") + '-->'; }";
}

// Each address of the picture differs in its number, and its padding takes it close to the bound.
std::string PictureScript() {
    return "var pic = document.getElementById('pic'), shown = 0;"
           "(function next() {"
           "  if (shown === " + std::to_string(kPictureAddresses) + ") return chain();"
           "  pic.setAttribute('src', 'data:image/png;n=' + shown++ + ';p=' + pad.substring(0, " +
           std::to_string(kAddressBound - 200) + ") + ';base64," + kPng + "');"
           "  setTimeout(next, 0);"
           "})();";
}

class AddressBound : public ClientProgramTest {
protected:
    // How many chain pages have started loading so far, and the error page's text once the
    // client has put it in place of the address past the bound (it stands at no address).
    int PagesStarted(std::string& errorPage) const {
        int pages = 0;
        for (const std::string& line : Trace()) {
            pages += Contains(line, "load started id=1 url=data:text/html,<script>var n=");
            const size_t file = line.find(" file=");
            if (Contains(line, "LoadString id=1 url= ") && file != std::string::npos) {
                errorPage = ReadAll(Wide(line.substr(file + 6)));
            }
        }
        return pages;
    }
};

TEST_F(AddressBound, AChainOfTheLongestDataPagesKeepsFiftyEntriesAndEndsInvalid) {
    server_.Serve(kLineUrl, Page("location.href = '" + kForeign + "';"));
    LoopbackServer::Reply foreign;
    foreign.body =
        "<p>foreign</p><img id=pic width=20 height=20><script>" + FirstPageScript() + PictureScript() + "</script>";
    server_.Serve(kForeign, foreign);
    const ULONGLONG began = GetTickCount64();
    StartWithTheServer();
    ASSERT_FALSE(HasFatalFailure());
    WatchOnceUp();
    ASSERT_FALSE(HasFatalFailure());
    // The least working set seen while each page was the latest: what the client keeps,
    // without what making the next page takes for a moment.
    std::vector<SIZE_T> kept(kPages + 1, ~SIZE_T(0));
    std::string errorPage;
    int pages = 0;
    SIZE_T picturesPeak = 0;  // once the chain has begun, when the picture has had all its addresses
    EXPECT_TRUE(WaitUntil([&] {
        pages = std::min(PagesStarted(errorPage), kPages);
        kept[pages] = std::min(kept[pages], Memory().WorkingSetSize);
        if (pages > 0 && picturesPeak == 0) picturesPeak = Memory().PeakWorkingSetSize;
        return !errorPage.empty() || !program_->Running();
    }, 180000));
    ASSERT_TRUE(program_->Running()) << "the client ended with " << program_->Wait(0);
    EXPECT_TRUE(Contains(errorPage, "-300 : ERR_INVALID_URL")) << errorPage.substr(0, 2000);
    EXPECT_EQ(kPages, pages);

    int drops = 0;
    for (const std::string& line : Trace()) {
        if (!Contains(line, "history dropped its oldest entry id=1 ")) continue;
        ++drops;
        EXPECT_TRUE(Contains(line, " entries=50")) << line;
    }
    // The line's page, the foreign page, the chain and the error page.
    EXPECT_EQ(2 + kPages + 1 - 50, drops);

    // The history is full at page 48: from then on each page it takes in drops one of the
    // same size, where it would grow by 2 MiB a page otherwise (24 MiB over the last twelve).
    // What the client keeps at the chain's end is the least of the many looks while the
    // last page stood; a page a loaded machine passed in one look has no such least.
    const auto most = [&](int first, int last) {
        SIZE_T top = 0;
        for (int page = first; page <= last; ++page) top = std::max(top, kept[page] == ~SIZE_T(0) ? 0 : kept[page]);
        return top;
    };
    const SIZE_T peak = Memory().PeakWorkingSetSize;
    for (int page = 0; page <= kPages; page += 10) {
        std::printf("page %d: working set %lu MiB\n", page, static_cast<unsigned long>(kept[page] >> 20));
    }
    std::printf("picture addresses: peak working set %lu MiB\n", static_cast<unsigned long>(picturesPeak >> 20));
    std::printf("address chain: %d pages, %d entries dropped, peak working set %lu MiB, %llu ms\n", pages, drops,
                static_cast<unsigned long>(peak >> 20), GetTickCount64() - began);
    EXPECT_LE(picturesPeak, kept[0] + (128u << 20));
    EXPECT_LE(kept[kPages], most(41, 50) + (10u << 20));
    EXPECT_LE(peak, 400u << 20);
    ExpectAnsweredThroughout("address chain");
    Quit();
}

}  // namespace
