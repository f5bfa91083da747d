// Background refresh of stale cached answers and the notices that tell the
// pages about fresh data: counts refreshes per batch and page and per batch,
// page and view, posts "ViewRefresh" when a view's refreshes are all back
// and "UpdateTime" when a page's are.
#include <ctime>
#include <string>

#include "clock/clock.h"
#include "datacache.h"
#include "jsonmember.h"
#include "roved.h"
#include "xlog.h"

namespace zav {
namespace mobile {

namespace {

// Requests of one page with no batch id share a batch while they arrive
// within this many ms of the start of the page's refresh cycle.
const INT64 kBatchWindowMs = 401;
// A page whose data is older than this is cleared when a refresh comes back.
const INT64 kClearPageMs = 180000;

void CopyCut(char (&szOut)[32], const std::string& str) {
    SafeSnprintf(szOut, sizeof(szOut), "%s", str.c_str());
}

std::string ClockText(INT64 nMs) {
    const time_t t = (time_t)(nMs / 1000);
    struct tm tmLocal;
    localtime_r(&t, &tmLocal);
    char sz[32];
    snprintf(sz, sizeof(sz), "%02d:%02d:%02d.%03d", tmLocal.tm_hour, tmLocal.tm_min, tmLocal.tm_sec,
             (int)(nMs % 1000));
    return sz;
}

std::string PageKey(const CacheOption& o) { return std::to_string(o.BatchID) + "_" + o.PageID; }
std::string ViewKey(const CacheOption& o) { return PageKey(o) + "_" + o.ViewID; }

// An object with string and number members, built in order.
class Content {
public:
    Content() : m_h(JsonVariantNew(nullptr, nullptr, JT_OBJECT)) {}
    ~Content() { JsonVariantReleaseRef(m_h); }
    Content& Str(const char* lpszName, const std::string& strValue) {
        HJSONVARIANT h = JsonVariantNewString(strValue.c_str());
        JsonVariantSetMember(m_h, lpszName, h);
        JsonVariantRelease(h);
        return *this;
    }
    Content& Num(const char* lpszName, DWORD dw) {
        HJSONVARIANT h = JsonVariantNewInt((int)dw);
        JsonVariantSetMember(m_h, lpszName, h);
        JsonVariantRelease(h);
        return *this;
    }
    HJSONVARIANT Node() const { return m_h; }
    std::string Text() const {
        CClibString str;
        JsonVariantWrite(str, m_h);
        return std::string((const char*)str);
    }

private:
    HJSONVARIANT m_h;
};

}  // namespace

CacheOption ReadCacheOption(HJSONVARIANT hOptions) {
    CacheOption option;
    CJsonMember page(hOptions, "PageID");
    if (page.Present()) CopyCut(option.PageID, page.Text());
    CJsonMember view(hOptions, "ViewID");
    if (view.Present()) CopyCut(option.ViewID, view.Text());
    CJsonMember batch(hOptions, "BatchID");
    if (batch.Present()) option.BatchID = (DWORD)strtoul(batch.Text().c_str(), nullptr, 10);
    CopyCut(option.PagePoint, CJsonMember(hOptions, "PagePoint").Text());
    return option;
}

void CDataCache::PostCacheNotice(HJSONVARIANT hContent, const char* lpszInfo) {
    ISession* pSession;
    IMBClient* pClient;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cs);
        pSession = m_pNoticeSession;
        pClient = m_pNoticeClient;
    }
    if (pClient == nullptr) return;
    PostLocalEventOn(pSession, pClient, hContent, "CacheNotify", "0", 0, lpszInfo, FALSE);
}

void CDataCache::RefreshDecision(ISession* pSession, HJSONVARIANT hOptions, INT64 nUpdateTime,
                                 const CacheKey& key, const char* lpszClass,
                                 const std::string& strReqNo, zav::roved::IJob* pRefreshJob) {
    bool bNeedRefresh = true;
    if (CJsonMember(hOptions, "GetCache").Bool()) {
        bNeedRefresh = false;
        XLOG(XLOG_INFO, 0, "接到更新消息后取缓存数据(ReqNo=%s;REQMD5=%s)", key.szReqNo, key.szMD5);
    }
    const INT64 nNow = clib::ClockWallMillis();
    if (nNow - nUpdateTime <= FreshnessMs(lpszClass, strReqNo)) {
        bNeedRefresh = false;
        XLOG(XLOG_INFO, 0, "缓存未超时,直接应答缓存数据(ReqNo=%s;REQMD5=%s)", key.szReqNo,
             key.szMD5);
    }
    CacheOption option;
    DWORD dwSent = 0;
    INT64 nPageUpdate = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cs);
        option = ReadCacheOption(hOptions);
        PageCacheState& page = m_mapPages[option.PageID];
        if (page.UpdateTimeMs == 0) page.UpdateTimeMs = nUpdateTime;
        // Batch assignment.
        if (option.BatchID != 0) {
            page.BatchID = option.BatchID;
        } else if (nNow - page.StampMs < kBatchWindowMs) {
            option.BatchID = page.BatchID;
            if (option.BatchID == 0) option.BatchID = page.BatchID = m_dwBatch++;
        } else {
            option.BatchID = page.BatchID = m_dwBatch++;
        }
        dwSent = m_mapCounters[PageKey(option)].Sent;
        if (bNeedRefresh && dwSent == 0) page.StampMs = nNow;
        nPageUpdate = page.UpdateTimeMs;
    }
    if (bNeedRefresh && dwSent == 0 && nPageUpdate != 0) {
        Content content;
        content.Str("OperType", "UpdateTime")
            .Str("PageID", option.PageID)
            .Str("PagePoint", option.PagePoint)
            .Str("UpdateTime", ClockText(nPageUpdate));
        PostCacheNotice(content.Node(), "数据更新");
        XLOG(XLOG_INFO, 0, "通知数据更新(PageKey=%s,Data=%s)", PageKey(option).c_str(),
             content.Text().c_str());
    }
    if (!bNeedRefresh || !pSession->IsConnected()) return;
    const std::string strPageKey = PageKey(option), strViewKey = ViewKey(option);
    DWORD dwPageSent, dwViewSent;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cs);
        CacheOption refresh = option;
        refresh.IsRefresh = true;
        m_mapRefreshJobs.Put(pRefreshJob, refresh, pSession);
        m_mapPending.Put(pRefreshJob, key, pSession);
        dwPageSent = ++m_mapCounters[strPageKey].Sent;
        dwViewSent = ++m_mapCounters[strViewKey].Sent;
    }
    XLOG(XLOG_INFO, 0, "发送后台数据刷新(Key=%s,%s,ReqNo=%s)", strViewKey.c_str(),
         strPageKey.c_str(), strReqNo.c_str());
    XLOG(XLOG_INFO, 0, "计数器(count=Page:%d,View:%d)", (int)dwPageSent, (int)dwViewSent);
    if (SessionSendRefused(pSession->SendJob(pRefreshJob))) {
        // Refused (the session is not logged in): no answer will come, and
        // the refresh is forgotten. Its counts stay, as for any refresh that
        // is never answered.
        JobRef refresh, pending;
        std::lock_guard<std::recursive_mutex> lock(m_cs);
        refresh = m_mapRefreshJobs.Take(pRefreshJob);
        pending = m_mapPending.Take(pRefreshJob);
    }
    XLOG(XLOG_INFO, 0, "发送后台数据刷新(Key=%s,%s,ReqNo=%s)完成", strViewKey.c_str(),
         strPageKey.c_str(), strReqNo.c_str());
}

DWORD CDataCache::RefreshAnswer(const CacheOption& option) {
    const INT64 nNow = clib::ClockWallMillis();
    const std::string strPageKey = PageKey(option), strViewKey = ViewKey(option);
    bool bHasPage = false, bViewDone = false, bPageDone = false;
    PageCacheState copy;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cs);
        auto itPage = m_mapPages.find(option.PageID);
        if (itPage != m_mapPages.end()) {
            copy = itPage->second;
            bHasPage = true;
        }
        RefreshCounter& page = m_mapCounters[strPageKey];
        RefreshCounter& view = m_mapCounters[strViewKey];
        ++page.Done;
        ++view.Done;
        bViewDone = view.Done == view.Sent;
        bPageDone = page.Done == page.Sent;
        if (bViewDone) m_mapCounters.erase(strViewKey);
        if (bPageDone) {
            PageCacheState& state = m_mapPages[option.PageID];
            state.PrevUpdateTimeMs = state.UpdateTimeMs != 0 ? state.UpdateTimeMs : nNow;
            state.UpdateTimeMs = nNow;
            m_mapCounters.erase(strPageKey);
        }
    }
    if (bHasPage && nNow - copy.UpdateTimeMs > kClearPageMs) {
        Content content;
        content.Str("OperType", "ClearPage").Str("PageID", option.PageID);
        PostCacheNotice(content.Node(), "清空界面数据");
        XLOG(XLOG_INFO, 0, "CacheNotify.ClearPage(data=%s)", content.Text().c_str());
    }
    if (bViewDone) {
        Content content;
        content.Str("OperType", "ViewRefresh")
            .Str("ViewID", option.ViewID)
            .Str("PageID", option.PageID)
            .Num("BatchID", option.BatchID);
        PostCacheNotice(content.Node(), "模块数据更新");
        XLOG(XLOG_INFO, 0, "模块数据更新(Key=%s,data=%s)", strViewKey.c_str(),
             content.Text().c_str());
    }
    if (bPageDone) {
        Content content;
        content.Str("OperType", "UpdateTime")
            .Str("PageID", option.PageID)
            .Num("BatchID", option.BatchID)
            .Str("PagePoint", option.PagePoint)
            .Str("UpdateTime", ClockText(nNow));
        PostCacheNotice(content.Node(), "页面数据更新");
        XLOG(XLOG_INFO, 0, "页面数据更新(Key=%s,data=%s)", strPageKey.c_str(),
             content.Text().c_str());
    }
    return 1;
}

}  // namespace mobile
}  // namespace zav
