#include "price_reminders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ix_common.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "object/object.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "user_info.h"
#include "value/saturated.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace quotes {

namespace {

constexpr uint64_t kFieldUser = kAlertFieldUser, kFieldCode = kAlertFieldCode,
                   kFieldRise = kAlertFieldRise, kFieldFall = kAlertFieldFall,
                   kFieldGain = kAlertFieldGain, kFieldLoss = kAlertFieldLoss,
                   kFieldId = kAlertFieldId;
constexpr uint64_t kFieldLimit = kAlertFieldLimit;

std::optional<std::string> AlertRequest(const char* structName, uint64_t field,
                                        const std::string& value) {
    return AlertDataset(structName, {{field, value}});
}

// The rows of an alert list answer ("5103") that name the code, in the
// answer's order: each one's id and its four thresholds as sent. None from
// an answer whose return number is not 0.
std::vector<CodeAlertSettings> CodeAlertRows(const std::string& keyData, const std::string& code) {
    std::vector<CodeAlertSettings> rows;
    IXCommon ix;
    ix.ReadInitIXStr("5103", keyData);
    if (ix.GetReturnNo() != 0 || !ix.MoveToFirst()) return rows;
    auto field = [&ix](uint64_t id) {
        return ix.GetItemValue2(id, false, IXTextEncoding::kUtf8, kFieldLimit).value_or("");
    };
    do {
        if (field(kFieldCode) != code) continue;
        CodeAlertSettings row;
        row.id = field(kFieldId);
        const uint64_t ids[4] = {kFieldRise, kFieldFall, kFieldGain, kFieldLoss};
        for (size_t k = 0; k < 4; ++k) row.thresholds[k] = field(ids[k]);
        rows.push_back(std::move(row));
    } while (ix.MoveNext());
    return rows;
}

}  // namespace

std::optional<std::string> AlertDataset(const char* structName,
                                        const std::vector<std::pair<uint64_t, std::string>>& row) {
    IXCommon ix;
    if (!ix.WriteInit(structName, 2048)) return std::nullopt;
    for (const auto& [field, value] : row) ix.SetItemValue2(field, value, false);
    if (!ix.AddEOL() || !ix.SetEOR()) return std::nullopt;
    return ix.GetIXStr(IXTextEncoding::kUtf8);
}

std::optional<std::string> SubscriptionChangeBody(const std::string& code,
                                                  const std::string& setcode,
                                                  const std::string& name, int subscribe,
                                                  int unsubscribe) {
    platform::Dictionary item;
    item.Set("r_account", "");
    item.Set("stock_code", code);
    item.Set("set_code", setcode);
    item.Set("stock_name", name);
    item.Set("sub_flag", std::to_string(subscribe));
    item.Set("unsub_flag", std::to_string(unsubscribe));
    return platform::WriteJson(platform::Value(platform::Array{platform::Value(item)}));
}

std::optional<std::string> SubscriptionListBody() {
    platform::Dictionary item;
    item.Set("r_account", "");
    item.Set("flag", "-1");
    return platform::WriteJson(platform::Value(platform::Array{platform::Value(item)}));
}

std::optional<std::string> SubscriptionCancelBody(const std::string& code, int32_t setcode,
                                                  const std::string& name) {
    platform::Dictionary item;
    item.Set("r_account", "");
    item.Set("stock_code", code);
    item.Set("set_code", platform::Value(int(setcode)));
    item.Set("stock_name", name);
    item.Set("sub_flag", "0");
    item.Set("unsub_flag", "3");
    return platform::WriteJson(platform::Value(platform::Array{platform::Value(item)}));
}

platform::Array SubscriptionRows(const std::string& keyData, bool* unreadable) {
    if (unreadable) *unreadable = false;
    if (keyData.empty()) return {};
    const auto json = platform::ReadJson(keyData);
    if (!json || !json->IsDictionary()) {
        if (unreadable) *unreadable = true;
        return {};
    }
    const platform::Array& rows = json->Dict()["Content"].Elements();
    if (rows.size() < 2) return {};
    return platform::Array(rows.begin() + 1, rows.end());
}

std::vector<std::string> SubscribedCodes(const platform::Array& rows) {
    std::vector<std::string> codes;
    for (const platform::Value& row : rows)
        if (row.IsArray() && row.Elements().size() >= 4)
            codes.push_back(row.Elements()[1].StringValue());
    return codes;
}

int SubscriptionFlag(std::string_view text) {
    // The server's number is not trusted to fit: converting one beyond an
    // int would be undefined.
    const double flag = platform::TextDoubleValue(text);
    return flag > -2147483649.0 && flag < 2147483648.0 ? int(flag) : 0;
}

std::optional<int> SubscriptionFlagOf(const platform::Array& rows, const std::string& code) {
    for (const platform::Value& value : rows) {
        const platform::Array& row = value.Elements();
        if (row.size() < 5 || row[1].StringValue() != code) continue;
        return SubscriptionFlag(row[4].StringValue());
    }
    return std::nullopt;
}

CodeAlerts ReadCodeAlerts(const std::string& keyData, const std::string& code) {
    CodeAlerts out;
    for (const CodeAlertSettings& row : CodeAlertRows(keyData, code)) {
        out.ids.push_back(row.id);
        // Thresholds of "0" are off: a sum within 0.00001 of 0 is no
        // reminder.
        float sum = 0;
        for (const std::string& threshold : row.thresholds)
            sum += float(platform::TextDoubleValue(threshold));
        if (!(double(sum) > -0.00001 && double(sum) < 0.00001)) out.reminder = true;
    }
    return out;
}

bool AlertThresholdSet(const std::string& text) {
    return std::fabs(platform::TextDoubleValue(text)) >= 0.00001;
}

std::optional<CodeAlertSettings> ReadCodeAlertSettings(const std::string& keyData,
                                                       const std::string& code) {
    std::vector<CodeAlertSettings> rows = CodeAlertRows(keyData, code);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::optional<AlertQuoteTexts> ReadAlertQuote(const platform::Value& keyData, int decimals) {
    const platform::Array& rows = keyData.Elements();
    if (rows.size() < 2 || rows[1].Elements().size() < 5) return std::nullopt;
    const platform::Array& row = rows[1].Elements();
    const double close = row[3].DoubleValue(), now = row[4].DoubleValue();
    AlertQuoteTexts out{"--", "--"};
    char text[64];
    if (std::isfinite(now)) {
        std::snprintf(text, sizeof text, decimals == 3 ? "%.3f" : "%.2f", now);
        out.price = text;
    }
    // The close is compared as it is: a server's number beyond an integer
    // type's range cannot be converted to one.
    if (std::isfinite(now) && std::isfinite(close) && close >= 1) {
        const double change = (now - close) / close * 100;
        if (std::isfinite(change)) {
            std::snprintf(text, sizeof text, "%.2f%%", change);
            out.change = text;
        }
    }
    return out;
}

// Hands the bridge's answers to the reminders while they live.
class PriceReminders::Receiver : public platform::Object {
public:
    explicit Receiver(PriceReminders* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }
    void OnGetRemindData(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetRemindData(a.Dict());
    }
    void OnGetInitNofiticationData(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetInitNofiticationData(a.Dict());
    }
    void OnSetRemind(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnSetRemind(a.Dict());
    }
    // The deletions' answers change nothing.
    void OnGetClearResult(const platform::Value&, const platform::Value&) {}

private:
    PriceReminders* m_owner;
};

PriceReminders::PriceReminders(core::ZAVCoreSDKDelegate& locator, std::string code, int32_t setcode,
                               std::string name)
    : m_locator(locator),
      m_code(std::move(code)),
      m_setcode(setcode),
      m_name(std::move(name)),
      m_receiver(std::make_shared<Receiver>(this)) {
    m_remindArray.reserve(5);
}

PriceReminders::~PriceReminders() { m_receiver->Forget(); }

bool PriceReminders::HasReminder() const {
    return std::find(m_remindArray.begin(), m_remindArray.end(), m_code) != m_remindArray.end();
}

void PriceReminders::Remember(const std::string& code) {
    if (std::find(m_remindArray.begin(), m_remindArray.end(), code) == m_remindArray.end())
        m_remindArray.push_back(code);
}

void PriceReminders::ShowError(const platform::Dictionary& answer) const {
    const std::string info = answer["ERR_INFO"].StringValue();
    m_locator.ShowStatusBarNotification(core::ZavUtil::F(info).value_or(info));
}

void PriceReminders::getRemindStatus() {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    const auto body = SubscriptionListBody();
    if (session == nullptr || !body) return;
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&Receiver::OnGetRemindData, "OnGetRemindData:Option:"));
    session->CallKwL(kSubscriptionListService, *body, m_locator.getSessionType(), cb);
}

void PriceReminders::getDJDLData() {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (session == nullptr) return;
    const auto user = m_locator.GetZavUserInfo();
    const auto body = AlertRequest("5102", kFieldUser, user ? user->m_zavid : std::string());
    if (!body) return;
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&Receiver::OnGetInitNofiticationData,
                                         "OnGetInitNofiticationData:Option:"));
    session->CallKwL(kAlertListService, *body, m_locator.getSessionType(), cb);
}

void PriceReminders::OnGetRemindData(const platform::Dictionary& answer) {
    m_remindArray.clear();
    if (answer["ERR_CODE"].IntValue() != 0) {
        ShowError(answer);
    } else {
        bool unreadable = false;
        const platform::Array rows =
            SubscriptionRows(answer["KEY_DATA"].StringValue(), &unreadable);
        if (unreadable) platform::SystemLog("json parse failed \r\n");
        for (const std::string& code : SubscribedCodes(rows)) Remember(code);
    }
    getDJDLData();
    Reload();
}

void PriceReminders::OnGetInitNofiticationData(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() == 0) {
        const std::string text = answer["KEY_DATA"].StringValue();
        platform::SystemLog("retData: " + text);
        CodeAlerts alerts = ReadCodeAlerts(text, m_code);
        m_idArray = std::move(alerts.ids);
        if (alerts.reminder) Remember(m_code);
    }
    Reload();
}

void PriceReminders::setRemind(const std::string& code, int32_t setcode) {
    if (std::find(m_remindArray.begin(), m_remindArray.end(), code) == m_remindArray.end()) {
        if (openSettings) openSettings(code, m_name, setcode);
        return;
    }
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    const auto body = SubscriptionCancelBody(code, m_setcode, m_name);
    if (session == nullptr || !body) return;
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&Receiver::OnSetRemind, "OnSetRemind:Option:"));
    // The message server takes this request's names in GBK.
    session->CallKwLGBK(kSubscriptionService, *body, m_locator.getSessionType(), cb);
    clearOldData();
}

void PriceReminders::clearOldData() {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (session == nullptr) return;
    for (const std::string& id : m_idArray) {
        const auto body = AlertRequest("5106", kFieldId, id);
        if (!body) continue;
        auto cb = std::make_shared<SessionCallParam>(
            m_receiver,
            platform::Operation2(&Receiver::OnGetClearResult, "OnGetClearResult:Option:"));
        session->CallKwL(kAlertDeleteService, *body, m_locator.getSessionType(), cb);
    }
}

void PriceReminders::OnSetRemind(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        ShowError(answer);
    } else if (const std::string text = answer["KEY_DATA"].StringValue(); !text.empty()) {
        const auto json = platform::ReadJson(text);
        if (!json || !json->IsDictionary()) platform::SystemLog("json parse failed \r\n");
    }
    getRemindStatus();
}

int32_t AlertMarketCode(const std::string& text) {
    return platform::SaturatedWhole<int32_t>(platform::TextDoubleValue(text));
}

}  // namespace quotes
