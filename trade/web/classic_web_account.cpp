// The classic login's account for the trade web pages.
#include "classic_web_account.h"

#include "session_mgr_protocol.h"
#include "trade_data_object.h"

namespace trade {

std::optional<std::string> ClassicWebAccount::RequestText(const Fields& fields) const {
    if (!m_data.clientinfos) return std::nullopt;
    // The header's own pairs are skipped among the page's fields, and each
    // value is escaped as the header's are.
    TradeFields pageFields;
    for (const auto& [fieldId, value] : fields) pageFields.Add(int(fieldId), value);
    return m_data.RequestText(0, pageFields);
}

int64_t ClassicWebAccount::Send(uint32_t funcId, const std::string& text,
                                const SessionCallParamRef& record) {
    if (m_bridge == nullptr) return 0;
    const int sessionType = m_data.clientinfos && m_data.clientinfos->m_bxyjyflag ? 4 : 3;
    return m_bridge->Call5xHCheck(funcId, text, sessionType, record);
}

platform::Dictionary ClassicWebAccount::Identity() const {
    WebIdentity identity;
    identity.customer = m_data.inputSave.accout;
    if (const std::shared_ptr<ClientInfo>& client = m_data.clientinfos) {
        for (const GdmxInfo& holder : client->gdinfos.gddms) {
            identity.shareholders.emplace_back(holder.wttype, holder.gddm);
        }
        if (!client->m_zjzh.empty()) identity.fundAccounts.push_back(client->m_zjzh);
        identity.brokerId = client->m_nQsbs;
        identity.branchCode = client->m_strdffzdm;
        identity.customerCode = client->m_strdfkhdm;
    }
    return WebIdentityMembers(identity);
}

WebTradeAccount* ClassicWebAccount::ActiveAccount(unsigned hostType) {
    if (hostType == 4 || !m_data.tradeLoginFlag || !m_data.clientinfos) return nullptr;
    return this;
}

}  // namespace trade
