// Collects every text handed to DebugOutputHook while it is alive, so tests
// can see the CLIBVERIFY reports a call made.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "safevcrt.h"

class DebugCapture {
public:
    DebugCapture() {
        Lines().clear();
        m_lpfnPrevious = SetDebugOutputObserver(&DebugCapture::Observe);
    }
    ~DebugCapture() { SetDebugOutputObserver(m_lpfnPrevious); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    std::vector<std::string> Texts() const {
        std::lock_guard<std::mutex> lock(Lock());
        return Lines();
    }

    // The line ClibVerifyFailed hands the sink for a report on this thread.
    static std::string VerifyLine(const char* lpszSource, int nLine, const char* lpszExpression) {
        char szLine[1024];
        snprintf(szLine, sizeof(szLine), "THREAD[%p]CLIBVERIFY: \tFILE:%s LINE:%d EXCEPTION: %s\n",
                 GetCurrentThreadId(), lpszSource, nLine, lpszExpression);
        return szLine;
    }

private:
    static void Observe(LPCSTR lpszText) {
        std::lock_guard<std::mutex> lock(Lock());
        Lines().emplace_back(lpszText);
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }

    DEBUGOUTPUTOBSERVER m_lpfnPrevious;
};
