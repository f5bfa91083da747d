// The answer cache "DataCache": keeps the servers' answers to quote requests
// and named-service calls in CacheData.db, answers a screen at once from
// what was last received (page cache, "UserNewCache") or while the network
// is down (offline cache, "UserCache"), refreshes stale answers in the
// background and tells the pages when fresh data is in (see cacherefresh.cpp).
//
// Locks: the cache lock guards the in-memory tables only; it is never held
// while SQLite runs or while a session is called. The store locks each
// statement by itself (answerstore.h).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "answerstore.h"
#include "dataservicebase.h"

namespace zav {
namespace mobile {

// The options of one cached request, read from its "JobDataString".
struct CacheOption {
    DWORD BatchID = 0;
    char PageID[32] = "Page";
    char ViewID[32] = "View";
    char PagePoint[32] = "";
    bool IsRefresh = false;
};

struct PageCacheState {
    INT64 StampMs = 0;
    INT64 UpdateTimeMs = 0;
    INT64 PrevUpdateTimeMs = 0;
    DWORD BatchID = 0;
};

struct RefreshCounter {
    DWORD Sent = 0;
    DWORD Done = 0;
};

// Reads the cache options of a request (defaults for what is missing).
CacheOption ReadCacheOption(HJSONVARIANT hOptions);

class CDataCache : public CDataServiceBase {
public:
    explicit CDataCache(IAppCore* pAppCore);
    ~CDataCache() override;

    // "ClearCache"; "ClearTraffic". 0 for every key.
    int SetOption(const char* lpszKey, ...) override;
    // "GetTraffic" (four DWORD*); "GetBatchID" (one DWORD*). 0 for every key.
    int Execute(const char* lpszKey, ...) override;
    int Run(UINT64, const char*, DWORD) override { return 0; }
    DWORD OnSendBefore(ISession* pSession, SessionEventRecord* pRecord) override;
    DWORD OnRecvAfter(ISession* pSession, SessionEventRecord* pRecord) override;
    // Forgets the notice session and client when they are those going, and
    // the jobs held for the session.
    void OnClientGone(IMBClient* pClient, ISession* pSession) override;
    // Jobs held for their answers, and refreshes held for theirs.
    size_t HeldJobCount();

    // Freshness time of a key text (built-in rows and "NeedCache"), or -1.
    INT64 FreshnessRow(const std::string& strKey);
    bool IsPageCacheOn() const { return m_bPageCache; }
    bool IsOfflineCacheOn() const { return m_bOfflineCache; }
    CAnswerStore& Store() { return m_store; }

private:
    bool IsCacheable(const char* lpszClass, const std::string& strReqNo);
    INT64 FreshnessMs(const char* lpszClass, const std::string& strReqNo);
    DWORD PageLookup(ISession* pSession, zav::roved::IJob* pJob, const char* lpszClass,
                     const std::string& strReqNo, const void* pBody, DWORD dwBodyLen);
    DWORD OfflinePath(ISession* pSession, zav::roved::IJob* pJob, const char* lpszClass,
                      const std::string& strReqNo, const void* pBody, DWORD dwBodyLen);
    void AddPending(ISession* pSession, zav::roved::IJob* pJob, const CacheKey& key);
    void CountServed(DWORD dwReqLen, size_t nAnsLen);
    DWORD NextBatchID();
    void LoadNeedCache(const char* lpszText);

    // Cache refresh and page notices (cacherefresh.cpp).
    void RefreshDecision(ISession* pSession, HJSONVARIANT hOptions, INT64 nUpdateTime,
                         const CacheKey& key, const char* lpszClass, const std::string& strReqNo,
                         zav::roved::IJob* pRefreshJob);
    DWORD RefreshAnswer(const CacheOption& option);
    void PostCacheNotice(HJSONVARIANT hContent, const char* lpszInfo);

    CAnswerStore m_store;
    CHeldJobs<CacheKey> m_mapPending;
    bool m_bOfflineCache = false;
    DWORD m_dwCacheUp = 0, m_dwCacheDown = 0;
    std::recursive_mutex m_cs;  // the cache lock
    bool m_bPageCache = false;
    std::map<std::string, PageCacheState> m_mapPages;
    std::unordered_map<std::string, INT64> m_mapFreshness;
    DWORD m_dwBatch = 1;
    CHeldJobs<CacheOption> m_mapRefreshJobs;
    std::map<std::string, RefreshCounter> m_mapCounters;
    bool m_bHQMaintain = false;
    // The session and client notices go to: those of the last request seen
    // from a session that has a client, until that client is deleted.
    ISession* m_pNoticeSession = nullptr;
    IMBClient* m_pNoticeClient = nullptr;
};

}  // namespace mobile
}  // namespace zav
