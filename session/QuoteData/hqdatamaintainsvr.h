// The quote maintenance service "HQDataMaintainSvr": keeps a live local copy
// of the quote data of the one security the stock page shows.
//
// As a job hook on every session it captures the quote requests of that
// security (4650, 4651, 4653, 4654, 4655, 4680) and their answers into the
// security's store (maintaindata.h), merges type-111 pushes and its own 4680
// poll answers, and answers a request flagged by its "JobDataString"
// ("OperType" GetZST, GetFXT, GetTICK, GetHQInfo or GetCombHQ) from the kept
// data without asking the server.
//
// The hook is registered only when syscfg.json's "Public"/"UseHQDataMaintain"
// is 1; otherwise subscribing still makes and drops the store, which then
// has no session to poll on and raises no notice.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "dataservicebase.h"
#include "maintaindata.h"

namespace zav {
namespace mobile {

class CHQDataMaintainSvr : public CDataServiceBase, public IMaintainOwner {
public:
    explicit CHQDataMaintainSvr(IAppCore* pAppCore);
    ~CHQDataMaintainSvr() override;

    // "SubscribeStock" and "UnSubscribeStock" (code, market); "SetHQInfo"
    // (4650 request, answer, length); "SetZST", "SetTick", "SetFXT"
    // (request, answer, length). 0 for every key.
    int SetOption(const char* lpszKey, ...) override;
    // "GetZST", "GetTick", "GetFXT" (ignored, buffer, int* length in/out);
    // "GetHQInfo", "GetCombHQ" (request, buffer, int* length in/out). The
    // length gives the capacity and receives the kept length (0 when not
    // held); nothing is copied when the data do not fit. 0 for every key.
    int Execute(const char* lpszKey, ...) override;
    int Run(UINT64, const char*, DWORD) override { return 0; }

    DWORD OnSendBefore(ISession* pSession, SessionEventRecord* pEvent) override;
    DWORD OnRecvAfter(ISession* pSession, SessionEventRecord* pEvent) override;

    // Forgets the session and client when they are those going (the
    // store's polls and notices then wait for the next request seen), and
    // the captures held for the session.
    void OnClientGone(IMBClient* pClient, ISession* pSession) override;
    size_t CaptureCount();

    ISession* MaintainSession() override;
    int ServerOffset() override { return m_nTimeOffset.load(); }
    void PostNotice(HJSONVARIANT hContent, const char* lpszMessage) override;

    void SubscribeStock(const char* lpszCode, int nMarket);
    void UnSubscribeStock(const char* lpszCode, int nMarket);

    // The store of the subscribed security (null when none); the caller's
    // reference keeps it alive across a change of subscription.
    std::shared_ptr<CMaintainData> Store();
    bool HookOn() const { return m_bHookOn != 0; }

private:
    DWORD AnswerLocally(ISession* pSession, zav::roved::IJob* pJob, int nFunc, const uint8_t* pBody,
                        size_t nLen, const char* lpszJobData, CMaintainData* pStore);
    void Capture(ISession* pSession, zav::roved::IJob* pJob, int nFunc, const uint8_t* pBody,
                 size_t nLen, CMaintainData* pStore);
    DWORD OnAnswer(ISession* pSession, int nFunc, const uint8_t* pBody, size_t nLen);
    DWORD OnPush(zav::roved::IJob* pJob);
    void TakeTimeOffset(ISession* pSession, const uint8_t* pQuote);
    bool Matches(int nFunc, const uint8_t* pReq, size_t nLen);

    std::string m_strCode;
    int m_nMarket = 0;
    uint8_t m_req4650[hqrec::kQuoteReqSize] = {};
    uint8_t m_req4653[hqrec::kMinuteReqSize] = {};
    uint8_t m_req4655[hqrec::kTickReqSize] = {};
    uint8_t m_req4654[hqrec::kKLineReqSize] = {};
    ByteArray m_req4651;
    std::shared_ptr<CMaintainData> m_pStore;
    std::atomic<int> m_nTimeOffset{0};
    std::recursive_mutex m_lock;  // guards every member above and below
    CHeldJobs<int> m_mapCapture;
    BYTE m_bNeedServerTime = 1;
    BYTE m_bHookOn = 0;
    // Those of the last request seen from a session that has a client, until
    // that client is deleted.
    ISession* m_pSession = nullptr;
    IMBClient* m_pClient = nullptr;
};

}  // namespace mobile
}  // namespace zav
