// Clock and calendar helpers of the safe C runtime.
#include "safevcrt_time.h"

#include <sys/time.h>

#include <cstring>

#include "clock/clock.h"
#include "safevcrt.h"

namespace {

// Splits a millisecond instant into whole seconds and the milliseconds of
// that second (0-999, also for instants before 1970).
void SplitMillis(INT64 nMillis, time_t* ptSeconds, int* pnMillis) {
    INT64 nSeconds = nMillis / 1000;
    INT64 nRest = nMillis % 1000;
    if (nRest < 0) {
        nRest += 1000;
        --nSeconds;
    }
    *ptSeconds = time_t(nSeconds);
    *pnMillis = int(nRest);
}

}  // namespace

long GetClockSeconds() { return long(clock() / 1000000); }

long GetProcessorSeconds() { return GetClockSeconds(); }

INT64 GetTimeMillis() { return clib::ClockWallMillis(); }

INT64 GetTickMillis() { return clib::ClockMonotonicMillis(); }

void LocalTimeOf(struct tm* lpTm, time_t tInstant) {
    if (lpTm == NULL) return;
    memset(lpTm, 0, sizeof(*lpTm));
    localtime_r(&tInstant, lpTm);
}

int DateNumberOf(time_t tInstant) {
    struct tm t;
    LocalTimeOf(&t, tInstant);
    return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

int TodayNumber() { return DateNumberOf(clib::ClockWallSeconds()); }

time_t MakeTimeFromNumbers(int nDate, int nTime) {
    struct tm t;
    memset(&t, 0, sizeof(t));
    t.tm_year = nDate / 10000 - 1900;
    t.tm_mon = nDate % 10000 / 100 - 1;
    t.tm_mday = nDate % 100;
    t.tm_hour = nTime / 10000;
    t.tm_min = nTime % 10000 / 100;
    t.tm_sec = nTime % 100;
    t.tm_isdst = 0;
    return mktime(&t);
}

LPSTR FormatDateTime(time_t tInstant, LPSTR lpBuffer, int nSize) {
    struct tm t;
    LocalTimeOf(&t, tInstant);
    SafeSnprintf(lpBuffer, nSize, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                 t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return lpBuffer;
}

LPSTR FormatDateNumber(int nDate, LPSTR lpBuffer, int nSize) {
    SafeSnprintf(lpBuffer, nSize, "%04d-%02d-%02d", nDate / 10000, nDate % 10000 / 100,
                 nDate % 100);
    return lpBuffer;
}

LPSTR FormatClockMillis(INT64 nMillis, LPSTR lpBuffer, int nSize) {
    if (nMillis == 0) {
        if (lpBuffer != NULL && nSize > 0) lpBuffer[0] = '\0';
        return lpBuffer;
    }
    time_t tSeconds;
    int nMs;
    SplitMillis(nMillis, &tSeconds, &nMs);
    struct tm t;
    LocalTimeOf(&t, tSeconds);
    SafeSnprintf(lpBuffer, nSize, "%02d:%02d:%02d.%03d", t.tm_hour, t.tm_min, t.tm_sec, nMs);
    return lpBuffer;
}

LPSTR FormatDateTimeMillis(INT64 nMillis, LPSTR lpBuffer, int nSize) {
    time_t tSeconds;
    int nMs;
    SplitMillis(nMillis, &tSeconds, &nMs);
    struct tm t;
    LocalTimeOf(&t, tSeconds);
    SafeSnprintf(lpBuffer, nSize, "%04d-%02d-%02d/%02d:%02d:%02d.%03d", t.tm_year + 1900,
                 t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, nMs);
    return lpBuffer;
}
