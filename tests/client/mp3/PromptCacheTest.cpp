// The prompt cache on real files in a folder of its own, with a bound of a few clusters
// of 4 KiB: the least recently played files go first when a download needs room, a held
// file stays, an empty file counts as a cluster, the folder never holds more than the
// bound, and no address longer than a cluster is kept.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "ProgramDriver.h"
#include "PromptCache.h"

namespace {

const int kCluster = 4096;
const long long kBound = 10 * kCluster;
const long long kLargest = 4 * kCluster;

class PromptCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring folder = ProgramDriver::NewTempFolder(L"prompt-cache-");
        ASSERT_FALSE(folder.empty());
        folder_.assign(folder.begin(), folder.end());
        cache_.Reset(folder_);
    }

    // What a prompt does with an address that is not cached: a download of bytes, kept.
    PromptCache::Hold Fetch(const std::string& url, int bytes) {
        PromptCache::Hold download = cache_.Reserve(url);
        EXPECT_TRUE(TestFiles::Write(Wide(download.File()), std::string(static_cast<size_t>(bytes), 'x')));
        EXPECT_TRUE(cache_.Keep(url, download)) << url;
        return download;
    }

    // The URLs of urls whose files are in the folder.
    std::string Kept(const std::string& urls) const {
        std::string kept;
        for (char url : urls) {
            const std::string file = cache_.FirstFileOf(std::string(1, url));
            if (GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) kept += url;
        }
        return kept;
    }

    static std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

    std::string folder_;
    PromptCache cache_{kBound, kLargest};
};

TEST_F(PromptCacheTest, TheLeastRecentlyPlayedFilesGoFirstAndAHeldOneStays) {
    const struct {
        char op;  // f: fetch and play, p: play, h: hold (a prompt still playing), r: release the hold
        char url;
        int clusters;
        const char* kept;
    } steps[] = {
        {'f', 'a', 3, "a"},    {'f', 'b', 3, "ab"},   {'f', 'c', 3, "abc"},  // 9 clusters, room for 1 more
        {'p', 'a', 0, "abc"},  {'f', 'd', 3, "acd"},                         // b went, not a
        {'h', 'c', 0, "acd"},  {'f', 'e', 2, "cde"},  {'f', 'f', 3, "cef"},  // c is held
        {'f', 'g', 3, "cfg"},  {'r', 'c', 0, "cfg"},  {'f', 'h', 4, "fgh"},  // released, c can go
        {'f', 'i', 0, "hi"},   {'f', 'j', 0, "hij"},  {'f', 'k', 0, "hijk"}, {'f', 'l', 0, "ijkl"},  // empty
    };
    std::map<char, PromptCache::Hold> held;
    for (const auto& step : steps) {
        const std::string url(1, step.url);
        if (step.op == 'f') {
            Fetch(url, step.clusters * kCluster);
        } else if (step.op == 'p') {
            EXPECT_TRUE(static_cast<bool>(cache_.Find(url))) << url;
        } else if (step.op == 'h') {
            held[step.url] = cache_.Find(url);
        } else {
            held.erase(step.url);
        }
        EXPECT_EQ(step.kept, Kept("abcdefghijkl")) << step.op << " " << url;
        EXPECT_LE(TestFiles::FolderBytes(Wide(folder_)), kBound) << step.op << " " << url;
    }
}

// With held files and a download filling the bound, the next download waits until a
// hold ends, then takes the room of the file that is no longer held.
TEST_F(PromptCacheTest, ADownloadWaitsForRoomWhileHeldFilesFillTheBound) {
    PromptCache::Hold a = Fetch("a", kLargest);
    PromptCache::Hold b = cache_.Reserve("b");
    std::atomic<bool> reserved{false};
    std::thread next([&] {
        PromptCache::Hold c = cache_.Reserve("c");
        reserved = true;
    });
    // Given room, the thread would say so at once: a short look is enough to catch it.
    Sleep(300);
    EXPECT_FALSE(reserved) << "a download was given room that held files fill";
    a = PromptCache::Hold();
    EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return reserved.load(); }));
    next.join();
    EXPECT_EQ("", Kept("a"));
    EXPECT_FALSE(static_cast<bool>(cache_.Find("a")));
}

// A page's address of a megabyte is played from its download, then deleted, and not kept
// in memory; addresses of the longest kept length, alike but for their last byte (so of
// one hash), are each found to their own file.
TEST_F(PromptCacheTest, AnAddressLongerThanAClusterIsPlayedButNotKept) {
    const size_t longest = PromptCache::kLongestKeptUrl;
    const struct {
        size_t length;
        char last;  // also the file's content
        bool kept;
    } cases[] = {{longest, 'a', true}, {longest, 'b', true}, {longest + 1, 'c', false}, {1 << 20, 'd', false}};
    for (const auto& c : cases) {
        const std::string url = std::string(c.length - 1, 'u') + c.last;
        {
            PromptCache::Hold download = cache_.Reserve(url);
            ASSERT_TRUE(TestFiles::Write(Wide(download.File()), std::string(1, c.last)));
            EXPECT_EQ(c.kept, cache_.Keep(url, download)) << c.length;
            EXPECT_EQ(std::string(1, c.last), TestFiles::ReadAll(Wide(download.File()))) << c.length;
        }
        const PromptCache::Hold found = cache_.Find(url);
        ASSERT_EQ(c.kept, static_cast<bool>(found)) << c.length;
        if (found) {
            EXPECT_EQ(std::string(1, c.last), TestFiles::ReadAll(Wide(found.File())));
        }
    }
    EXPECT_EQ(2, TestFiles::FolderBytes(Wide(folder_)));
}

}  // namespace
