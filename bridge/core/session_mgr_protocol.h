// The operations the screens reach the server sessions through.
//
// Requests answer 1 when their session took them (the answer comes later
// to the call-back record's operation, on the main thread) and 0 when they
// were refused. Session types: 0 quote, 1 second quote, 2 named services,
// 3 and 4 5X-over-HTTP trade, 5 trade, 6 and 7 trade services, 8 CTP.
// Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session_call_param.h"
#include "value/value.h"

class SessionMgrProtocol {
public:
    virtual ~SessionMgrProtocol() = default;

    // ---- Start and configuration -----------------------------------------
    virtual bool Init(const std::string& version) = 0;
    virtual void SetOEMData(const platform::Dictionary& data) = 0;
    virtual std::optional<std::string> GetSystemCfg(const std::string& section,
                                                    const std::string& key) = 0;
    virtual std::optional<std::string> GetRovedXML() = 0;
    virtual void SetRovedXML(const std::string& xml) = 0;
    virtual platform::Value GetRovedSetJson() = 0;
    virtual uint64_t GenerateBatchID() = 0;

    // ---- Requests ------------------------------------------------------------
    virtual int64_t CallKwL(const std::string& name, const std::string& option, int sessionType,
                            const SessionCallParamRef& cb) = 0;
    virtual int64_t CallKwL(const std::string& name, const std::string& option,
                            const HQCacheReqParam& req, bool getCache, int sessionType,
                            const SessionCallParamRef& cb) = 0;
    virtual int64_t CallKwLGBK(const std::string& name, const std::string& option, int sessionType,
                               const SessionCallParamRef& cb) = 0;
    virtual int64_t LoginKwL(const std::string& name, const std::string& option, int sessionType,
                             const SessionCallParamRef& cb) = 0;
    virtual int64_t LoginKwLGBK(const std::string& name, const std::string& option, int sessionType,
                                const SessionCallParamRef& cb) = 0;
    virtual int64_t CallKwCheck(const std::string& name, const std::string& option,
                                const SessionCallParamRef& cb) = 0;
    virtual int64_t Call5xHCheck(uint32_t funcID, const std::string& data, int sessionType,
                                 const SessionCallParamRef& cb) = 0;
    virtual int64_t Call5xHJob(uint32_t funcID, const std::string& data, int sessionType,
                               const SessionCallParamRef& cb) = 0;
    virtual int64_t DownLoadFile(const std::string& localPath, const std::string& remoteFile,
                                 int sessionType, const SessionCallParamRef& cb) = 0;
    virtual int64_t UpLoadFile(const std::string& localPath, const std::string& remoteFile,
                               int cover, int sessionType, const SessionCallParamRef& cb) = 0;
    virtual int64_t CallRaw(uint32_t cmdNo, const std::string& entry, const platform::Data& data,
                            int sessionType, const SessionCallParamRef& cb) = 0;
    virtual int64_t CallRedirectJob(uint32_t reqNo, uint32_t target, uint32_t useBridge,
                                    const platform::Data& data, int sessionType,
                                    const SessionCallParamRef& cb) = 0;
    virtual int64_t CallRedirectJob(uint32_t reqNo, uint32_t target, uint32_t useBridge,
                                    const platform::Data& data, const HQCacheReqParam& req,
                                    bool getCache, int sessionType,
                                    const SessionCallParamRef& cb) = 0;
    virtual int64_t CallRedirectJob(uint32_t reqNo, uint32_t target, uint32_t useBridge,
                                    const platform::Data& data, const HQCacheReqParam& req,
                                    bool getCache, const std::string& operType, int sessionType,
                                    const SessionCallParamRef& cb) = 0;

    // ---- Quote shortcuts: plain-value requests, answers as dictionaries ------
    // Each answers the call path's job number, or 0 when nothing was sent.
    virtual int64_t GetCombHQ(const platform::Dictionary& request, uint64_t target,
                              uint64_t useBridge, int sessionType,
                              const SessionCallParamRef& cb) = 0;
    virtual int64_t GetXGSG2(uint64_t target, uint64_t useBridge, int sessionType,
                             const SessionCallParamRef& cb) = 0;
    virtual int64_t GetHQInfo(const platform::Dictionary& request, uint64_t target,
                              uint64_t useBridge, int sessionType,
                              const SessionCallParamRef& cb) = 0;
    virtual int64_t GetSymbol(const platform::Dictionary& request, uint64_t target,
                              uint64_t useBridge, int sessionType,
                              const SessionCallParamRef& cb) = 0;

    // ---- Sessions ------------------------------------------------------------
    virtual bool ConnectSession(int sessionType, const SessionCallParamRef& connectedCallBack) = 0;
    virtual bool ConnectSession(int sessionType, const SessionCallParamRef& connectedCallBack,
                                const std::string& clusterID) = 0;
    virtual void DisConnectSession(int sessionType) = 0;
    virtual void ActivationSession(int sessionType) = 0;
    virtual void HQQuit() = 0;
    virtual void HQ2Quit() = 0;
    virtual void KwQuit() = 0;
    virtual void TPJYQuit() = 0;
    virtual void CTPQuit() = 0;
    virtual void JYQuit(int sessionType) = 0;

    // ---- Receivers -------------------------------------------------------------
    virtual void SetHQNotify(const PushNotifyParam& param) = 0;
    virtual void RemoveHQNotify() = 0;
    virtual void SetKwNotify(const PushNotifyParam& param) = 0;
    virtual void RemoveKwNotify() = 0;
    virtual void SetCTPNotify(const PushNotifyParam& param) = 0;
    virtual void RemoveCTPNotify() = 0;
    virtual void SetTPSerNotify(const PushNotifyParam& param) = 0;
    virtual void RemoveTPSerNotify() = 0;
    virtual void RegHQCacheNotify(const HQCacheNotifyParam& param) = 0;
    virtual void UnregHQCacheNotify() = 0;
    virtual void SetEnableHQSessionPushData(bool enable) = 0;

    // ---- Where a session is connected -------------------------------------------
    virtual int64_t GetCurentConnectID(int sessionType) = 0;
    virtual int64_t GetGroupID(int sessionType) = 0;
    // {"ip", "port"}, or null.
    virtual platform::Value GetCurentConnectAddr(int sessionType) = 0;
    // An array of {"ip", "port"}, or null.
    virtual platform::Value GetCfgAddr(const std::string& clusterID) = 0;
    virtual std::string GetInternetIP(int sessionType) = 0;
    virtual void SetSessionPolicy(const std::string& clusterID, bool balance,
                                  const std::string& defHost) = 0;
    virtual void ZAVSetNetworkStatus(int32_t status) = 0;

    // ---- Login identities ----------------------------------------------------------
    virtual void HQSetNeedInfo(const std::string& zavID, const std::string& userID,
                               const std::string& branchID, uint64_t qsID) = 0;
    virtual void JYLoginSuccess(const std::string& zavID, const std::string& userID,
                                const std::string& branchID, uint64_t qsID, int sessionType) = 0;
    virtual void KwLoginSuccess(const std::string& zavID, const std::string& userID,
                                const std::string& branchID, uint64_t qsID) = 0;
    virtual void TPJYSerLoginSuccess(const std::string& zavID, const std::string& userID,
                                     const std::string& branchID, uint64_t qsID) = 0;
    virtual void TPSerLoginSuccess(const std::string& zavID, const std::string& userID,
                                   const std::string& branchID, uint64_t qsID) = 0;
    virtual void TPJYSerLoginSuccess_M(int sessionType, const std::string& zavID,
                                       const std::string& userID, const std::string& branchID,
                                       uint64_t qsID) = 0;
    virtual void TCJYLoginSuccess(const std::string& zavID, const std::string& userID,
                                  const std::string& branchID, uint64_t qsID, int sessionID) = 0;
    virtual void JYSetBranchID(uint32_t branchID, int sessionType) = 0;
    virtual void TCJYSetBranchID(uint32_t branchID, int sessionID) = 0;

    // ---- Data-service triggers and lookups ------------------------------------------
    virtual bool SelfStockDS(const SelfStockNotifyParam& param, int sessionType, bool localChanged,
                             bool forceUp, const std::string& option) = 0;
    virtual bool StockDSMerge(const SelfStockNotifyParam& param, int sessionType,
                              const std::string& option) = 0;
    virtual bool Update(const UpdateNotifyParam& param, int sessionType) = 0;
    virtual void HQDataMaintainSubscribeStock(const std::string& code, int market) = 0;
    virtual void HQDataMaintainUnSubscribeStock(const std::string& code, int market) = 0;
    virtual int64_t UseMapFindYYBID(uint64_t qsID, const std::string& zjzh) = 0;
    // Limit-up and limit-down prices as "%.3f" texts.
    virtual platform::Array GetSecuZDT(const std::string& code, const std::string& name, int market,
                                       double price) = 0;

    // ---- Trade-service logins (sessions 6, 7 and 5) --------------------------------
    // Start a login: the session type when its session manager took the
    // connection, 0 otherwise (and while a login table exists).
    virtual int64_t TPSerLogin(const std::string& function, const std::string& option,
                               const SessionCallParamRef& cb, const std::string& clusterID) = 0;
    virtual void TPSerQuit() = 0;
    virtual platform::Array GetTPLoginInfo() = 0;
    virtual std::optional<std::string> GetToken(int sessionType) = 0;
    virtual int64_t TPSer2Login(const std::string& option, const SessionCallParamRef& cb,
                                const std::string& clusterID) = 0;
    virtual void TPSer2Quit() = 0;
    virtual platform::Array GetTPLogin2Info() = 0;
    virtual int64_t TPJYLogin(const std::string& function, const std::string& option,
                              const SessionCallParamRef& cb) = 0;

    // ---- Multi-account trade sessions (1000 to 1999) and newer ones (2000 on) -------
    virtual int64_t GetTPMultiSessionTyppe() = 0;
    virtual int64_t GetSessionID_M(const std::string& sessionName) = 0;
    virtual int64_t TPJYLogin_M(const std::string& prefix, const std::string& option,
                                const SessionCallParamRef& cb, const std::string& clusterID,
                                const std::string& sessionName) = 0;
    virtual std::optional<std::string> GetZJZH_M2(int sessionType) = 0;
    virtual std::optional<std::string> GetZJZH_M(const std::string& sessionName) = 0;
    virtual void TPJYQuit_M2(int sessionType) = 0;
    virtual void TPJYQuit_M(const std::string& sessionName) = 0;
    virtual int64_t CallKwL_M(const std::string& name, const std::string& option,
                              const std::string& sessionName, const SessionCallParamRef& cb) = 0;
    virtual int64_t CallKwLGBK_M(const std::string& name, const std::string& option,
                                 const std::string& sessionName, const SessionCallParamRef& cb) = 0;
    virtual int64_t GetTCMultiSessionTyppe() = 0;
    virtual int64_t TCJYConnectSession(const SessionCallParamRef& cb,
                                       const std::string& clusterID) = 0;
    virtual int64_t TCJYCall5xHCheck(uint32_t funcID, const std::string& data, int sessionID,
                                     const SessionCallParamRef& cb) = 0;
    virtual int64_t TCJYCall5xHJob(uint32_t funcID, const std::string& data, int sessionID,
                                   const SessionCallParamRef& cb) = 0;
    virtual void TCJYSessionQuit(int sessionID) = 0;
    // The machine-information text trade logins put into their requests.
    virtual std::string GetMachineInfo(const std::string& mobile, const std::string& udid,
                                       const std::string& token, const std::string& qsbs,
                                       const std::string& ver, const std::string& buildVer) = 0;
};
