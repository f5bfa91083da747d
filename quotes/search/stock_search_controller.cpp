#include "stock_search_controller.h"

#include <utility>

#include "credit_sell_lists.h"
#include "custom_setting.h"
#include "parse_recv.h"
#include "runloop/run_loop.h"
#include "search_records.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "trade_data.h"
#include "trade_data_object.h"
#include "zav_core_sdk_delegate.h"
#include "zxg_manager.h"

namespace quotes {

// Receives the bridge's answers for a controller that may be gone by then,
// and moves them to the main thread before they touch the lists.
class StockSearchController::Receiver : public platform::Object {
public:
    Receiver(std::weak_ptr<StockSearchController> owner, bool futures)
        : m_owner(std::move(owner)), m_futures(futures) {}
    void OnRecive(const platform::Value& answer, const platform::Value&) {
        if (auto owner = m_owner.lock()) owner->PostAnswer(m_futures, answer);
    }

private:
    std::weak_ptr<StockSearchController> m_owner;
    bool m_futures;
};

void DropLastCharacter(std::string& text) {
    size_t at = text.size();
    while (at > 0) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) break;
    }
    text.resize(at);
}

std::shared_ptr<StockSearchController> StockSearchController::Create(
    core::ZAVCoreSDKDelegate& locator) {
    return std::make_shared<StockSearchController>(locator);
}

std::shared_ptr<StockSearchController> StockSearchController::CreateForTrade(
    core::ZAVCoreSDKDelegate& locator, int tag, bool sell,
    std::shared_ptr<trade::EGetData> tradeData) {
    auto controller = std::make_shared<StockSearchController>(locator);
    controller->m_bbuysellflag = true;
    controller->m_bsellflag = sell;
    controller->m_ntag = tag;
    controller->m_tradeData = std::move(tradeData);
    std::weak_ptr<StockSearchController> weak = controller;
    controller->m_queries = std::make_unique<CreditSellQueries>(
        controller->m_tradeData, [weak](int query, const trade::ParseRecv& parser) {
            if (auto self = weak.lock()) self->OnReceiveData(query, parser);
        });
    return controller;
}

StockSearchController::StockSearchController(core::ZAVCoreSDKDelegate& locator)
    : m_locator(locator), m_history(SearchHistory::DefaultPath()) {
    m_filteredNames.reserve(100);
    m_rqmcptcxarr.reserve(100);
}

StockSearchController::~StockSearchController() = default;

void StockSearchController::LoadHistory() {
    m_history.Load();
    m_filteredNames.insert(m_filteredNames.end(), m_history.entries().begin(),
                           m_history.entries().end());
    m_bhisflag = true;
}

bool StockSearchController::Background() const {
    const auto data = m_locator.GetEGetData();
    return data && data->m_bbackground();
}

bool StockSearchController::GgqsFlag() const {
    const auto settings = m_locator.GetCustomSetting();
    return settings && settings->m_nggqsflag == 1;
}

void StockSearchController::Reload(bool toTop) const {
    if (onReload) onReload(toTop);
}

// ---- Requests and answers ---------------------------------------------------

void StockSearchController::FetchPYJC(const std::string& text) {
    if (Background()) return;
    if (CreditSellState()) {
        // No search here: the typed text filters the holdings.
        ProcessXyRqTitle();
        Reload(true);
        return;
    }
    if (text.empty()) return;
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (session == nullptr) return;
    const auto settings = m_locator.GetCustomSetting();
    const uint8_t flags = settings ? SearchMarketFlags(settings->m_nggqsflag, settings->nStyle)
                                   : SearchMarketFlags(0, 0);
    const platform::Data record = SymbolSearchRequest(text, SearchResultCount(), flags);
    auto receiver = std::make_shared<Receiver>(weak_from_this(), false);
    auto cb = std::make_shared<SessionCallParam>(
        receiver, platform::Operation2(&Receiver::OnRecive, "OnRecive:Option:"));
    if (Background()) return;
    session->CallRaw(kSymbolSearchFunction, "", record, 0, cb);
}

void StockSearchController::FetchJysCfg(int domain) {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (session == nullptr || m_locator.IsBackGround()) return;
    const platform::Data record =
        FuturesListRequest(uint16_t(domain), SearchResultCount(), GgqsFlag());
    auto receiver = std::make_shared<Receiver>(weak_from_this(), true);
    auto cb = std::make_shared<SessionCallParam>(
        receiver, platform::Operation2(&Receiver::OnRecive, "OnRecive1:Option:"));
    session->CallRedirectJob(kRankingJob, 1, 0, record, 0, cb);
}

void StockSearchController::PostAnswer(bool futures, const platform::Value& answer) {
    if (!futures && Background()) return;
    const platform::Dictionary copy =
        answer.IsDictionary() ? answer.Dict() : platform::Dictionary();
    std::weak_ptr<StockSearchController> weak = weak_from_this();
    platform::RunLoop::Main().Post([weak, copy, futures] {
        auto self = weak.lock();
        if (!self) return;
        if (futures)
            self->OnReceiveResult1(copy);
        else
            self->OnReceiveResult(copy);
    });
}

void StockSearchController::OnReceiveResult(const platform::Dictionary& answer) {
    m_filteredNames.clear();
    if (answer["ERR_CODE"].IntegerValue() != 0) return Reload(false);
    const platform::Value& data = answer["KEY_DATA"];
    if (data.IsData())
        for (platform::Dictionary& entry : ParseSymbolSearchAnswer(data.Bytes(), GgqsFlag())) {
            m_bhisflag = false;
            m_filteredNames.push_back(std::move(entry));
        }
    Reload(true);
}

void StockSearchController::OnReceiveResult1(const platform::Dictionary& answer) {
    m_filteredNames.clear();
    if (answer["ERR_CODE"].IntegerValue() != 0 || answer.Empty()) return Reload(false);
    const platform::Value& data = answer["KEY_DATA"];
    if (data.IsData())
        for (platform::Dictionary& entry : ParseFuturesListAnswer(data.Bytes(), GgqsFlag())) {
            m_bhisflag = false;
            m_filteredNames.push_back(std::move(entry));
        }
    Reload(true);
}

// ---- Keys ---------------------------------------------------------------------

void StockSearchController::TradeActivity() {
    if (!m_bbuysellflag) return;
    if (m_tradeData && m_tradeData->clientinfos) m_tradeData->clientinfos->jyhasoper();
    if (onTradeActivity) onTradeActivity();
}

void StockSearchController::ShowKeyValue(const std::string& key, int) {
    TradeActivity();
    if (std::exchange(m_startOver, false)) m_text.clear();
    if (key == "999999" || key == "399001" || key == "600" || key == "000" || key == "300")
        m_text = key;
    else
        m_text += key;
    if (m_text == kProjectModeCode) {
        if (vcdelegate) vcdelegate(platform::Dictionary{{"MSGTYPE", "PROJECTMODE"}});
        m_text.clear();
        Reload(false);
        return;
    }
    Reload(false);
    FetchPYJC(m_text);
}

void StockSearchController::DeleteWithKeyType(int) {
    if (m_text.empty()) return;
    if (std::exchange(m_startOver, false))
        m_text.clear();
    else
        DropLastCharacter(m_text);
    Reload(false);
    if (!m_text.empty()) {
        FetchPYJC(m_text);
    } else if (CreditSellState()) {
        ProcessXyRqTitle();
        Reload(true);
    }
}

void StockSearchController::DidSelectKey(int code) {
    m_startOver = false;
    auto menuKey = [this](const char* key) {
        m_text.clear();
        ShowKeyValue(key, 1);
    };
    auto menuList = [this](int domain) {
        m_text.clear();
        Reload(false);
        FetchJysCfg(domain);
    };
    switch (code) {
        case 0:
        case 3:
            if (onResignFocus) onResignFocus();
            break;
        case 1:
            menuKey("999999");
            break;
        case 2:
            menuKey("399001");
            break;
        case 4:
            menuKey("IF300");
            break;
        case 12:
            menuKey("HSI");
            break;
        case 13:
            menuKey("GEM");
            break;
        case 5:
            menuList(47);
            break;
        case 6:
            menuList(30);
            break;
        case 7:
            menuList(29);
            break;
        case 8:
            menuList(28);
            break;
        case 14:
            menuList(60);
            break;
        case 11:
            m_text.clear();
            Reload(false);
            break;
        default:
            break;
    }
}

void StockSearchController::OnSpeekInput(const std::string& text) {
    m_text.clear();
    if (onResignFocus) onResignFocus();
    ShowKeyValue(text, 0);
}

// ---- History -------------------------------------------------------------------

void StockSearchController::SaveFilter(const platform::Dictionary& entry) {
    auto& list = m_history.entries();
    const std::string code = entry["ZQCODE"].StringValue();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)["ZQCODE"].StringValue() != code) continue;
        if ((*it)["ZQSETCODE"].IntegerValue() != -1) return;
        list.erase(it);
        break;
    }
    if (list.size() >= SearchHistory::kLimit) list.erase(list.begin());
    if (entry["ZQSETCODE"].IntegerValue() != -1) {
        list.push_back(entry);
        m_history.Save();
    } else {
        AskLevel2(entry);
    }
}

void StockSearchController::OnClearHis() {
    m_filteredNames.clear();
    m_history.entries().clear();
    m_history.Save();
    m_text.clear();
    Reload(true);
}

void StockSearchController::AskLevel2(const platform::Dictionary& param) {
    const platform::Value service = m_locator.CenterobjectForKey(kLevel2ServiceKey);
    auto lookup = std::dynamic_pointer_cast<Level2QuoteLookup>(service.ObjectRef());
    if (!lookup) return;
    std::weak_ptr<StockSearchController> weak = weak_from_this();
    lookup->FetchHqInfo(
        -1, param["ZQCODE"].StringValue(), 0,
        [weak](const platform::Dictionary& answer, const platform::Value& p) {
            auto self = weak.lock();
            return self && self->OnHQMmpRecive(answer, p);
        },
        platform::Value(param));
}

bool StockSearchController::OnHQMmpRecive(const platform::Dictionary& answer,
                                          const platform::Value& param) {
    if (answer.Size() < 8) return false;
    platform::Dictionary entry = param.IsDictionary() ? param.Dict() : platform::Dictionary();
    entry.Set("ZQSETCODE", std::to_string(answer["SETCODE"].IntegerValue()));
    std::weak_ptr<StockSearchController> weak = weak_from_this();
    platform::RunLoop::Main().Post([weak, entry] {
        if (auto self = weak.lock()) self->OnReceiveHqMMp(entry);
    });
    return true;
}

void StockSearchController::OnReceiveHqMMp(platform::Dictionary entry) {
    if (entry["POPFLAG"].IntegerValue() != 1) {
        m_history.entries().push_back(std::move(entry));
        m_history.Save();
        return;
    }
    SendGgView(std::move(entry));
}

void StockSearchController::SendGgView(platform::Dictionary entry) {
    entry.Set("POPSEARCHFLAG", "1");
    if (!vcdelegate) return;
    vcdelegate(platform::Dictionary{{"MSGTYPE", "GGVIEW"},
                                    {"PARAM0", platform::Array{platform::Value(std::move(entry))}},
                                    {"PARAM1", 0}});
}

// ---- Rows ------------------------------------------------------------------------

size_t StockSearchController::RowCount() const {
    if (CreditSellState()) return CreditRows().size() + 1;
    const size_t n = m_filteredNames.size();
    if (m_bhisflag) return n == 0 ? 0 : n + 2;
    return n;
}

StockSearchController::RowKind StockSearchController::KindOfRow(size_t row) const {
    const size_t rows = RowCount();
    if (row >= rows) return RowKind::kNone;
    if (CreditSellState()) return row == 0 ? RowKind::kCreditTitle : RowKind::kEntry;
    if (m_bhisflag) {
        if (row == 0) return RowKind::kHistoryTitle;
        if (row == rows - 1) return RowKind::kClearHistory;
    }
    return RowKind::kEntry;
}

const platform::Dictionary* StockSearchController::EntryOfRow(size_t row) const {
    if (KindOfRow(row) != RowKind::kEntry) return nullptr;
    if (CreditSellState()) {
        const auto rows = CreditRows();
        return row - 1 < rows.size() ? rows[row - 1] : nullptr;
    }
    const size_t index = m_bhisflag ? row - 1 : row;
    return index < m_filteredNames.size() ? &m_filteredNames[index] : nullptr;
}

void StockSearchController::SelectRow(size_t row) {
    if (CreditSellState()) return ChooseCredit(row);
    const platform::Dictionary* found = EntryOfRow(row);
    if (m_bbuysellflag) {
        platform::Array chosen;
        if (found) {
            const platform::Dictionary entry = *found;
            SaveFilter(entry);
            chosen.emplace_back(entry);
        }
        if (auto delegate = m_bsdelegate.lock()) delegate->OnSearchBuySell(m_ntag, chosen);
        return;
    }
    if (!vcdelegate || !found) return;
    const platform::Dictionary entry = *found;  // SaveFilter may change the lists
    SaveFilter(entry);
    if (entry["ZQSETCODE"].IntegerValue() != -1) {
        SendGgView(entry);
        return;
    }
    platform::Dictionary param = entry;
    param.Set("POPFLAG", "1");
    AskLevel2(param);
}

std::optional<platform::Dictionary> StockSearchController::PreviewRow(size_t row) {
    const platform::Dictionary* found = EntryOfRow(row);
    if (!found) return std::nullopt;
    platform::Dictionary entry = *found;
    if (!m_bbuysellflag) SaveFilter(entry);
    return entry;
}

void StockSearchController::cleandata() {
    m_text.clear();
    if (onResignFocus) onResignFocus();
    m_filteredNames.clear();
    Reload(true);
}

void StockSearchController::OnSpeekInput1() {
    if (!vcdelegate) return;
    if (onResignFocus) onResignFocus();
    vcdelegate(platform::Dictionary{{"MSGTYPE", "SPEAKINPUT"}});
}

// ---- Self-selected list ---------------------------------------------------------------

void StockSearchController::AddToSelfSelected(int tag) {
    const auto zxg = m_locator.GetZXGProtocol();
    if (!zxg) return;
    const int64_t t = int64_t(tag) - 20001;
    const int64_t n = int64_t(m_filteredNames.size());
    const platform::Dictionary* entry = nullptr;
    if (m_bhisflag) {
        // The title row (t = 0) holds no entry; row r shows entry r − 1.
        if (t >= 1 && t <= n) entry = &m_filteredNames[size_t(t - 1)];
    } else if (t >= 0 && t < n) {
        entry = &m_filteredNames[size_t(t)];
    }
    if (entry == nullptr) return;
    zxg->AddZXG(platform::Value(*entry));
    Reload(false);
}

void StockSearchController::RemoveFromSelfSelected(int tag) {
    const auto zxg = m_locator.GetZXGProtocol();
    const int64_t t = int64_t(tag) - 20001;
    if (!zxg || t < 0 || t >= int64_t(m_filteredNames.size())) return;
    zxg->DelZXG(platform::Value(m_filteredNames[size_t(t)]));
    Reload(false);
}

// ---- Trade mode: the credit-sell lists --------------------------------------------------

bool StockSearchController::CreditSellState() const {
    return m_bbuysellflag && m_bsellflag && m_tradeData && m_tradeData->tradeLoginFlag &&
           m_tradeData->clientinfos && m_tradeData->clientinfos->m_bxyjyflag;
}

void StockSearchController::viewWillAppear() {
    m_brqptflag = false;
    viewWillAppear2(true);
    Reload(false);
}

void StockSearchController::viewWillAppear2(bool shortSell) {
    if (!CreditSellState() || m_brqptflag == shortSell) return;
    if (shortSell)
        ProcessXyRqTitle2();
    else
        ProcessXyRqTitle();
    // Both lists come anew from the trade servers; until they answer, the
    // rows show nothing of an earlier account or of the search history.
    m_filteredNames.clear();
    m_rqmcptcxarr.clear();
    m_bhisflag = false;
    if (m_queries) m_queries->Send(shortSell);
}

void StockSearchController::ProcessXyRqTitle() {
    if (!m_brqptflag) return;
    m_brqptflag = false;
    m_placeholder = "请输入股票代码/首字母";
    Reload(false);
}

void StockSearchController::ProcessXyRqTitle2() {
    if (m_brqptflag) return;
    m_brqptflag = true;
    m_text.clear();
    m_placeholder = "请选择当前持仓股票";
    Reload(false);
}

void StockSearchController::OnFieldEditing() {
    ProcessXyRqTitle();
    if (CreditSellState()) Reload(true);
}

bool StockSearchController::OnReceiveData(int query, const trade::ParseRecv& parser) {
    if (query != kHoldingsQuery && query != kShortSellQuery) return true;
    const bool shortSell = query == kShortSellQuery;
    std::vector<platform::Dictionary>& list = shortSell ? m_rqmcptcxarr : m_filteredNames;
    list.clear();
    if (parser.bsucflag)
        for (int row = 0; row < parser.nrownum; ++row)
            list.push_back(CreditSellEntry(parser, row, query));
    if (shortSell == m_brqptflag) Reload(true);
    return true;
}

std::vector<const platform::Dictionary*> StockSearchController::CreditRows() const {
    std::vector<const platform::Dictionary*> rows;
    if (m_brqptflag) {
        for (const auto& entry : m_rqmcptcxarr) rows.push_back(&entry);
        return rows;
    }
    for (const auto& entry : m_filteredNames)
        if (m_text.empty() || entry["ZQCODE"].StringValue().find(m_text) != std::string::npos)
            rows.push_back(&entry);
    return rows;
}

void StockSearchController::ChooseCredit(size_t row) {
    const platform::Dictionary* found = EntryOfRow(row);
    if (!found) return;
    const bool shortSell = m_brqptflag;
    const platform::Dictionary entry = *found;  // SaveFilter may change the lists
    SaveFilter(entry);
    const platform::Array chosen{platform::Value(entry)};
    auto delegate = m_bsdelegate.lock();
    if (!delegate) return;
    if (shortSell)
        delegate->OnSearchBuySell2(m_ntag, chosen);
    else
        delegate->OnSearchBuySell(m_ntag, chosen);
}

void StockSearchController::OnRqmc(size_t row) { ChooseCredit(row); }

}  // namespace quotes
