#include "stock_search_controller.h"

#include "custom_setting.h"
#include "runloop/run_loop.h"
#include "search_records.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "trade_data.h"
#include "zav_core_sdk_delegate.h"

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
    core::ZAVCoreSDKDelegate& locator, int tag, bool sell) {
    auto controller = std::make_shared<StockSearchController>(locator);
    controller->m_bbuysellflag = true;
    controller->m_bsellflag = sell;
    controller->m_ntag = tag;
    return controller;
}

StockSearchController::StockSearchController(core::ZAVCoreSDKDelegate& locator)
    : m_locator(locator), m_history(SearchHistory::DefaultPath()) {
    m_filteredNames.reserve(100);
}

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
    if (Background() || text.empty()) return;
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

void StockSearchController::ShowKeyValue(const std::string& key, int) {
    if (m_bbuysellflag && onTradeActivity) onTradeActivity();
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
    DropLastCharacter(m_text);
    Reload(false);
    if (!m_text.empty()) FetchPYJC(m_text);
}

void StockSearchController::DidSelectKey(int code) {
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
    const size_t n = m_filteredNames.size();
    if (m_bhisflag) return n == 0 ? 0 : n + 2;
    return n;
}

StockSearchController::RowKind StockSearchController::KindOfRow(size_t row) const {
    const size_t rows = RowCount();
    if (row >= rows) return RowKind::kNone;
    if (m_bhisflag) {
        if (row == 0) return RowKind::kHistoryTitle;
        if (row == rows - 1) return RowKind::kClearHistory;
    }
    return RowKind::kEntry;
}

const platform::Dictionary* StockSearchController::EntryOfRow(size_t row) const {
    if (KindOfRow(row) != RowKind::kEntry) return nullptr;
    const size_t index = m_bhisflag ? row - 1 : row;
    return index < m_filteredNames.size() ? &m_filteredNames[index] : nullptr;
}

void StockSearchController::SelectRow(size_t row) {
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

}  // namespace quotes
