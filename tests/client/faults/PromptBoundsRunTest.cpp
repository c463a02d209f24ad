// The real tallyhive.exe against a page that plays prompts as a hostile one would: a
// stream of new addresses, each serving megabytes that are no MP3, keeps the prompt cache
// within its total bound; and MP3s whose ID3v2 header claims a tag far larger than the
// file keep the client small while they are decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../common/ClientProgram.h"

using namespace ClientProgram;
using namespace ProgramDriver;

namespace {

const std::string kPromptHost = "http://prompts.tallyhive.example/";

// The page plays count prompts of the prompt host, /p0.mp3 on, one every intervalMs.
LoopbackServer::Reply PromptStream(int count, int intervalMs) {
    return Page("var i = 0, t = setInterval(function () { AppExtension.PlayMp3('" + kPromptHost +
                "p' + i + '.mp3'); if (++i == " + std::to_string(count) + ") clearInterval(t); }, " +
                std::to_string(intervalMs) + ");");
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class PromptBoundsRun : public ClientProgramTest {
protected:
    void StartPage(const LoopbackServer::Reply& page) {
        server_.Serve(kLineUrl, page);
        StartWithTheServer();
        ASSERT_FALSE(HasFatalFailure());
        WatchOnceUp();
    }

    // Every prompt the page asked for was fetched and has failed to decode.
    bool AllDecoded(int count) {
        for (int i = 0; i < count; ++i) {
            if (Requests(kPromptHost + "p" + std::to_string(i) + ".mp3") != 1) return false;
        }
        return Count(Errors(), "mpg123_open mpg123_getformat: ") == static_cast<size_t>(count);
    }
};

// Fourteen new addresses of 8 MiB each, one every 200 ms (about as long as one takes here,
// so that few wait and none is dropped): 112 MiB fetched, two prompts more than the bound
// of 96 MiB holds, and the folder is full from the eleventh on (ten kept beside a download
// of the largest size). The folder never holds more than its bound, and still keeps files
// at the end.
TEST_F(PromptBoundsRun, AStreamOfNewPromptsKeepsTheCacheWithinItsBound) {
    const int count = 14;
    LoopbackServer::Reply prompt;
    prompt.generated = 8 << 20;
    for (int i = 0; i < count; ++i) server_.Serve(kPromptHost + "p" + std::to_string(i) + ".mp3", prompt);
    const std::wstring cache = DataFolder() + L"mp3filecache\\";
    StartPage(PromptStream(count, 200));
    ASSERT_FALSE(HasFatalFailure());
    long long most = 0;
    const ULONGLONG began = GetTickCount64();
    EXPECT_TRUE(WaitUntil([&] {
        most = std::max(most, TestFiles::FolderBytes(cache));
        return AllDecoded(count);
    }, 120000)) << Errors();
    std::printf("%d prompts of 8 MiB: the cache folder held at most %lld KiB; all fetched after %llu ms\n", count,
                most >> 10, GetTickCount64() - began);
    EXPECT_LE(most, 96ll << 20);
    EXPECT_GE(TestFiles::FolderBytes(cache), 8ll << 20);
    ExpectAnsweredThroughout("a stream of new prompts");
    Quit();
}

// Sixteen MP3s of a few KiB at once, each with an ID3v2 header claiming a tag of 256 MiB:
// each fails to decode, and the client's peak stays near a plain page's (about 90 MiB).
TEST_F(PromptBoundsRun, MP3sWithLyingTagsKeepTheClientSmall) {
    const int count = 16;
    const std::string mp3 = Mp3Fixture("short.mp3");
    ASSERT_FALSE(mp3.empty());
    LoopbackServer::Reply prompt;
    prompt.body = std::string("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10) + mp3;
    for (int i = 0; i < count; ++i) server_.Serve(kPromptHost + "p" + std::to_string(i) + ".mp3", prompt);
    StartPage(PromptStream(count, 0));
    ASSERT_FALSE(HasFatalFailure());
    const ULONGLONG began = GetTickCount64();
    EXPECT_TRUE(WaitUntil([&] { return AllDecoded(count); }, 120000)) << Errors();
    const SIZE_T peak = Memory().PeakWorkingSetSize;
    std::printf("%d MP3s with lying tags: peak working set %lu KiB; all decoded after %llu ms\n", count,
                static_cast<unsigned long>(peak >> 10), GetTickCount64() - began);
    EXPECT_LE(peak, 192u << 20);
    ExpectAnsweredThroughout("lying tags");
    Quit();
}

}  // namespace
