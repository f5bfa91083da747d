// A stand-in for the session bridge in the screens' tests.
//
// It numbers requests as the bridge does, records every call (operation name
// and its main arguments), keeps the call-back records and receivers, and
// lets the test deliver what a server would: an answer to a pending
// request, a connection event, a push. Requests answer Accept() (1 unless
// set otherwise); nothing is sent anywhere.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "session_mgr_protocol.h"

class FakeSessionMgr : public SessionMgrProtocol {
public:
    struct Call {
        std::string op;
        int sessionType = -1;
        std::string name;  // function name, remote file, request number
        std::string body;  // texts and bytes as given
        std::string cacheOptions;
        uint32_t jobNumber = 0;  // 0 for calls that are no requests
    };

    // ---- What the test drives -------------------------------------------
    void SetAccept(int64_t result) { m_nAccept = result; }
    // What GetInternetIP answers.
    void SetInternetIP(std::string ip) { m_internetIP = std::move(ip); }
    const std::vector<Call>& Calls() const { return m_calls; }
    // The request numbers still waiting for an answer.
    std::vector<uint32_t> Pending() const;
    // Answers the pending request (the record is then dropped); false when
    // none waits under the number.
    bool Answer(uint32_t jobNumber, const platform::Dictionary& answer);
    // Calls the session's connection call-back: null text when connected.
    bool Connection(int sessionType, const platform::Value& text);
    // Hands a push to the receiver of the session (0, 2, 6 or 8).
    bool Push(int sessionType, const platform::Dictionary& push);
    bool Connected(int sessionType) const { return m_connect.count(sessionType) != 0; }
    // The receiver of cached-quote notices registered last (empty when none).
    const HQCacheNotifyParam& CacheNotifyReceiver() const { return m_hqcache; }

    // ---- SessionMgrProtocol ----------------------------------------------
    bool Init(const std::string& version) override;
    void SetOEMData(const platform::Dictionary& data) override { m_oem = data; }
    std::optional<std::string> GetSystemCfg(const std::string& section,
                                            const std::string& key) override;
    std::optional<std::string> GetRovedXML() override { return m_rovedXml; }
    void SetRovedXML(const std::string& xml) override { m_rovedXml = xml; }
    platform::Value GetRovedSetJson() override { return m_rovedSet; }
    uint64_t GenerateBatchID() override { return ++m_nBatch; }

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

    // The quote shortcuts record the packed request (name: the request
    // number) and parse the bytes of the answer a test gives, as the bridge
    // does.
    int64_t GetCombHQ(const platform::Dictionary& request, uint64_t target, uint64_t useBridge,
                      int sessionType, const SessionCallParamRef& cb) override;
    int64_t GetXGSG2(uint64_t target, uint64_t useBridge, int sessionType,
                     const SessionCallParamRef& cb) override;
    int64_t GetHQInfo(const platform::Dictionary& request, uint64_t target, uint64_t useBridge,
                      int sessionType, const SessionCallParamRef& cb) override;
    int64_t GetSymbol(const platform::Dictionary& request, uint64_t target, uint64_t useBridge,
                      int sessionType, const SessionCallParamRef& cb) override;

    bool ConnectSession(int sessionType, const SessionCallParamRef& cb) override;
    bool ConnectSession(int sessionType, const SessionCallParamRef& cb,
                        const std::string& clusterID) override;
    void DisConnectSession(int sessionType) override { Record("DisConnectSession", sessionType); }
    void ActivationSession(int sessionType) override { Record("ActivationSession", sessionType); }
    void HQQuit() override { Quit(0); }
    void HQ2Quit() override { Quit(1); }
    void KwQuit() override { Quit(2); }
    void TPJYQuit() override { Quit(5); }
    void CTPQuit() override { Quit(8); }
    void JYQuit(int sessionType) override {
        if (sessionType == 3 || sessionType == 4) Quit(sessionType);
    }

    void SetHQNotify(const PushNotifyParam& param) override { m_push[0] = param; }
    void RemoveHQNotify() override { m_push.erase(0); }
    void SetKwNotify(const PushNotifyParam& param) override { m_push[2] = param; }
    void RemoveKwNotify() override { m_push.erase(2); }
    void SetCTPNotify(const PushNotifyParam& param) override { m_push[8] = param; }
    void RemoveCTPNotify() override { m_push.erase(8); }
    void SetTPSerNotify(const PushNotifyParam& param) override { m_push[6] = param; }
    void RemoveTPSerNotify() override { m_push.erase(6); }
    void RegHQCacheNotify(const HQCacheNotifyParam& param) override { m_hqcache = param; }
    void UnregHQCacheNotify() override { m_hqcache = HQCacheNotifyParam(); }
    void SetEnableHQSessionPushData(bool enable) override { m_bPushData = enable; }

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

    // Logins: recorded; login requests answer as requests do, their record
    // kept for Answer(). Multi-account sessions are numbered from 1000.
    int64_t TPSerLogin(const std::string& function, const std::string& option,
                       const SessionCallParamRef& cb, const std::string& clusterID) override;
    void TPSerQuit() override { Quit(6); }
    platform::Array GetTPLoginInfo() override { return platform::Array(6, platform::Value("")); }
    std::optional<std::string> GetToken(int sessionType) override;
    int64_t TPSer2Login(const std::string& option, const SessionCallParamRef& cb,
                        const std::string& clusterID) override;
    void TPSer2Quit() override { Quit(7); }
    platform::Array GetTPLogin2Info() override;
    int64_t TPJYLogin(const std::string& function, const std::string& option,
                      const SessionCallParamRef& cb) override;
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
    // The token the fake answers for session 6 or 7.
    std::map<int, std::string> m_tokens;
    // Multi-account sessions by number: their names and fund accounts.
    std::map<int, std::string> m_multiNames, m_multiZJZH;
    std::map<int, bool> m_tcOpen;

    // What the test may set before the screen asks.
    std::map<std::string, std::string> m_systemCfg;  // "section/key" -> value
    std::optional<std::string> m_rovedXml;
    // The cluster and host a session is on; one not listed is on cluster 1,
    // host 1 while connected.
    std::map<int, std::pair<int64_t, int64_t>> m_hostOf;
    platform::Value m_rovedSet;
    std::string m_internetIP;
    int64_t m_nBranchID = -1;
    platform::Array m_zdt{platform::Value("0.000"), platform::Value("0.000")};

private:
    int64_t Request(Call call, const SessionCallParamRef& cb);
    void Record(const std::string& op, int sessionType, const std::string& name = std::string(),
                const std::string& body = std::string());
    void Quit(int sessionType);

    int64_t m_nAccept = 1;
    uint32_t m_nJob = 0;
    uint64_t m_nBatch = 0;
    std::vector<Call> m_calls;
    std::map<uint32_t, SessionCallParamRef> m_jobs;
    std::map<int, SessionCallParamRef> m_connect;
    std::map<int, PushNotifyParam> m_push;
    HQCacheNotifyParam m_hqcache;
    SelfStockNotifyParam m_selfstock;
    UpdateNotifyParam m_update;
    platform::Dictionary m_oem;
    bool m_bPushData = false;
};
