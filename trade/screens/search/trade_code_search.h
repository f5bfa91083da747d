// The trade code search's non-visual half. On the buy side every key sends a
// code search to the quote server (the last answer fills the list) and the
// last 15 securities chosen are kept in a history file; on the sell side the
// list holds what the account can sell, queried from its trade session, and
// the typed text filters it. A choice goes to the buy/sell screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search_history.h"
#include "trade_search_delegate.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class TradeAccountRegistry;

// Trade functions of the holdings queries and the "DICTFLAG" of their rows.
inline constexpr uint32_t kHoldingsFunction = 1114;
inline constexpr uint32_t kHongKongHoldingsFunction = 1458;
inline constexpr uint32_t kShortSellListFunction = 3232;
inline constexpr int kHoldingsDictFlag = 6;

// The market byte of a code search: 2 in bits 0-1; 2 in bits 2-3 for Hong
// Kong orders (order kind 3), else bits 2 and 6; 16 with the futures page
// and 32 with the US page of the keyboard.
uint8_t TradeSearchMarketBits(unsigned stockType, bool futures, bool us);

class TradeCodeSearch : public std::enable_shared_from_this<TradeCodeSearch> {
public:
    enum class RowKind { kNone, kEntry, kClearHistory, kSellHeader, kHolding };

    // Neither the locator nor the registry is held beyond their lives.
    TradeCodeSearch(core::ZAVCoreSDKDelegate& locator, TradeAccountRegistry& registry,
                    TradeSearchSettings settings);

    // The history file under the caches folder: home/user/tradefindhis.plist.
    static std::string HistoryPath();

    // Buy side: the list starts with the history.
    void Load();

    // ---- Requests and answers ----
    void FetchPYJC(const std::string& text);
    void OnReceiveResult(const platform::Dictionary& answer);
    // Sell side: empties the list and queries the holdings again.
    void viewDidAppear2(bool force);
    void OnHoldings(const platform::Dictionary& answer, int dictFlag);

    // ---- Keys and the field ----
    void ShowKeyValue(const std::string& key);
    void DeleteWithKeyType();
    void DidSelectKey(int code);
    // The text was edited in the field itself.
    void TextChanged(const std::string& text);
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

    // ---- History ----
    void SaveFilter(const platform::Dictionary& entry);
    void OnClearHis();
    void ReloadHisToTableData();

    // ---- Rows and choices ----
    size_t RowCount() const;
    RowKind KindOfRow(size_t row) const;
    // Index in the list of the entry a row shows; npos for other rows.
    size_t EntryIndexOfRow(size_t row) const;
    const std::vector<platform::Dictionary>& list() const { return m_filteredNames; }
    const std::vector<platform::Dictionary>& history() const { return m_history.entries(); }
    bool showsHistory() const { return m_bhisflag; }
    bool fetchedHoldings() const { return m_bFetchedGFCX; }
    const TradeSearchSettings& settings() const { return m_settings; }
    bool sellSide() const { return m_settings.buysellflag == 1; }
    bool credit() const { return m_settings.hostType == kCreditHostType; }

    // A buy-side row chosen (the clear-history row clears the history).
    void SelectRow(size_t row);
    // The sell button of the list entry at `index`.
    void OnSell(size_t index);
    // "进入": hands the typed code on, or tells onAlert what is wrong.
    void buttonJoin();
    // Adds the list entry at `index` to the self-selected list.
    void AddToSelfSelected(size_t index);
    void cleandata();

    TradeSearchDelegate* orderdelegate = nullptr;  // not held
    // The screen shows the text and reloads the list (scrolled up when asked).
    std::function<void(bool toTop)> onReload;
    std::function<void()> onResignFocus;
    std::function<void(const std::string& message)> onAlert;
    // A holdings answer arrived: the pull-to-refresh header ends.
    std::function<void()> onRefreshEnded;
    // Every key is trade activity (the idle lock starts over).
    std::function<void()> onTradeActivity;

private:
    class Receiver;
    bool Background() const;
    void Reload(bool toTop) const;
    void PostAnswer(const platform::Value& answer);
    void SendHoldings(uint32_t function, int dictFlag);
    void ShowHistoryIfEmpty();
    platform::Array Chosen(const platform::Dictionary& entry) const;

    core::ZAVCoreSDKDelegate& m_locator;
    TradeAccountRegistry& m_registry;
    TradeSearchSettings m_settings;
    quotes::SearchHistory m_history;
    std::vector<platform::Dictionary> m_filteredNames;
    std::string m_text;
    bool m_startOver = false;
    bool m_bhisflag = false;
    bool m_bFetchedGFCX = false;
};

}  // namespace trade
