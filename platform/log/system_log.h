// The system log: one line per call, with the time and the process id, to
// standard error or, once set, to a log file, and to every capture open at
// the time (tests read what was logged through a capture instead of
// scraping standard error).
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void SystemLog(std::string_view line);
void SystemLogf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Sends the lines to a file (appended, made readable by the owner only;
// a symbolic link at the path is replaced by the file, never written
// through) instead of standard error; an empty path sends them to standard error
// again. False, with the log left as it was, when the file cannot be
// opened.
bool SetSystemLogFile(const std::string& path);
// The file the lines go to; empty for standard error.
std::string SystemLogFile();

// Collects every line logged while it exists. With bQuiet, the lines do not
// go to standard error meanwhile.
class LogCapture {
public:
    explicit LogCapture(bool bQuiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(std::string_view text) const;

private:
    friend void SystemLog(std::string_view line);
    void Add(std::string_view line);

    const bool m_bQuiet;
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};

}  // namespace platform
