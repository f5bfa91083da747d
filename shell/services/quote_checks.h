// The checks that follow the quote session's connections: the user check
// "ACL.checkuser" after each connection (one-account server-session mode),
// the version check "VersionAdm2:QueryUpgradeInfo" at most every 1,800 s of
// answers, and the day's notice "NOTICE:QueryNotice", shown unless the user
// chose not to see notices today. Also the OID of the account file.
//
// The version answer's first row: "PKGFileName" (the download page),
// "TipInfo" (the prompt) and "VersionST": 3 an optional upgrade (an alert:
// "取消" closes it, "升级" opens the download page), 5 or 6 an upgrade by
// the session layer's upgrade service, any other integer that this version
// may no longer be used (the client is covered for good and the download
// page opened). An answer without rows or without a readable integer
// "VersionST" leaves the client as it is: only an explicit state blocks.
// Download pages are opened only when they are https addresses or addresses
// on the configured server.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "service_context.h"
#include "session_call_param.h"

namespace shell {

class QuoteChecks : public UpdateNotifyProtocol {
public:
    static constexpr int64_t kVersionIntervalMillis = 1800 * 1000;

    QuoteChecks(ServiceContext context, ServiceUi ui);
    ~QuoteChecks() override;

    void SendCheckUser();
    void OnRetCheckUser(const platform::Value& answer, const platform::Value& param);
    void FetchVersion();
    void OnReciveCheckVersion2(const platform::Value& answer, const platform::Value& param);
    void FetchGongGao();
    void OnReceiveGongGao(const platform::Value& answer, const platform::Value& param);

    // Whether notices may be shown today; the notice pop-up's answers.
    bool EnableGGNotify() const;
    void TGModalQuit();
    void TGModalNotNotify(bool notToday);
    // The OID of the account file into the user record.
    void loadOID();
    // The network-state page's rows: dictionaries of "text" (the label) and
    // "detail" (the value): the network type, then name and address of the
    // quote host, the trade hosts and the one-account host as found in the
    // engine configuration; nothing when there is no configuration.
    std::optional<platform::Array> GetNetState() const;

    bool OnProcess(const platform::Dictionary& answer, const platform::Value& param) override;
    bool OnUpdateDone(const platform::Dictionary& answer, const platform::Value& param) override;

    // Whether an address may be opened as a download page.
    static bool SafeDownloadAddress(const std::string& url, const std::string& serverHost);
    // The suppression record's path and today's date text in it.
    static std::string SuppressionPath();
    static std::string TodayText();

    const std::string& appstoreURL() const { return m_appstore_url; }
    bool blocked() const { return m_bBlocked; }

private:
    void StartUpgradeService();
    void OpenDownloadPage();
    SessionCallParamRef Record(void (QuoteChecks::*op)(const platform::Value&,
                                                       const platform::Value&),
                               const char* name);

    ServiceContext m_context;
    ServiceUi m_ui;
    std::optional<int64_t> m_lastFetchSucVersionTime;
    std::string m_appstore_url;
    bool m_bBlocked = false;
};

}  // namespace shell
