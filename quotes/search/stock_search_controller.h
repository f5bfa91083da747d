// The stock search's non-visual half: the search request sent after every
// key, the answers that fill the result list (re-posted to the main thread
// before they touch it), the futures lists behind the keyboard's menu, what
// each key does, the search history and what choosing a row does: the
// quote mode asks the page router to open the stock page, the trade mode
// hands the security back to the order screen that opened the search.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "object/object.h"
#include "search_history.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace trade {
class EGetData;
class ParseRecv;
}  // namespace trade

namespace quotes {

class CreditSellQueries;

// The service locator key of an outside level-2 quote service that finds
// the market of a code. Nothing in this client registers one: without it a
// security of unknown market is neither opened nor kept in the history.
inline constexpr char kLevel2ServiceKey[] = "ZavL2HqProtocol";
// The hidden code that opens the server-configuration tool.
inline constexpr char kProjectModeCode[] = "59314260153";

// The level-2 quote service's interface, as registered under the key above.
class Level2QuoteLookup : public platform::Object {
public:
    // Answers through `answer` (from any thread) with a dictionary holding
    // "SETCODE" among at least 8 entries, and the parameter unchanged.
    using Answer =
        std::function<bool(const platform::Dictionary& answer, const platform::Value& param)>;
    virtual void FetchHqInfo(int setcode, const std::string& code, int levels, Answer answer,
                             const platform::Value& param) = 0;
};

// Removes the last UTF-8 character of a text (the keyboards' delete key).
void DropLastCharacter(std::string& text);

// Receives the securities chosen in the trade mode with the order screen's
// tag: holdings and buy choices, and choices from the short-sell list.
class SearchBuySellDelegate {
public:
    virtual ~SearchBuySellDelegate() = default;
    virtual void OnSearchBuySell(int tag, const platform::Array& zqinfo) = 0;
    virtual void OnSearchBuySell2(int tag, const platform::Array& zqinfo) = 0;
};

class StockSearchController : public std::enable_shared_from_this<StockSearchController> {
public:
    // kCreditTitle: the title row of the credit-sell lists.
    enum class RowKind { kNone, kHistoryTitle, kEntry, kClearHistory, kCreditTitle };

    // Quote mode.
    static std::shared_ptr<StockSearchController> Create(core::ZAVCoreSDKDelegate& locator);
    // Trade mode for the order screen of `tag`, buy or sell direction, over
    // the classic trade data object (its login state, margin flag and
    // queries; null: never in the credit-sell state).
    static std::shared_ptr<StockSearchController> CreateForTrade(
        core::ZAVCoreSDKDelegate& locator, int tag, bool sell,
        std::shared_ptr<trade::EGetData> tradeData = nullptr);

    explicit StockSearchController(core::ZAVCoreSDKDelegate& locator);
    ~StockSearchController();

    // Reads the history; the list shows it until the first answer.
    void LoadHistory();

    // ---- Requests and answers ------------------------------------------------
    void FetchPYJC(const std::string& text);
    void FetchJysCfg(int domain);
    // Fill the result list (main thread).
    void OnReceiveResult(const platform::Dictionary& answer);
    void OnReceiveResult1(const platform::Dictionary& answer);

    // ---- Keys ----------------------------------------------------------------
    void ShowKeyValue(const std::string& key, int keyboardType);
    void DeleteWithKeyType(int keyboardType);
    void DidSelectKey(int code);
    void OnSpeekInput(const std::string& text);
    // The text typed into the field by other means.
    void SetText(const std::string& text) {
        if (text == m_text) return;
        m_text = text;
        m_startOver = false;
    }
    const std::string& text() const { return m_text; }
    // The search shows again with the query it had: the query stays in
    // view until a key, and the next key starts a new one instead of
    // adding to it (a digit replaces it, back-space empties it).
    void StartOverOnNextKey() { m_startOver = !m_text.empty(); }
    bool startsOver() const { return m_startOver; }

    // ---- History ---------------------------------------------------------------
    void SaveFilter(const platform::Dictionary& entry);
    void OnClearHis();
    bool OnHQMmpRecive(const platform::Dictionary& answer, const platform::Value& param);
    void OnReceiveHqMMp(platform::Dictionary entry);

    // ---- Rows ------------------------------------------------------------------
    size_t RowCount() const;
    RowKind KindOfRow(size_t row) const;
    // The entry a row shows, or null.
    const platform::Dictionary* EntryOfRow(size_t row) const;
    // A tap on a row: history and stock page (quote mode) or the order
    // screen's delegate (trade mode).
    void SelectRow(size_t row);
    // A preview (3D Touch) of a row: its entry, kept in the history in the
    // quote mode.
    std::optional<platform::Dictionary> PreviewRow(size_t row);
    // Empties field and list.
    void cleandata();
    // Asks the page router to open the speech input (its recognised text
    // comes back through OnSpeekInput).
    void OnSpeekInput1();

    // ---- Trade mode: the credit-sell lists ---------------------------------------
    // The trade mode's sell direction on a logged-in margin account: the
    // search shows the holdings and short-sell lists instead of searching.
    bool CreditSellState() const;
    // Every appearance: the short-sell list first, both lists asked anew.
    void viewWillAppear();
    void viewWillAppear2(bool shortSell);
    // Switch to the holdings list / to the short-sell list.
    void ProcessXyRqTitle();
    void ProcessXyRqTitle2();
    // The field took the focus or was edited in place: the holdings list
    // comes back in the credit-sell state.
    void OnFieldEditing();
    // A parsed reply of the holdings (6) or short-sell (8194) query.
    bool OnReceiveData(int query, const trade::ParseRecv& parser);
    // The sell button of a row of the credit-sell lists.
    void OnRqmc(size_t row);
    bool showsShortSellList() const { return m_brqptflag; }
    // The field's placeholder for the list shown.
    const std::string& placeholder() const { return m_placeholder; }
    const std::vector<platform::Dictionary>& shortSellList() const { return m_rqmcptcxarr; }

    // ---- Self-selected list ---------------------------------------------------------
    // The add control of a row (tag row + 20001): adds the row's security.
    void AddToSelfSelected(int tag);
    // Removes entry (tag − 20001) of the result list from the list.
    void RemoveFromSelfSelected(int tag);

    const std::vector<platform::Dictionary>& results() const { return m_filteredNames; }
    const std::vector<platform::Dictionary>& history() const { return m_history.entries(); }
    bool showsHistory() const { return m_bhisflag; }
    bool tradeMode() const { return m_bbuysellflag; }
    int tag() const { return m_ntag; }

    // The page router: receives "GGVIEW", "PROJECTMODE" and "SPEAKINPUT".
    std::function<void(const platform::Dictionary& message)> vcdelegate;
    // Told after the lists or the field's text changed: the screen shows
    // the text and reloads the list (scrolled to the top when asked).
    std::function<void(bool toTop)> onReload;
    // The field gives up the focus (the keyboard goes away).
    std::function<void()> onResignFocus;
    // Told at every key in the trade mode: the user is active.
    std::function<void()> onTradeActivity;
    std::weak_ptr<SearchBuySellDelegate> m_bsdelegate;

private:
    class Receiver;
    bool Background() const;
    bool GgqsFlag() const;
    void Reload(bool toTop) const;
    void PostAnswer(bool futures, const platform::Value& answer);
    void AskLevel2(const platform::Dictionary& param);
    void SendGgView(platform::Dictionary entry);
    void TradeActivity();
    // The holdings the typed text selects (all of them for an empty text).
    std::vector<const platform::Dictionary*> CreditRows() const;
    void ChooseCredit(size_t row);

    core::ZAVCoreSDKDelegate& m_locator;
    SearchHistory m_history;
    std::vector<platform::Dictionary> m_filteredNames;
    std::string m_text;
    bool m_startOver = false;
    bool m_bhisflag = false;
    bool m_bbuysellflag = false;
    bool m_bsellflag = false;
    bool m_brqptflag = false;
    int m_ntag = 0;
    std::vector<platform::Dictionary> m_rqmcptcxarr;
    std::string m_placeholder = "请输入股票代码/首字母";
    std::shared_ptr<trade::EGetData> m_tradeData;
    std::unique_ptr<CreditSellQueries> m_queries;
};

}  // namespace quotes
