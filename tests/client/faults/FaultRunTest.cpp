// The real tallyhive.exe against hosts that fail: the application host refusing, answering
// too slowly, answering 500 or sending a body without end (closing mid-response:
// ErrorPageReloadTest.cpp), a page sending the window to local files, the prompt host
// sending what is no MP3 or nothing at all, the update host sending garbage, and a page
// going from host to host of its own domain, each answer setting fifty cookies of 4 KB.
// Throughout, the main window answers a sent message within a few seconds, and the client
// shows what it should: its own error page naming the failure, the server's own page for a
// 500, the page that stays, or a prompt that stays silent while later prompts still sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../common/ClientProgram.h"

using namespace ClientProgram;
using namespace ProgramDriver;

namespace {

struct TAppHostFault {
    const char* name;
    LoopbackServer::Reply reply;
    bool refused;
    const char* shown;  // the error page's error text
};

class FaultRun : public ClientProgramTest {
protected:
    void StartWatched(const std::string& proxy) {
        Start(proxy);
        ASSERT_FALSE(HasFatalFailure());
        WatchOnceUp();
    }

    // A host that fails the line's page gets the client's error page in its place, with
    // the failure named; the loading animation gives way after its time-out all the same.
    // Checks of the same run that do not depend on the page come once it shows.
    void ExpectErrorPageFor(const TAppHostFault& fault, const std::function<void()>& meanwhile = nullptr) {
        SCOPED_TRACE(fault.name);
        server_.Serve(kLineUrl, fault.reply);
        StartWatched("127.0.0.1:" + std::to_string(fault.refused ? LoopbackServer::ClosedPort() : server_.Port()));
        if (HasFatalFailure()) return;
        EXPECT_NE(nullptr, WaitForPlacedBrowser());
        std::string page;
        const ULONGLONG began = GetTickCount64();
        EXPECT_TRUE(WaitUntil([&] { return !(page = ErrorPage()).empty() || !program_->Running(); }, 120000));
        if (!program_->Running()) {
            ADD_FAILURE() << "the client ended with " << program_->Wait(0);
            return;
        }
        std::printf("%s: error page after %llu ms\n", fault.name, GetTickCount64() - began);
        EXPECT_TRUE(Contains(page, fault.shown)) << page.substr(0, 2000);
        if (meanwhile) meanwhile();
        ExpectAnsweredThroughout(fault.name);
        peakWorkingSet_ = Memory().PeakWorkingSetSize;
        Quit();
    }

    SIZE_T peakWorkingSet_ = 0;  // of the last run that showed the error page
};

LoopbackServer::Reply Never() {
    LoopbackServer::Reply reply;
    reply.never = true;
    return reply;
}

TEST_F(FaultRun, TheAppHostFailingShowsTheErrorPageAndTheWindowKeepsAnswering) {
    ExpectErrorPageFor({"refused", {}, true, "-102 : ERR_CONNECTION_REFUSED"});
}

// Beyond the engine's idle time-out of 30 s: a case of its own, so that its wait runs
// beside the other cases instead of after them. Meanwhile the update host answers garbage:
// the check logs that the reply is no JSON object and offers nothing, the window stays and
// goes on answering till the time-out.
TEST_F(FaultRun, TheAppHostNeverAnsweringShowsTheTimeOutAndAGarbageUpdateOffersNothing) {
    const std::string update = "http://" TALLYHIVE_UPDATE_HOST "/UpdateVersion/index";
    LoopbackServer::Reply garbage;
    garbage.body = std::string("\x89PNG\r\n\x1a\n\0\0{\"Result\":0,\"Data\":{\"version_id\":\"9.9\"", 30);
    server_.Serve(update, garbage);
    ExpectErrorPageFor({"never answers", Never(), false, "-7 : ERR_TIMED_OUT"}, [&] {
        // "UPDATEGET_URL 返回非json对象！" in GBK
        EXPECT_TRUE(WaitUntil([&] {
            return Contains(Log(), "ERROR :UPDATEGET_URL \xB7\xB5\xBB\xD8\xB7\xC7json\xB6\xD4\xCF\xF3\xA3\xA1");
        })) << Log();
        bool asked = false;
        for (const auto& r : server_.Requests()) asked = asked || r == "POST " + update + " HTTP/1.1";
        EXPECT_TRUE(asked);
        EXPECT_EQ(nullptr, FindProcessWindow(L"DownloadUpdateFrame", program_->Id()));
        EXPECT_TRUE(IsWindowVisible(main_));
    });
}

// A page body past the engine's bound, declared (600 MB) or never ending, fails the load as
// too big: the client lives, shows its error page, and holds a small part of the body. A
// plain page's run peaks below 100 MiB.
TEST_F(FaultRun, AHostileBodyFailsTheLoadAndTheClientStaysSmall) {
    LoopbackServer::Reply large, endless;
    large.generated = 600000000;
    endless.endless = true;
    const TAppHostFault faults[] = {
        {"600 MB body", large, false, "-8 : ERR_FILE_TOO_BIG"},
        {"endless chunked body", endless, false, "-8 : ERR_FILE_TOO_BIG"},
    };
    // A run that ends the client fails its case; the next case still runs.
    for (const TAppHostFault& fault : faults) {
        ExpectErrorPageFor(fault);
        std::printf("%s: peak working set %lu KiB\n", fault.name, static_cast<unsigned long>(peakWorkingSet_ >> 10));
        EXPECT_LE(peakWorkingSet_, 256u << 20) << fault.name;
    }
}

// A page of another site that sends the window to a local file is refused it, as a browser
// refuses it: the console's line in cef.log, the page stays and nothing of the file is
// loaded; the client lives and its window answers.
TEST_F(FaultRun, AHostilePageIsRefusedLocalFiles) {
    const std::string foreign = "http://foreign-site.example/";
    for (const std::string local : {"file:///C:/windows/win.ini", "file:///Z:/dev/zero"}) {
        SCOPED_TRACE(local);
        server_.Serve(kLineUrl, Page("location.href = '" + foreign + "';"));
        server_.Serve(foreign, Page("location.href = '" + local + "';"));
        StartWatched("127.0.0.1:" + std::to_string(server_.Port()));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(WaitUntil([&] {
            return Contains(EngineLog(), "\"Not allowed to load local resource: " + local + "\", source: " + foreign);
        })) << EngineLog();
        EXPECT_TRUE(WaitUntil([&] {
            const auto lines = Trace();
            for (size_t i = 0; i < lines.size(); ++i) {
                if (Contains(lines[i], "load started id=1 url=" + foreign)) return Traced("load ended id=1 ", i);
            }
            return false;
        }));
        std::string lastLoad;
        for (const std::string& line : Trace()) {
            if (Contains(line, "load started id=1 ")) lastLoad = line;
            EXPECT_FALSE(Contains(line, local)) << line;
        }
        EXPECT_TRUE(Contains(lastLoad, "url=" + foreign)) << lastLoad;
        ExpectAnsweredThroughout(local.c_str());
        Quit();
    }
}

// Hosts c0, c1, ... of a page's own domain each set 47 cookies of their own and 3 for the
// whole domain, each of 4 KB, and go to the next host: past a browser's bounds (180 cookies
// a domain, 3,300 in all) the least recently used go, on disk and in what is sent.
TEST_F(FaultRun, AHostileChainOfHostsKeepsTheCookieStoreWithinItsBounds) {
    const int kHops = 70;
    const std::string domain = "cookie-chain.example";
    const auto host = [&](int i) { return "http://c" + std::to_string(i) + "." + domain + "/"; };
    const std::string value(4000, 'v');
    for (int i = 0; i < kHops; ++i) {
        LoopbackServer::Reply hop;
        for (int j = 0; j < 47; ++j) hop.headers += "Set-Cookie: h" + std::to_string(j) + "=" + value + "\r\n";
        for (int j = 0; j < 3; ++j) {
            hop.headers += "Set-Cookie: d" + std::to_string(i) + "_" + std::to_string(j) + "=" + value + "; Domain=" +
                           domain + "\r\n";
        }
        hop.body = "<p>hop</p><script>location.href = '" + host(i + 1) + "';</script>";
        server_.Serve(host(i), hop);
    }
    server_.Serve(kLineUrl, Page("location.href = '" + host(0) + "';"));
    const std::wstring store = DataFolder() + L"cefcache\\Cookies";
    DeleteFileW(store.c_str());  // what earlier runs kept
    const ULONGLONG began = GetTickCount64();
    StartWatched("127.0.0.1:" + std::to_string(server_.Port()));
    ASSERT_FALSE(HasFatalFailure());
    // The host past the last answers 404 and ends the chain.
    EXPECT_TRUE(WaitUntil([&] { return Traced("load ended id=1 status=404"); }, 120000));
    std::printf("cookie chain: %d hops in %llu ms\n", kHops, GetTickCount64() - began);
    const std::string last = server_.LastRequest(host(kHops));
    const size_t at = last.find("\r\nCookie: ");
    ASSERT_NE(std::string::npos, at) << last.substr(0, 2000);
    const std::string sent = last.substr(at + 10, last.find("\r\n", at + 2) - at - 10);
    size_t sentCount = 1;
    for (size_t semi = sent.find("; "); semi != std::string::npos; semi = sent.find("; ", semi + 1)) ++sentCount;
    EXPECT_LE(sentCount, 180u);
    EXPECT_TRUE(Contains(sent, "d" + std::to_string(kHops - 1) + "_2=")) << sent.substr(0, 200);
    EXPECT_FALSE(Contains(sent, "d0_0=")) << sent.substr(0, 200);
    ExpectAnsweredThroughout("cookie chain");
    Quit();

    // Lines start with the cookie's domain: a dot before it when the hosts below share it.
    const auto startsWith = [](const std::string& line, const std::string& start) {
        return line.compare(0, start.size(), start) == 0;
    };
    size_t cookies = 0, domainCookies = 0, firstHost = 0, lastHost = 0;
    for (const std::string& line : Lines(ReadAll(store))) {
        if (line.empty() || line[0] == '#') continue;
        ++cookies;
        domainCookies += startsWith(line, "." + domain + "\t");
        firstHost += startsWith(line, "c0." + domain + "\t");
        lastHost += startsWith(line, "c" + std::to_string(kHops - 1) + "." + domain + "\t");
    }
    std::printf("cookie chain: %u cookies kept on disk, %u of the domain; %u sent to the last host\n",
                static_cast<unsigned>(cookies), static_cast<unsigned>(domainCookies), static_cast<unsigned>(sentCount));
    EXPECT_LE(cookies, 3300u);
    EXPECT_LE(domainCookies, 180u);
    EXPECT_EQ(0u, firstHost);
    EXPECT_EQ(47u, lastHost);
}

// A 500 is an answer: the server's own page shows, and no error page came in the whole
// run (its trace is complete once the client has quit).
TEST_F(FaultRun, AnAppHostAnswering500ShowsItsPage) {
    server_.Serve(kLineUrl, Page("console.warn('server page ran');", 500));
    StartWatched("127.0.0.1:" + std::to_string(server_.Port()));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(nullptr, WaitForPlacedBrowser());
    EXPECT_TRUE(WaitUntil([&] { return Traced("load ended id=1 status=500"); }));
    EXPECT_TRUE(WaitUntil([&] { return Contains(EngineLog(), "CONSOLE \"server page ran\""); }));
    ExpectAnsweredThroughout("500");
    Quit();
    EXPECT_TRUE(ErrorPage().empty());
}

// What is no MP3 is fetched, cached and not played: the decoder says why on standard
// error. A damaged prompt plays what it can; a good prompt after both still sounds.
TEST_F(FaultRun, ACorruptPromptStaysSilentAndLaterPromptsStillSound) {
    const std::string good = Mp3Fixture("m22.mp3");
    ASSERT_FALSE(good.empty());
    LoopbackServer::Reply text, damaged, fine;
    text.body = "<html><body>this prompt is gone</body></html>";
    damaged.body = good.substr(0, good.size() / 3) + std::string(good.size() / 3, '\x5a') + good.substr(2 * good.size() / 3);
    fine.body = good;
    const std::string host = "http://prompts.tallyhive.example/";
    server_.Serve(host + "text.mp3", text);
    server_.Serve(host + "damaged.mp3", damaged);
    server_.Serve(host + "fine.mp3", fine);
    server_.Serve(kLineUrl, Page("AppExtension.PlayMp3('" + host + "text.mp3');"));
    const std::wstring capture = FreshSoundCapture();
    StartWatched("127.0.0.1:" + std::to_string(server_.Port()));
    ASSERT_FALSE(HasFatalFailure());
    HWND browser = WaitForPlacedBrowser();
    ASSERT_NE(nullptr, browser);
    EXPECT_TRUE(WaitUntil([&] { return Contains(Errors(), "mpg123_open mpg123_getformat: "); }, 120000)) << Errors();
    EXPECT_FALSE(Audible(ReadAll(capture)));
    EXPECT_TRUE(Contains(Log(), "INFO  :PlayMP3::NewThreadPlayUrl " + host + "text.mp3")) << Log();

    server_.ServeOnce(kLineUrl, Page("AppExtension.PlayMp3('" + host + "damaged.mp3');"
                                     "AppExtension.PlayMp3('" + host + "fine.mp3');"));
    PressKey(browser, VK_F5);
    EXPECT_TRUE(WaitUntil([&] { return Requests(host + "fine.mp3") == 1 && Requests(host + "damaged.mp3") == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return Audible(ReadAll(capture)); }, 120000)) << "nothing audible was played";
    ExpectAnsweredThroughout("corrupt prompt");
    Quit();
}

// A prompt host that never answers holds only its prompt's thread: the window answers,
// and a confirmed close still ends the client as a normal run does.
TEST_F(FaultRun, APromptHostThatNeverAnswersDoesNotHoldTheQuit) {
    const std::string url = "http://prompts.tallyhive.example/stuck.mp3";
    server_.Serve(url, Never());
    server_.Serve(kLineUrl, Page("AppExtension.PlayMp3('" + url + "');"));
    StartWatched("127.0.0.1:" + std::to_string(server_.Port()));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return Requests(url) == 1; }));
    ExpectAnsweredThroughout("prompt host never answers");
    PostMessageW(main_, WM_CLOSE, 0, 0);
    ConfirmClose();
    EXPECT_EQ(1u, program_->Wait(60000));
}

}  // namespace
