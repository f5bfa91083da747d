// A session manager on the real engine beside the loopback server's INET
// side: the notifier that collects what a session delivers, and a manager
// that lets a test wait for the session's state after each completion.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "roved.h"
#include "zavmobile.h"
#include "zavssmanager.h"

namespace loopsession {

// One event a session delivered, as the bridge would see it.
struct Delivered {
    DWORD dwEvent = 0;
    std::string strClass;
    DWORD dwErrType = 0;
    DWORD dwErrCode = 0;
    std::string strBody;
    UINT64 u64JobData = 0;
};

// Pops the session's queue on every notification (the bridge pops on its
// main thread; the order is the same) and releases each job. Notifications
// come on the engine's threads; a test unbinds the collector before the
// session goes, so that no notification under way pops a freed session.
class Collector final : public zav::mobile::IMsgNotify {
public:
    void Bind(zav::mobile::ISession* pSession) {
        std::lock_guard<std::mutex> bound(m_sessionLock);
        m_pSession = pSession;
    }
    // Waits for a notification under way to end; later ones pop nothing.
    void Unbind() { Bind(nullptr); }
    void Notify() override {
        std::lock_guard<std::mutex> bound(m_sessionLock);
        zav::mobile::SessionEventRecord rec = {0, nullptr, nullptr};
        while (m_pSession != nullptr && m_pSession->PopEvent(&rec) == 1) {
            Delivered d;
            d.dwEvent = rec.dwEvent;
            if (rec.pJob != nullptr) {
                const char* lpszClass = nullptr;
                rec.pJob->_get("ObjClsName", &lpszClass);
                d.strClass = lpszClass != nullptr ? lpszClass : "";
                rec.pJob->_get("ErrType", &d.dwErrType);
                rec.pJob->_get("ErrCode", &d.dwErrCode);
                rec.pJob->_get("JobData", &d.u64JobData);
                if (d.strClass == "CTAJob_InetKwL") {
                    const void* pv = nullptr;
                    DWORD cb = 0;
                    rec.pJob->_get("Body", &pv, &cb);
                    if (pv != nullptr) d.strBody.assign(static_cast<const char*>(pv), cb);
                }
                rec.pJob->Release();
            }
            std::lock_guard<std::mutex> lock(m_lock);
            m_events.push_back(d);
            m_cv.notify_all();
        }
    }
    LONG AddRef() override { return ++m_nRef; }
    LONG Release() override { return --m_nRef; }

    // The next delivered event of the number (earlier ones are dropped),
    // within the bound.
    bool WaitFor(DWORD dwEvent, Delivered* pOut, int nMillis = 20000) {
        std::unique_lock<std::mutex> lock(m_lock);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMillis);
        for (;;) {
            while (!m_events.empty()) {
                Delivered d = m_events.front();
                m_events.pop_front();
                m_seen.push_back(d.dwEvent);
                if (d.dwEvent == dwEvent) {
                    if (pOut != nullptr) *pOut = d;
                    return true;
                }
            }
            if (m_cv.wait_until(lock, deadline) == std::cv_status::timeout && m_events.empty())
                return false;
        }
    }
    std::string Seen() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string s;
        for (DWORD d : m_seen) s += std::to_string(d) + " ";
        return s;
    }

    std::atomic<LONG> m_nRef{0};

private:
    std::mutex m_sessionLock;
    zav::mobile::ISession* m_pSession = nullptr;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<Delivered> m_events;
    std::vector<DWORD> m_seen;
};

// The engine session manager on the real engine, waking the test after each
// completion it has handed over, so the test can check a condition on what
// the completion changed.
class GatedManager final : public CZAVSSManager {
public:
    explicit GatedManager(zav::mobile::IAppCore* pCore) : CZAVSSManager(pCore) {}
    void OnJobNotify() override {
        CZAVSSManager::OnJobNotify();
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_nCount;
        m_cv.notify_all();
    }
    // Waits until the condition holds after a completion (or already holds).
    bool WaitUntil(const std::function<bool()>& condition, int nMillis = 20000) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_cv.wait_for(lock, std::chrono::milliseconds(nMillis), condition);
    }
    // Waits for n more completions than were counted when `since` was read.
    bool WaitCount(long nSince, long n, int nMillis = 20000) {
        return WaitUntil([&] { return m_nCount >= nSince + n; }, nMillis);
    }
    long Count() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_nCount;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    long m_nCount = 0;
};

// The engine configuration of one quote cluster "100" with one host on the
// loopback server's port; certificates under "srv/".
inline std::string EngineXml(uint16_t port) {
    return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
           "<CertRoot><Root Path=\"srv/\"/></CertRoot>"
           "<ClusterGroup><Cluster ID=\"100\" Name=\"quotes\" DefHost=\"1\">"
           "<Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
           std::to_string(port) + "\"/></Cluster></ClusterGroup></TAEngine>\n";
}

// The options the facade gives a quote session (session type 0): open job,
// lazy time-out, no job cache, its own queue, job time-out and time-out
// limit, client identity.
inline void SetQuoteSessionOptions(zav::mobile::ISession* pSession, int nJobTimeOut = 8000,
                                   DWORD dwMaxTimeOuts = 1) {
    pSession->SetOption("OpenJobName", "CTAJob_OpenEx");
    pSession->SetOption("LazyTimeOut", 30u);
    pSession->SetOption("UseJobCache", 0u);
    pSession->SetOption("PushQueueTag", 1u);
    pSession->SetOption("JobTimeOut", nJobTimeOut);
    pSession->SetOption("MaxTimeOutTimes", dwMaxTimeOuts);
    pSession->SetOption("ClientInfo", "iphone", "iphone", 35u, "1.0.0", 0u, "HQ", "", "", 0u);
}

}  // namespace loopsession
