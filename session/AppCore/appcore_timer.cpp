// The application core's timers: registered with an interval in seconds and
// run by the tick the bridge drives once a second.
#include <algorithm>
#include <vector>

#include "appcore.h"
#include "clock/clock.h"

DWORD CAppCore::AddTimer(int nIntervalSeconds, zav::mobile::IMBTimer* pTimer) {
    CAutoLock lock(&m_cs);
    const DWORD dwID = m_dwNextTimerID++;
    TimerRecord rec = {(INT64)clib::ClockWallSeconds(), (DWORD)nIntervalSeconds, pTimer};
    m_timers[dwID] = rec;
    return dwID;
}

void CAppCore::DeleteTimer(DWORD dwTimerID) {
    CAutoLock lock(&m_cs);
    m_timers.erase(dwTimerID);
}

void CAppCore::OnTimer() {
    CAutoLock lock(&m_cs);
    // The order of a 17-bucket table: ascending remainder of the id modulo
    // 17, and of two ids with the same remainder the later one first.
    std::vector<DWORD> order;
    order.reserve(m_timers.size());
    for (const auto& entry : m_timers) order.push_back(entry.first);
    std::sort(order.begin(), order.end(), [](DWORD a, DWORD b) {
        if (a % 17 != b % 17) return a % 17 < b % 17;
        return a > b;
    });
    // Timers added during the tick run from the next one on; a timer
    // deleted during the tick (its own included) is not run nor brought back.
    for (DWORD dwID : order) {
        auto it = m_timers.find(dwID);
        if (it == m_timers.end()) continue;
        const INT64 tmNow = (INT64)clib::ClockWallSeconds();
        if ((DWORD)(tmNow - it->second.tmLastRun) <= it->second.dwInterval) continue;
        if (it->second.pTimer != nullptr) it->second.pTimer->OnTimer(dwID);
        it = m_timers.find(dwID);
        if (it != m_timers.end()) it->second.tmLastRun = (INT64)clib::ClockWallSeconds();
    }
}
