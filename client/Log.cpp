#include "Log.h"

#include <windows.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <mutex>

#include "AppPaths.h"

LogSink g_logSink = LogStderrSink;
FILE* g_logFile = nullptr;

namespace {

// Held for each whole line, the sink switch, the close and each roll, so no thread writes
// to a stream that is being closed.
std::mutex g_logMutex;
// The open file's path and the bytes it holds, to roll it by.
std::string g_logPath;
long long g_logBytes = 0;

const char* const kLevelNames[] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL"};

const char* LevelName(int level) { return (level >= 0 && level <= LOG_FATAL) ? kLevelNames[level] : ""; }

std::string Message(const char* format, va_list args) {
    va_list measured;
    va_copy(measured, args);
    const int length = vsnprintf(nullptr, 0, format, measured);
    va_end(measured);
    if (length <= 0) return std::string();
    std::string message(static_cast<size_t>(length), '\0');
    vsnprintf(&message[0], message.size() + 1, format, args);
    return message;
}

std::string Line(const char* prefixFormat, int level, const std::string& message) {
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_s(&local, &now);
    char stamp[16] = {};
    strftime(stamp, sizeof(stamp), "%H:%M:%S", &local);
    char prefix[32] = {};
    snprintf(prefix, sizeof(prefix), prefixFormat, stamp, LevelName(level));
    return prefix + message + "\n";
}

void Put(FILE* stream, const std::string& line) {
    fwrite(line.data(), 1, line.size(), stream);
    fflush(stream);
}

long long FileBytes(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The newest whole lines of path, at most kLogPartBytes.
std::string NewestLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const long long size = in ? std::max(0ll, static_cast<long long>(in.tellg())) : 0;
    // Read from the byte before the part: a line that began before it is left out whole.
    const long long from = size > kLogPartBytes ? size - kLogPartBytes - 1 : 0;
    std::string lines(static_cast<size_t>(size - from), '\0');
    in.seekg(from);
    in.read(&lines[0], static_cast<std::streamsize>(lines.size()));
    lines.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    if (size > kLogPartBytes) {
        const size_t end = lines.find('\n');
        lines.erase(0, end == std::string::npos ? std::string::npos : end + 1);
    }
    return lines;
}

// Puts the newest lines of path in its older file and empties path; false when path could
// not be emptied. It is emptied even when the older file cannot be written: the bound
// comes first.
bool Roll(const std::string& path) {
    const std::string newest = NewestLines(path);
    std::ofstream(OlderLogPath(path), std::ios::binary | std::ios::trunc).write(newest.data(),
                                                                                  static_cast<std::streamsize>(newest.size()));
    return std::ofstream(path, std::ios::binary | std::ios::trunc).is_open();
}

}  // namespace

void LogWrite(int level, const char* file, int line, const char* format, ...) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logSink == nullptr) return;
    va_list args;
    va_start(args, format);
    g_logSink(level, file, line, format, args);
    va_end(args);
}

void LogStderrSink(int level, const char*, int, const char* format, va_list args) {
    Put(stderr, Line("%s %-5s  ", level, Message(format, args)));
}

void LogFileSink(int level, const char*, int, const char* format, va_list args) {
    const std::string message = Message(format, args);
    if (g_logFile != nullptr) {
        const std::string line = Line("%s %-5s :", level, message);
        if (g_logBytes > 0 && g_logBytes + static_cast<long long>(line.size()) > kLogPartBytes) {
            fclose(g_logFile);
            g_logFile = Roll(g_logPath) ? fopen(g_logPath.c_str(), "ab+") : nullptr;
            g_logBytes = 0;
        }
        if (g_logFile != nullptr) {
            Put(g_logFile, line);
            g_logBytes += static_cast<long long>(line.size());
            return;
        }
    }
    Put(stderr, Line("%s %-5s  ", level, message));
}

std::string GetLogFilePath() { return g_dataFolder + "\\log.txt"; }

std::string OlderLogPath(const std::string& path) {
    const size_t dot = path.find_last_of(".\\/");
    const size_t at = (dot != std::string::npos && path[dot] == '.') ? dot : path.size();
    return path.substr(0, at) + ".old" + path.substr(at);
}

std::string PageTextForLog(const std::string& text) {
    const size_t kShown = 200;
    if (text.size() <= kShown) return text;
    size_t end = kShown;
    // Back over continuation bytes, so the cut falls before a character's lead byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

bool OpenLogFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    // A log that an earlier run left past its part (a client of before the bound never cut
    // it) keeps its newest lines.
    if (FileBytes(path) > kLogPartBytes && !Roll(path)) return false;
    FILE* file = fopen(path.c_str(), "ab+");
    if (file == nullptr) return false;
    if (g_logFile != nullptr) fclose(g_logFile);
    g_logFile = file;
    g_logPath = path;
    g_logBytes = FileBytes(path);
    g_logSink = LogFileSink;
    return true;
}

void CloseLogFile() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logFile == nullptr) return;
    fclose(g_logFile);
    g_logFile = nullptr;
    if (g_logSink == LogFileSink) g_logSink = LogStderrSink;
}
