// The account of the classic trade login as the trade web pages use it:
// requests start with the classic request header (login and fund account,
// password, branch, MAC...) and go on the classic trade session.
#pragma once

#include "web_trade_account.h"

class SessionMgrProtocol;

namespace trade {

class EGetData;

class ClassicWebAccount : public WebTradeAccount, public WebTradeAccounts {
public:
    // Neither is held; both must outlive the account's calls.
    ClassicWebAccount(EGetData& data, SessionMgrProtocol* bridge)
        : m_data(data), m_bridge(bridge) {}

    // The classic header is written by the trade data object itself: its
    // requests are key=value texts that name each header pair by its key.
    bool WriteCommonFields(IXCommon&) const override { return false; }
    std::optional<std::string> RequestText(const Fields& fields) const override;
    int64_t Send(uint32_t funcId, const std::string& text,
                 const SessionCallParamRef& record) override;
    platform::Dictionary Identity() const override;
    // The classic login serves every host type but options; nothing while
    // no trade login is in place.
    WebTradeAccount* ActiveAccount(unsigned hostType) override;

private:
    EGetData& m_data;
    SessionMgrProtocol* m_bridge;
};

}  // namespace trade
