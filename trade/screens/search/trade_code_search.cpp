#include "trade_code_search.h"

#include <cmath>
#include <utility>

#include "custom_setting.h"
#include "files/folders.h"
#include "trade_search_records.h"
#include "ix_common.h"
#include "runloop/run_loop.h"
#include "stock_search_controller.h"
#include "search_records.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "trade_account_registry.h"
#include "trade_data.h"
#include "trade_search_view.h"
#include "zav_core_sdk_delegate.h"
#include "zxg_manager.h"

namespace trade {

// Receives the bridge's answers for a search that may be gone by then.
class TradeCodeSearch::Receiver : public platform::Object {
public:
    Receiver(std::weak_ptr<TradeCodeSearch> owner, int dictFlag)
        : m_owner(std::move(owner)), m_dictFlag(dictFlag) {}
    void OnRecive(const platform::Value& answer, const platform::Value&) {
        if (auto owner = m_owner.lock()) owner->PostAnswer(answer);
    }
    void OnHoldings(const platform::Value& answer, const platform::Value&) {
        auto owner = m_owner.lock();
        if (!owner) return;
        owner->OnHoldings(answer.IsDictionary() ? answer.Dict() : platform::Dictionary(),
                          m_dictFlag);
    }

private:
    std::weak_ptr<TradeCodeSearch> m_owner;
    int m_dictFlag;
};

namespace {

constexpr size_t kResultsWanted = 12;
constexpr char kWholeKeyTexts[][7] = {"999999", "399001"};

// The history keeps the four keys of a search result.
platform::Dictionary HistoryEntry(const platform::Dictionary& entry) {
    return platform::Dictionary{{"ZQCODE", entry["ZQCODE"]},
                                {"ZQNAME", entry["ZQNAME"]},
                                {"ZQSETCODE", entry["ZQSETCODE"]},
                                {"TARGET", entry["TARGET"]}};
}

}  // namespace

uint8_t TradeSearchMarketBits(unsigned stockType, bool futures, bool us) {
    uint8_t bits = 2;
    bits |= stockType == 3 ? uint8_t(8) : uint8_t(4 | 64);
    if (futures) bits |= 16;
    if (us) bits |= 32;
    return bits;
}

TradeCodeSearch::TradeCodeSearch(core::ZAVCoreSDKDelegate& locator, TradeAccountRegistry& registry,
                                 TradeSearchSettings settings)
    : m_locator(locator), m_registry(registry), m_settings(settings), m_history(HistoryPath()) {
    m_filteredNames.reserve(100);
}

std::string TradeCodeSearch::HistoryPath() {
    return platform::Folders::Caches() + "/home/user/tradefindhis.plist";
}

void TradeCodeSearch::Load() {
    if (sellSide()) return;
    m_history.Load();
    m_filteredNames = m_history.entries();
    m_bhisflag = !m_filteredNames.empty();
}

bool TradeCodeSearch::Background() const {
    const auto data = m_locator.GetEGetData();
    return data && data->m_bbackground();
}

void TradeCodeSearch::Reload(bool toTop) const {
    if (onReload) onReload(toTop);
}

// ---- Requests and answers ---------------------------------------------------------

void TradeCodeSearch::FetchPYJC(const std::string& text) {
    if (Background()) return;
    if (sellSide()) return Reload(true);
    if (text.empty()) return;
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (session == nullptr) return;
    const auto custom = m_locator.GetCustomSetting();
    const uint8_t bits = TradeSearchMarketBits(m_settings.stockType, custom && custom->bshowqh,
                                               custom && custom->bshowus);
    const platform::Data record = quotes::SymbolSearchRequest(text, kResultsWanted, bits);
    auto receiver = std::make_shared<Receiver>(weak_from_this(), 0);
    auto cb = std::make_shared<SessionCallParam>(
        receiver, platform::Operation2(&Receiver::OnRecive, "OnRecive:Option:"));
    if (Background()) return;
    session->CallRaw(quotes::kSymbolSearchFunction, "", record, 0, cb);
}

void TradeCodeSearch::PostAnswer(const platform::Value& answer) {
    if (Background()) return;
    const platform::Dictionary copy =
        answer.IsDictionary() ? answer.Dict() : platform::Dictionary();
    std::weak_ptr<TradeCodeSearch> weak = weak_from_this();
    platform::RunLoop::Main().Post([weak, copy] {
        if (auto self = weak.lock()) self->OnReceiveResult(copy);
    });
}

void TradeCodeSearch::OnReceiveResult(const platform::Dictionary& answer) {
    m_filteredNames.clear();
    const platform::Value& data = answer["KEY_DATA"];
    if (data.IsData())
        for (const platform::Dictionary& entry :
             quotes::ParseSymbolSearchAnswer(data.Bytes(), false)) {
            m_bhisflag = false;
            m_filteredNames.push_back(HistoryEntry(entry));
        }
    Reload(true);
}

void TradeCodeSearch::viewDidAppear2(bool force) {
    if (!force && m_bFetchedGFCX) return;
    if (!sellSide()) return;
    m_filteredNames.clear();
    const unsigned kind = m_settings.stockType;
    if (credit()) {
        if (kind == 0 || kind == 1) SendHoldings(kHoldingsFunction, kHoldingsDictFlag);
        if (kind == 0 || kind == 2) SendHoldings(kShortSellListFunction, kShortSellListFunction);
    } else if (kind == 3) {
        SendHoldings(kHongKongHoldingsFunction, kHoldingsDictFlag);
    } else {
        SendHoldings(kHoldingsFunction, kHoldingsDictFlag);
    }
}

void TradeCodeSearch::SendHoldings(uint32_t function, int dictFlag) {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    ClientInfoRef client = m_registry.GetActiveClientInfo(int32_t(m_settings.hostType));
    if (session == nullptr || !client) return;
    std::string shareholder;
    if (function == kHongKongHoldingsFunction) {
        for (const auto& gd : client->gdinfo)
            if (gd && gd->zhlb == 1) {
                shareholder = gd->gddm;
                break;
            }
        if (shareholder.empty()) return;
    }
    std::shared_ptr<IXCommon> ix = m_registry.Create5XCommon(client->sessionid);
    if (!ix) return;
    if (function == kHongKongHoldingsFunction) {
        ix->SetItemValue2(125, std::string("40"), false);
        ix->SetItemValue2(110, std::string("N"), false);
        ix->SetItemValue2(123, shareholder, false);
        ix->SetItemValue2(1207, std::string("P"), false);
    }
    ix->AddEOL();
    ix->SetEOR();
    auto receiver = std::make_shared<Receiver>(weak_from_this(), dictFlag);
    auto cb = std::make_shared<SessionCallParam>(
        receiver, platform::Operation2(&Receiver::OnHoldings, "OnGFCX:Option:"));
    session->TCJYCall5xHCheck(function, ix->GetMobIXStr().value_or(""), client->sessionid, cb);
}

void TradeCodeSearch::OnHoldings(const platform::Dictionary& answer, int dictFlag) {
    std::vector<platform::Dictionary> rows = HoldingRows(answer, dictFlag);
    if (answer["ERR_CODE"].IntegerValue() == 0) {
        for (platform::Dictionary& row : rows) m_filteredNames.push_back(std::move(row));
        Reload(true);
        m_bFetchedGFCX = true;
    }
    if (onRefreshEnded) onRefreshEnded();
}

// ---- Keys and the field -----------------------------------------------------------

void TradeCodeSearch::ShowKeyValue(const std::string& key) {
    if (onTradeActivity) onTradeActivity();
    if (std::exchange(m_startOver, false)) m_text.clear();
    bool replaces = false;
    for (const char* whole : kWholeKeyTexts) replaces = replaces || key == whole;
    m_text = replaces ? key : m_text + key;
    Reload(false);
    FetchPYJC(m_text);
}

void TradeCodeSearch::ShowHistoryIfEmpty() {
    if (!m_text.empty()) return;
    if (!sellSide()) {
        m_bhisflag = true;
        ReloadHisToTableData();
    }
    Reload(true);
}

void TradeCodeSearch::DeleteWithKeyType() {
    if (m_text.empty()) return;
    if (std::exchange(m_startOver, false))
        m_text.clear();
    else
        quotes::DropLastCharacter(m_text);
    if (m_text.empty()) return ShowHistoryIfEmpty();
    Reload(false);
    FetchPYJC(m_text);
}

void TradeCodeSearch::DidSelectKey(int code) {
    m_startOver = false;
    auto put = [this](const char* text) {
        m_text = text;
        Reload(false);
        FetchPYJC(m_text);
    };
    switch (code) {
        case 0:
        case 3:
            if (onResignFocus) onResignFocus();
            break;
        case 1:
            put("999999");
            break;
        case 2:
            put("399001");
            break;
        case 12:
            put("HSI");
            break;
        case 13:
            put("GEM");
            break;
        case 11:
            m_text.clear();
            Reload(false);
            break;
        default:
            break;
    }
}

void TradeCodeSearch::TextChanged(const std::string& text) {
    m_text = text;
    m_startOver = false;
    if (m_text.empty()) return ShowHistoryIfEmpty();
    FetchPYJC(m_text);
}

// ---- History -------------------------------------------------------------------------

void TradeCodeSearch::SaveFilter(const platform::Dictionary& entry) {
    auto& list = m_history.entries();
    const std::string code = entry["ZQCODE"].StringValue();
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)["ZQCODE"].StringValue() == code) {
            list.erase(it);
            break;
        }
    if (list.size() >= quotes::SearchHistory::kLimit) list.erase(list.begin());
    list.push_back(HistoryEntry(entry));
    m_history.Save();
}

void TradeCodeSearch::ReloadHisToTableData() {
    m_history.Load();
    m_filteredNames = m_history.entries();
}

void TradeCodeSearch::OnClearHis() {
    m_bhisflag = false;
    m_filteredNames.clear();
    m_history.entries().clear();
    m_history.Save();
    m_text.clear();
    Reload(true);
}

// ---- Rows and choices -------------------------------------------------------------

size_t TradeCodeSearch::RowCount() const {
    if (!sellSide()) return m_filteredNames.size() + (m_bhisflag ? 1 : 0);
    size_t rows = 1;
    for (const auto& entry : m_filteredNames)
        if (entry["ZQCODE"].StringValue().find(m_text) != std::string::npos) ++rows;
    return rows;
}

TradeCodeSearch::RowKind TradeCodeSearch::KindOfRow(size_t row) const {
    if (row >= RowCount()) return RowKind::kNone;
    if (sellSide()) return row == 0 ? RowKind::kSellHeader : RowKind::kHolding;
    return row < m_filteredNames.size() ? RowKind::kEntry : RowKind::kClearHistory;
}

size_t TradeCodeSearch::EntryIndexOfRow(size_t row) const {
    const RowKind kind = KindOfRow(row);
    if (kind == RowKind::kEntry) return row;
    if (kind != RowKind::kHolding) return std::string::npos;
    size_t seen = 0;
    for (size_t i = 0; i < m_filteredNames.size(); ++i) {
        if (m_filteredNames[i]["ZQCODE"].StringValue().find(m_text) == std::string::npos) continue;
        if (++seen == row) return i;
    }
    return std::string::npos;
}

platform::Array TradeCodeSearch::Chosen(const platform::Dictionary& entry) const {
    return platform::Array{platform::Value(entry)};
}

void TradeCodeSearch::SelectRow(size_t row) {
    const RowKind kind = KindOfRow(row);
    if (kind == RowKind::kClearHistory) return OnClearHis();
    if (kind != RowKind::kEntry) return;
    const platform::Dictionary entry = m_filteredNames[row];  // SaveFilter may reload the list
    SaveFilter(entry);
    if (orderdelegate)
        orderdelegate->OnSearchBuySell(m_settings.hostType, m_settings.buysellflag, Chosen(entry));
}

void TradeCodeSearch::OnSell(size_t index) {
    if (index >= m_filteredNames.size() || !orderdelegate) return;
    const platform::Dictionary entry = m_filteredNames[index];
    if (credit() && entry["DICTFLAG"].IntegerValue() != kHoldingsDictFlag)
        orderdelegate->OnSearchBuySell2(Chosen(entry));
    else
        orderdelegate->OnSearchBuySell(m_settings.hostType, m_settings.buysellflag, Chosen(entry));
}

void TradeCodeSearch::buttonJoin() {
    const bool hongKong = m_settings.stockType == 3;
    if (m_text.size() != (hongKong ? 5u : 6u)) {
        if (onAlert) onAlert(hongKong ? "请输入正确的港股代码" : "请输入6位证券代码");
        return;
    }
    if (!orderdelegate) return;
    if (m_settings.stockType == 2)
        orderdelegate->OnSearchBuySell1(m_text);
    else
        orderdelegate->OnSearchBuySellCode(m_settings.hostType, m_settings.buysellflag, m_text);
}

void TradeCodeSearch::AddToSelfSelected(size_t index) {
    const auto zxg = m_locator.GetZXGProtocol();
    if (!zxg || index >= m_filteredNames.size()) return;
    zxg->AddZXG(platform::Value(m_filteredNames[index]));
    Reload(false);
}

void TradeCodeSearch::cleandata() {
    m_text.clear();
    if (onResignFocus) onResignFocus();
    m_filteredNames.clear();
    Reload(true);
}

}  // namespace trade
