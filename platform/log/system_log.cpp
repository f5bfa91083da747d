#include "system_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "clock/clock.h"

namespace platform {

namespace {

std::mutex g_capturesLock;
std::vector<LogCapture*> g_captures;
int g_nQuiet = 0;

// The log file, when set; lines from several threads are written whole.
std::mutex g_fileLock;
FILE* g_pFile = nullptr;
std::string g_filePath;

// Opens the log file for appending without following a symbolic link at
// its path: a link put there (to a file elsewhere) is replaced by a file of
// the log's own instead of being written through.
int OpenLogFile(const std::string& path) {
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
    int fd = open(path.c_str(), flags, 0600);
    if (fd < 0 && errno == ELOOP && unlink(path.c_str()) == 0)
        fd = open(path.c_str(), flags | O_EXCL, 0600);
    return fd;
}

}  // namespace

bool SetSystemLogFile(const std::string& path) {
    FILE* pFile = nullptr;
    if (!path.empty()) {
        const int fd = OpenLogFile(path);
        if (fd < 0) return false;
        pFile = fdopen(fd, "a");
        if (pFile == nullptr) {
            close(fd);
            return false;
        }
    }
    std::lock_guard<std::mutex> guard(g_fileLock);
    if (g_pFile != nullptr) fclose(g_pFile);
    g_pFile = pFile;
    g_filePath = path;
    return true;
}

std::string SystemLogFile() {
    std::lock_guard<std::mutex> guard(g_fileLock);
    return g_filePath;
}

void SystemLog(std::string_view line) {
    bool bQuiet;
    {
        std::lock_guard<std::mutex> guard(g_capturesLock);
        for (LogCapture* pCapture : g_captures) pCapture->Add(line);
        bQuiet = g_nQuiet > 0;
    }
    if (bQuiet) return;
    struct tm local;
    int nMillis = 0;
    clib::ClockLocalTime(&local, &nMillis);
    char stamp[64];
    snprintf(stamp, sizeof(stamp), "%04d-%02d-%02d %02d:%02d:%02d.%03d [%d] ", local.tm_year + 1900,
             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, nMillis,
             int(getpid()));
    std::string out = stamp;
    out.append(line);
    out += '\n';
    std::lock_guard<std::mutex> guard(g_fileLock);
    if (g_pFile != nullptr) {
        fwrite(out.data(), 1, out.size(), g_pFile);
        // Whole lines reach the file as they are logged: what a crash
        // leaves behind ends with the last line before it.
        fflush(g_pFile);
        return;
    }
    fwrite(out.data(), 1, out.size(), stderr);
}

void SystemLogf(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    va_list again;
    va_copy(again, args);
    const int n = vsnprintf(nullptr, 0, pszFormat, args);
    va_end(args);
    std::string line;
    if (n > 0) {
        line.resize(size_t(n) + 1);
        vsnprintf(line.data(), line.size(), pszFormat, again);
        line.resize(size_t(n));
    }
    va_end(again);
    SystemLog(line);
}

LogCapture::LogCapture(bool bQuiet) : m_bQuiet(bQuiet) {
    std::lock_guard<std::mutex> guard(g_capturesLock);
    g_captures.push_back(this);
    if (m_bQuiet) ++g_nQuiet;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> guard(g_capturesLock);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
    if (m_bQuiet) --g_nQuiet;
}

void LogCapture::Add(std::string_view line) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.emplace_back(line);
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

}  // namespace platform
