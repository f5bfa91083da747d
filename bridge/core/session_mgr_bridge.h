// The session bridge: the one object through which the screens reach the
// server sessions.
//
// It turns the screens' texts and bytes into the session manager facade's
// arguments, numbers every request, keeps the requester's call-back record
// in its job table until the answer arrives, delivers answers, connection
// events and pushes on the main thread, and runs the 1.0 s tick of the
// application core. It has no lock: every operation, the tick and every
// delivery run on the main thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine_cfg_document.h"
#include "ix_common.h"
#include "object/object.h"
#include "session_mgr.h"
#include "session_mgr_protocol.h"
#include "trade_login_tables.h"
#include "zavmobile.h"

class SessionMgrBridge final : public SessionMgrProtocol,
                               public IXCacheProvider,
                               public virtual platform::Object {
public:
    // The facade is the caller's and must outlive the bridge. Create the
    // bridge with Create: it must be held by a shared pointer.
    static std::shared_ptr<SessionMgrBridge> Create(SessionMgr* pMgr);
    explicit SessionMgrBridge(SessionMgr* pMgr);
    ~SessionMgrBridge() override;

    // ---- SessionMgrProtocol ------------------------------------------------
    bool Init(const std::string& version) override;
    void SetOEMData(const platform::Dictionary& data) override;
    std::optional<std::string> GetSystemCfg(const std::string& section,
                                            const std::string& key) override;
    std::optional<std::string> GetRovedXML() override;
    void SetRovedXML(const std::string& xml) override;
    platform::Value GetRovedSetJson() override;
    uint64_t GenerateBatchID() override;

    int64_t CallKwL(const std::string& name, const std::string& option, int sessionType,
                    const SessionCallParamRef& cb) override;
    int64_t CallKwL(const std::string& name, const std::string& option, const HQCacheReqParam& req,
                    bool getCache, int sessionType, const SessionCallParamRef& cb) override;
    int64_t CallKwLGBK(const std::string& name, const std::string& option, int sessionType,
                       const SessionCallParamRef& cb) override;
    int64_t LoginKwL(const std::string& name, const std::string& option, int sessionType,
                     const SessionCallParamRef& cb) override;
    int64_t LoginKwLGBK(const std::string& name, const std::string& option, int sessionType,
                        const SessionCallParamRef& cb) override;
    int64_t CallKwCheck(const std::string& name, const std::string& option,
                        const SessionCallParamRef& cb) override;
    int64_t Call5xHCheck(uint32_t funcID, const std::string& data, int sessionType,
                         const SessionCallParamRef& cb) override;
    int64_t Call5xHJob(uint32_t funcID, const std::string& data, int sessionType,
                       const SessionCallParamRef& cb) override;
    int64_t DownLoadFile(const std::string& localPath, const std::string& remoteFile,
                         int sessionType, const SessionCallParamRef& cb) override;
    int64_t UpLoadFile(const std::string& localPath, const std::string& remoteFile, int cover,
                       int sessionType, const SessionCallParamRef& cb) override;
    int64_t CallRaw(uint32_t cmdNo, const std::string& entry, const platform::Data& data,
                    int sessionType, const SessionCallParamRef& cb) override;
    int64_t CallRedirectJob(uint32_t reqNo, uint32_t target, uint32_t useBridge,
                            const platform::Data& data, int sessionType,
                            const SessionCallParamRef& cb) override;
    int64_t CallRedirectJob(uint32_t reqNo, uint32_t target, uint32_t useBridge,
                            const platform::Data& data, const HQCacheReqParam& req, bool getCache,
                            int sessionType, const SessionCallParamRef& cb) override;
    int64_t CallRedirectJob(uint32_t reqNo, uint32_t target, uint32_t useBridge,
                            const platform::Data& data, const HQCacheReqParam& req, bool getCache,
                            const std::string& operType, int sessionType,
                            const SessionCallParamRef& cb) override;

    int64_t GetCombHQ(const platform::Dictionary& request, uint64_t target, uint64_t useBridge,
                      int sessionType, const SessionCallParamRef& cb) override;
    int64_t GetXGSG2(uint64_t target, uint64_t useBridge, int sessionType,
                     const SessionCallParamRef& cb) override;
    int64_t GetHQInfo(const platform::Dictionary& request, uint64_t target, uint64_t useBridge,
                      int sessionType, const SessionCallParamRef& cb) override;
    int64_t GetSymbol(const platform::Dictionary& request, uint64_t target, uint64_t useBridge,
                      int sessionType, const SessionCallParamRef& cb) override;
    // The quote shortcuts' parsers: option carries the screen's record.
    void OnCombHQRecive(const platform::Value& answer, const platform::Value& option);
    void OnXGSG2Recive(const platform::Value& answer, const platform::Value& option);
    void OnHQInfoRecive(const platform::Value& answer, const platform::Value& option);
    void OnFindSymbolRecive(const platform::Value& answer, const platform::Value& option);

    bool ConnectSession(int sessionType, const SessionCallParamRef& connectedCallBack) override;
    bool ConnectSession(int sessionType, const SessionCallParamRef& connectedCallBack,
                        const std::string& clusterID) override;
    void DisConnectSession(int sessionType) override;
    void ActivationSession(int sessionType) override;
    void HQQuit() override;
    void HQ2Quit() override;
    void KwQuit() override;
    void TPJYQuit() override;
    void CTPQuit() override;
    void JYQuit(int sessionType) override;

    void SetHQNotify(const PushNotifyParam& param) override { m_hqCB = param; }
    void RemoveHQNotify() override { m_hqCB = PushNotifyParam(); }
    void SetKwNotify(const PushNotifyParam& param) override { m_kwCB = param; }
    void RemoveKwNotify() override { m_kwCB = PushNotifyParam(); }
    void SetCTPNotify(const PushNotifyParam& param) override { m_ctpCB = param; }
    void RemoveCTPNotify() override { m_ctpCB = PushNotifyParam(); }
    void SetTPSerNotify(const PushNotifyParam& param) override { m_tpserCB = param; }
    void RemoveTPSerNotify() override { m_tpserCB = PushNotifyParam(); }
    void RegHQCacheNotify(const HQCacheNotifyParam& param) override { m_hqcacheCB = param; }
    void UnregHQCacheNotify() override { m_hqcacheCB = HQCacheNotifyParam(); }
    void SetEnableHQSessionPushData(bool enable) override { m_bHQPushData = enable; }

    int64_t GetCurentConnectID(int sessionType) override;
    int64_t GetGroupID(int sessionType) override;
    platform::Value GetCurentConnectAddr(int sessionType) override;
    platform::Value GetCfgAddr(const std::string& clusterID) override;
    std::string GetInternetIP(int sessionType) override;
    void SetSessionPolicy(const std::string& clusterID, bool balance,
                          const std::string& defHost) override;
    void ZAVSetNetworkStatus(int32_t status) override;

    void HQSetNeedInfo(const std::string& zavID, const std::string& userID,
                       const std::string& branchID, uint64_t qsID) override;
    void JYLoginSuccess(const std::string& zavID, const std::string& userID,
                        const std::string& branchID, uint64_t qsID, int sessionType) override;
    void KwLoginSuccess(const std::string& zavID, const std::string& userID,
                        const std::string& branchID, uint64_t qsID) override;
    void TPJYSerLoginSuccess(const std::string& zavID, const std::string& userID,
                             const std::string& branchID, uint64_t qsID) override;
    void TPSerLoginSuccess(const std::string& zavID, const std::string& userID,
                           const std::string& branchID, uint64_t qsID) override;
    void TPJYSerLoginSuccess_M(int sessionType, const std::string& zavID, const std::string& userID,
                               const std::string& branchID, uint64_t qsID) override;
    void TCJYLoginSuccess(const std::string& zavID, const std::string& userID,
                          const std::string& branchID, uint64_t qsID, int sessionID) override;
    void JYSetBranchID(uint32_t branchID, int sessionType) override;
    void TCJYSetBranchID(uint32_t branchID, int sessionID) override;

    bool SelfStockDS(const SelfStockNotifyParam& param, int sessionType, bool localChanged,
                     bool forceUp, const std::string& option) override;
    bool StockDSMerge(const SelfStockNotifyParam& param, int sessionType,
                      const std::string& option) override;
    bool Update(const UpdateNotifyParam& param, int sessionType) override;
    void HQDataMaintainSubscribeStock(const std::string& code, int market) override;
    void HQDataMaintainUnSubscribeStock(const std::string& code, int market) override;
    int64_t UseMapFindYYBID(uint64_t qsID, const std::string& zjzh) override;
    platform::Array GetSecuZDT(const std::string& code, const std::string& name, int market,
                               double price) override;

    // ---- Trade-service logins -------------------------------------------------
    int64_t TPSerLogin(const std::string& function, const std::string& option,
                       const SessionCallParamRef& cb, const std::string& clusterID) override;
    void TPSerQuit() override;
    platform::Array GetTPLoginInfo() override;
    std::optional<std::string> GetToken(int sessionType) override;
    int64_t TPSer2Login(const std::string& option, const SessionCallParamRef& cb,
                        const std::string& clusterID) override;
    void TPSer2Quit() override;
    platform::Array GetTPLogin2Info() override;
    int64_t TPJYLogin(const std::string& function, const std::string& option,
                      const SessionCallParamRef& cb) override;
    // Answer operations of the login requests (the bridge's own records).
    void OnTPSerLogin(const platform::Value& answer, const platform::Value& param);
    void OnTPSer2Login(const platform::Value& answer, const platform::Value& param);

    // ---- Multi-account and newer trade sessions -----------------------------
    int64_t GetTPMultiSessionTyppe() override;
    int64_t GetSessionID_M(const std::string& sessionName) override;
    int64_t TPJYLogin_M(const std::string& prefix, const std::string& option,
                        const SessionCallParamRef& cb, const std::string& clusterID,
                        const std::string& sessionName) override;
    std::optional<std::string> GetZJZH_M2(int sessionType) override;
    std::optional<std::string> GetZJZH_M(const std::string& sessionName) override;
    void TPJYQuit_M2(int sessionType) override;
    void TPJYQuit_M(const std::string& sessionName) override;
    int64_t CallKwL_M(const std::string& name, const std::string& option,
                      const std::string& sessionName, const SessionCallParamRef& cb) override;
    int64_t CallKwLGBK_M(const std::string& name, const std::string& option,
                         const std::string& sessionName, const SessionCallParamRef& cb) override;
    int64_t GetTCMultiSessionTyppe() override;
    int64_t TCJYConnectSession(const SessionCallParamRef& cb,
                               const std::string& clusterID) override;
    int64_t TCJYCall5xHCheck(uint32_t funcID, const std::string& data, int sessionID,
                             const SessionCallParamRef& cb) override;
    int64_t TCJYCall5xHJob(uint32_t funcID, const std::string& data, int sessionID,
                           const SessionCallParamRef& cb) override;
    void TCJYSessionQuit(int sessionID) override;
    std::string GetMachineInfo(const std::string& mobile, const std::string& udid,
                               const std::string& token, const std::string& qsbs,
                               const std::string& ver, const std::string& buildVer) override;
    // Sends the login of a multi-account entry; 0 without entry.
    int64_t _TPJYLogin_M(int sessionType);
    // Fields of a multi-account session's login request and login answer.
    std::optional<std::string> GetLoginZJZH(int sessionType);
    std::optional<std::string> GetResultZJZH(int sessionType);
    std::optional<std::string> GetLoginUserID(int sessionType);
    std::optional<std::string> GetLoginPwd(int sessionType);
    std::optional<std::string> GetLogin1292(int sessionType);
    void OnTPMultiJYQQLogin(const platform::Value& answer, const platform::Value& sessionID);
    void OnTPMultiJYLogin(const platform::Value& answer, const platform::Value& sessionID);
    void OnTPMultiJYFetchCacheData(const platform::Value& answer, const platform::Value& sessionID);

    // ---- Cookie stores of the trade sessions (shared with the datasets) ----
    // The store of the session type; null when it has none. The data type
    // is not used.
    std::shared_ptr<CWtCache> GetTPJYCData(int sessionType, int dataType) override;
    // The store of the multi-account session logged in under the name; null
    // while no such session is logged in.
    std::shared_ptr<CWtCache> GetTPJYCData2(const std::string& sessionName, int dataType) override;
    // Replaces the type's store with a new empty one; a type without store
    // stays without.
    void ResetTPJYCData(int sessionType);

    // ---- Notify operations: the session of the type has queued events -----
    void OnHQNotify(const platform::Value& type);
    void OnHQ2Notify(const platform::Value& type);
    void OnKwNotify(const platform::Value& type);
    void OnJY5xHNotify(const platform::Value& type);
    void OnXY5xHNotify(const platform::Value& type);
    void OnTPJYNotify(const platform::Value& type);
    void OnTPSerNotify(const platform::Value& type);
    void OnTPSer2Notify(const platform::Value& type);
    void OnCTPNotify(const platform::Value& type);
    void OnTPMultiJYNotify(const platform::Value& type);
    void OnTCMultiJYNotify(const platform::Value& type);

    // Ends every delivery for good, as the program's teardown begins: the
    // pending requests, connection call-backs and login records are dropped
    // unanswered, events the sessions still queue are released without
    // reaching a receiver, and new requests are not sent. The screens that
    // asked are going away, and an answer must not reach one of them (or
    // the services it reads) half torn down.
    void StopDeliveries();
    bool DeliveriesStopped() const { return m_bDeliveriesStopped; }

    // ---- What tests and the later login operations read --------------------
    uint32_t JobCurIndex() const { return m_nJobCurIndex; }
    size_t PendingJobs() const { return m_dictJobCB.size(); }
    bool HasJob(uint32_t nJob) const { return m_dictJobCB.count(std::to_string(nJob)) != 0; }
    bool HasConnectCallBack(int sessionType) const {
        return m_dictConnectCB.count(std::to_string(sessionType)) != 0;
    }
    const platform::Dictionary& OEMData() const { return m_OEMDataDict; }
    bool HQSessionPushData() const { return m_bHQPushData; }
    // Connection call-backs of the sessions from 2000 (kept by their own
    // connect operation).
    void SetTCMultiConnectCallBack(int sessionID, const SessionCallParamRef& cb);

    // Texts a bridge logs when it refuses a text GBK cannot hold.
    static const char kGbkRefusedLog[];

protected:
    // Connection events of the sessions the bridge logs in itself: the
    // error text, or null when connected.
    void OnTPSerConnected(const platform::Value& text);
    void OnTPSer2Connected(const platform::Value& text);
    void OnTPMultiJYConnected(const platform::Value& text, const platform::Value& id);
    // A local data-service notice: routed by its name to the upgrade, the
    // self-stock or the quote-cache receiver.
    void DeliverLocalNotice(const std::string& name, const platform::Dictionary& answer);

private:
    struct PendingJob {
        SessionCallParamRef cb;
        int nSessionType;
    };
    struct NotifyRules;

    void OnTimer();
    void DeliverCacheNotice(const platform::Value& event);
    void DeliverQuoteNotice(const platform::Value& event);
    void ScheduleTick();
    // The common steps of a request: number it, call the facade through
    // send, keep the record; answers the facade's result.
    template <class Send>
    int64_t Request(int sessionType, const SessionCallParamRef& cb, Send send);
    // Answers the record at once when the session refused the job.
    void AnswerRefusal(const SessionCallParamRef& cb);
    // Drops the pending requests of a session type that quits, answering
    // each once.
    void EndPendingJobs(int sessionType);
    void Quit(int sessionType);
    bool ConnectFixed(int sessionType, const SessionCallParamRef& cb, const std::string& cluster);
    platform::Operation1 NotifyOperation(int sessionType) const;
    void LoginIdentity(const char* lpszSessionName, const std::string& zavID,
                       const std::string& userID, const std::string& branchID, uint64_t qsID);

    void Drain(const NotifyRules& rules, int nType, const platform::Value& arg);
    void HandleEvent(const NotifyRules& rules, int nType, const platform::Value& arg,
                     const zav::mobile::SessionEventRecord& rec);
    void HandleConnection(const NotifyRules& rules, int nType, const platform::Value& arg,
                          const zav::mobile::SessionEventRecord& rec, const std::string& text);
    void HandleAnswer(const NotifyRules& rules, const zav::mobile::SessionEventRecord& rec,
                      uint32_t nJob, const std::string& cls);
    void HandlePush(const NotifyRules& rules, zav::roved::IJob* pJob);
    // The job table entry of the number, taken out of the table; null when
    // none.
    SessionCallParamRef TakeJob(uint32_t nJob);
    SessionCallParamRef FindJob(uint32_t nJob) const;
    // A record naming one of the bridge's own answer operations; it holds
    // the bridge weakly, so a pending login never keeps the bridge alive.
    using AnswerHandler = void (SessionMgrBridge::*)(const platform::Value&,
                                                     const platform::Value&);
    SessionCallParamRef OwnRecord(AnswerHandler handler, const char* lpszName,
                                  platform::Value param = platform::Value());
    MultiAccountLogin* FindMulti(int sessionType);
    int FindMultiByName(const std::string& sessionName) const;
    // The entry's text read as an IX dataset, one field of row 1.
    std::optional<std::string> ReadLoginField(int sessionType, bool bResult, const char* lpszStruct,
                                              bool bBound, int nField, const char* lpszKey,
                                              bool bSecure);
    void CallMultiCaller(int sessionType, platform::Dictionary result);

    SessionMgr* m_pMgr;
    uint32_t m_nJobCurIndex = 0;
    std::map<std::string, PendingJob> m_dictJobCB;
    std::map<std::string, SessionCallParamRef> m_dictConnectCB;
    std::map<std::string, SessionCallParamRef> m_dictTCMultiConnectCB;
    std::optional<TradeServiceLogin> m_dictTPSerLoginCB, m_dictTPSer2LoginCB;
    std::map<int, MultiAccountLogin> m_dictTPMultiJYLoginCB;  // by session type
    platform::Dictionary m_OEMDataDict;
    UpdateNotifyParam m_updateCB;
    EngineCfgDocument m_rovedDoc;
    SelfStockNotifyParam m_selfstockCB;
    PushNotifyParam m_hqCB, m_kwCB, m_ctpCB, m_tpserCB;
    HQCacheNotifyParam m_hqcacheCB;
    bool m_bHQPushData = false;
    bool m_bTicking = false;
    bool m_bDeliveriesStopped = false;
};
