/*
 * Tests the client's logging: where log.txt lives, how a line looks in the file and on standard
 * error, appending across opens, falling back to standard error when the file cannot open, a null
 * sink dropping lines, lines from other threads while the file closes, and the size bound on
 * log.txt and its older file. Each test points g_dataFolder at a per-process temporary folder and
 * removes log.txt first, and TearDown closes the file and puts back the standard-error sink, so no
 * test inherits another's state. A line starts with an eight-character time checked by IsTime, and
 * the rest is compared from column 8.
 */
#include <windows.h>
#include <io.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppPaths.h"
#include "Log.h"
#include "StderrCapture.h"

namespace {

// The process id in the folder name keeps test processes that run side by side apart; if the
// folder already exists, CreateDirectoryA's failure is ignored and the folder is used as it is.
std::string TempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "client-log-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Read in binary, so the bytes are compared exactly as written, with no newline translation.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// getline splits on '\n' only, so a trailing newline adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Checks only the HH:MM:SS shape, not the ranges: "09:41:07 INFO" passes, and so does "99:99:99".
bool IsTime(const std::string& line) {
    if (line.size() < 8 || line[2] != ':' || line[5] != ':') return false;
    for (int i : {0, 1, 3, 4, 6, 7}) {
        if (line[i] < '0' || line[i] > '9') return false;
    }
    return true;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_dataFolder = TempFolder();
        // OpenLogFile appends to an existing file, so deleting it here gives each test an empty
        // log to count lines in.
        DeleteFileA(GetLogFilePath().c_str());
    }
    void TearDown() override {
        CloseLogFile();
        // Tests set the sink to null or to the file, so it is reset here to keep later tests
        // writing to standard error.
        g_logSink = LogStderrSink;
    }
};

TEST_F(LogTest, PathIsTheDataFolderWithLogTxt) {
    EXPECT_EQ(g_dataFolder + "\\log.txt", GetLogFilePath());
}

TEST_F(LogTest, FileLinesCarryTimeLevelInFiveColumnsAndAColon) {
    ASSERT_TRUE(OpenLogFile(GetLogFilePath()));
    EXPECT_EQ(g_logSink, &LogFileSink);
    // "宠物" (pets) in GBK: log texts are written byte for byte.
    for (int level = 0; level <= 5; ++level) LogWrite(level, __FILE__, __LINE__, "m%d \xb3\xe8\xce\xef", level);
    CloseLogFile();
    // After the time, each level's name is padded to five columns, as " INFO  :m2 " and " WARN
    // :m3 " in expected show.
    const std::vector<std::string> lines = Lines(ReadFile(GetLogFilePath()));
    const char* const expected[] = {" TRACE :m0 ", " DEBUG :m1 ", " INFO  :m2 ", " WARN  :m3 ", " ERROR :m4 ", " FATAL :m5 "};
    ASSERT_EQ(6u, lines.size());
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(IsTime(lines[i])) << lines[i];
        EXPECT_EQ(std::string(expected[i]) + "\xb3\xe8\xce\xef", lines[i].substr(8));
    }
    EXPECT_EQ('\n', ReadFile(GetLogFilePath()).back());
}

TEST_F(LogTest, StandardErrorLinesHaveTwoBlanksInsteadOfTheColon) {
    StderrCapture capture(g_dataFolder + "stderr.txt");
    // Written before the file opens and after it closes, these two lines go to standard error,
    // while the INFO line between them goes only to the file. That gives two lines on standard
    // error and one in the file.
    LogWrite(LOG_WARN, __FILE__, __LINE__, "before %s", "open");
    ASSERT_TRUE(OpenLogFile(GetLogFilePath()));
    LogWrite(LOG_INFO, __FILE__, __LINE__, "in the file");
    CloseLogFile();
    LogWrite(LOG_ERROR, __FILE__, __LINE__, "after close");
    const std::vector<std::string> lines = Lines(capture.Take());
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(IsTime(lines[0]));
    EXPECT_EQ(" WARN   before open", lines[0].substr(8));
    EXPECT_EQ(" ERROR  after close", lines[1].substr(8));
    EXPECT_EQ(1u, Lines(ReadFile(GetLogFilePath())).size());
}

TEST_F(LogTest, ANewRunAppendsToTheExistingFile) {
    // A line without a time stands for what an earlier run left; each open appends one line after
    // it, giving three lines.
    std::ofstream(GetLogFilePath(), std::ios::binary) << "earlier run\n";
    for (const char* text : {"first", "second"}) {
        ASSERT_TRUE(OpenLogFile(GetLogFilePath()));
        LogWrite(LOG_INFO, __FILE__, __LINE__, "%s", text);
        CloseLogFile();
    }
    const std::vector<std::string> lines = Lines(ReadFile(GetLogFilePath()));
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("earlier run", lines[0]);
    EXPECT_EQ(" INFO  :first", lines[1].substr(8));
    EXPECT_EQ(" INFO  :second", lines[2].substr(8));
}

TEST_F(LogTest, AFileThatCannotOpenLeavesStandardError) {
    // The parent folders do not exist, so the open fails; the sink stays on standard error, and
    // the later CloseLogFile leaves it there.
    EXPECT_FALSE(OpenLogFile(g_dataFolder + "missing\\folder\\log.txt"));
    EXPECT_EQ(g_logSink, &LogStderrSink);
    EXPECT_EQ(nullptr, g_logFile);
    CloseLogFile();
    EXPECT_EQ(g_logSink, &LogStderrSink);
}

TEST_F(LogTest, ANullSinkSilencesLogging) {
    StderrCapture capture(g_dataFolder + "stderr-null.txt");
    g_logSink = nullptr;
    // With no sink, even a FATAL line reaches nowhere.
    LogWrite(LOG_FATAL, __FILE__, __LINE__, "dropped");
    EXPECT_EQ("", capture.Take());
}

// Lines reach both places whatever the scheduler does: the close waits until every writer
// has written a line, and each writer writes on until it has seen the close end (pausing
// after its share if the close comes late), then once more.
TEST_F(LogTest, LinesFromOtherThreadsWhileTheLogClosesGoWholeToTheFileOrStandardError) {
    StderrCapture capture(g_dataFolder + "stderr-threads.txt");
    ASSERT_TRUE(OpenLogFile(GetLogFilePath()));
    const int kThreads = 4, kLines = 400;
    std::atomic<int> started{0};
    std::atomic<bool> closed{false};
    std::vector<int> written(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &started, &closed, &written] {
            int n = 0;
            // This line is written before the thread counts itself as started, so every thread has
            // logged at least once before the main thread closes the file.
            LogWrite(LOG_INFO, __FILE__, __LINE__, "t%d n%d", t, n++);
            ++started;
            while (n < kLines && !closed) LogWrite(LOG_INFO, __FILE__, __LINE__, "t%d n%d", t, n++);
            while (!closed) std::this_thread::yield();
            // This line is written after closed was seen, and closed is set only once CloseLogFile
            // has returned. That forces at least one line onto standard error.
            LogWrite(LOG_INFO, __FILE__, __LINE__, "t%d n%d", t, n++);
            written[t] = n;
        });
    }
    while (started < kThreads) std::this_thread::yield();
    CloseLogFile();
    closed = true;
    for (auto& t : threads) t.join();

    const std::vector<std::string> fileLines = Lines(ReadFile(GetLogFilePath()));
    const std::vector<std::string> errLines = Lines(capture.Take());
    EXPECT_FALSE(fileLines.empty());
    EXPECT_FALSE(errLines.empty());
    std::vector<int> next(kThreads, 0);
    // Each thread's n must rise by one from 0 through the file's lines and then standard error's.
    // A lost, repeated or split line breaks the sequence, and the separator shows which place a
    // line belongs to.
    auto check = [&next](const std::string& line, const char* separator) {
        ASSERT_TRUE(IsTime(line)) << line;
        ASSERT_EQ(std::string(" INFO  ") + separator, line.substr(8, 8)) << line;
        int t = -1, n = -1;
        ASSERT_EQ(2, sscanf(line.c_str() + 16, "t%d n%d", &t, &n)) << line;
        ASSERT_TRUE(t >= 0 && t < 4);
        EXPECT_EQ(next[t]++, n);
    };
    for (const auto& line : fileLines) check(line, ":");
    for (const auto& line : errLines) check(line, " ");
    size_t total = 0;
    for (int n : written) total += static_cast<size_t>(n);
    // Every line a thread counted in written appears exactly once across the two places.
    EXPECT_EQ(total, fileLines.size() + errLines.size());
}

// Whatever earlier runs left and this run logs, log.txt and its older file together stay
// within twice the part and hold the newest lines whole, at least a part of them: the
// lines kept are the last of all lines written. An earlier run's 100 MB log.txt is a hole
// before its last lines, so it costs the disk and the test little.
TEST_F(LogTest, TheLogAndItsOlderFileKeepTheNewestLinesWithinTheirBound) {
    const long long kMiB = 1 << 20;
    const struct {
        const char* name;
        long long older;  // bytes of lines in the older file an earlier run left
        long long earlier;  // bytes of lines at the end of the log.txt it left
        long long earlierSize;  // that log.txt's size
        long long run;  // bytes of lines this run logs
    } cases[] = {
        {"an earlier run's 100 MB log.txt", 0, 5 * kMiB, 100 * 1000 * 1000, 3000},
        {"a run that rolls twice", 0, 1000, 0, 10 * kMiB},
        {"an earlier run's two files and a run that rolls once", 4 * kMiB, 3 * kMiB, 0, 2 * kMiB},
    };
    const std::string pad(1000, 'p');
    const std::string log = GetLogFilePath(), older = OlderLogPath(log);
    EXPECT_EQ(g_dataFolder + "\\log.old.txt", older);
    for (const auto& c : cases) {
        // All lines in the order written, as they read after their time.
        std::vector<std::string> written;
        long long writtenBytes = 0;
        // Builds whole lines tagged 'o' or 'e' with a zero time until they reach at least the
        // given bytes, appending each to written in order. With the 1000-character pad, a line is
        // about 1,010 bytes.
        auto earlierLines = [&](char tag, long long bytes) {
            std::string text;
            for (int n = 0; static_cast<long long>(text.size()) < bytes; ++n) {
                written.push_back(" INFO  :" + std::string(1, tag) + std::to_string(n) + pad);
                text += "00:00:00" + written.back() + "\n";
            }
            writtenBytes += static_cast<long long>(text.size());
            return text;
        };
        DeleteFileA(older.c_str());
        if (c.older > 0) std::ofstream(older, std::ios::binary) << earlierLines('o', c.older);
        {
            const std::string text = earlierLines('e', c.earlier);
            std::ofstream earlier(log, std::ios::binary | std::ios::trunc);
            // Seeking past the end leaves a hole, so the file is earlierSize bytes long with its
            // lines at the end. For 100,000,000 bytes and about 5 MiB of lines, the lines start
            // near byte 94,757,000.
            earlier.seekp(std::max(0ll, c.earlierSize - static_cast<long long>(text.size())));
            earlier << text;
        }
        ASSERT_TRUE(OpenLogFile(log)) << c.name;
        for (long long n = 0, bytes = 0; bytes < c.run; ++n) {
            const std::string payload = "r" + std::to_string(n) + pad;
            LogWrite(LOG_INFO, __FILE__, __LINE__, "%s", payload.c_str());
            written.push_back(" INFO  :" + payload);
            // This counts a line as it sits in the file: 8 bytes of time, the text, and a newline.
            bytes += 8 + static_cast<long long>(written.back().size()) + 1;
            writtenBytes += 8 + static_cast<long long>(written.back().size()) + 1;
        }
        CloseLogFile();

        const std::string olderText = ReadFile(older), logText = ReadFile(log);
        EXPECT_LE(static_cast<long long>(olderText.size() + logText.size()), 2 * kLogPartBytes) << c.name;
        // The kept lines may fall short of the part's bound by at most about one line: 8 bytes of
        // time, the newline, and 1,100 bytes for the text.
        EXPECT_GE(static_cast<long long>(olderText.size() + logText.size()) + 8 + 1 + 1100,
                  std::min(writtenBytes, kLogPartBytes))
            << c.name;
        for (const std::string* text : {&olderText, &logText}) EXPECT_TRUE(text->empty() || text->back() == '\n') << c.name;
        const std::vector<std::string> kept = Lines(olderText + logText);
        ASSERT_FALSE(kept.empty()) << c.name;
        ASSERT_LE(kept.size(), written.size()) << c.name;
        for (size_t i = 0; i < kept.size(); ++i) {
            ASSERT_TRUE(IsTime(kept[i])) << c.name << ": line " << i;
            // The kept lines must be the tail of everything written. If 3 of 10 are kept, they
            // must equal written[7], written[8] and written[9] in that order.
            ASSERT_EQ(written[written.size() - kept.size() + i], kept[i].substr(8)) << c.name << ": line " << i;
        }
    }
    DeleteFileA(older.c_str());
}

}  // namespace
