// The trade code search screen: the search bar and the list of the trade
// code search (buy side: search results or the history with its
// clear-history row; sell side: the sellable holdings under a header row,
// each with its sell button, and a pull-to-refresh header). What keys, rows
// and buttons do is the search's; this screen shows its list and forwards
// the input.
#pragma once

#include <memory>

#include "trade_code_search.h"
#include "trade_search_view.h"
#include "ui/alert_view.h"
#include "ui/pull_refresh_view.h"
#include "ui/view_controller.h"

namespace trade {

class TradeSearchPicker : public ui::ViewController {
public:
    // Called each time the buy/sell screen shows the picker.
    virtual void showKeyboard() = 0;
    virtual void killtextfocus() = 0;
    virtual void cleandata() = 0;
};

class TradeCodeSearchScreen : public TradeSearchPicker,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public quotes::ZavKeyBoardViewDelegate,
                              public ui::PullRefreshDelegate {
public:
    TradeCodeSearchScreen(core::ZAVCoreSDKDelegate& locator, TradeAccountRegistry& registry,
                          TradeSearchSettings settings);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void showKeyboard() override;
    void killtextfocus() override;
    void cleandata() override;
    void changeScheme();
    // Queries the holdings again (sell side).
    void OnFlush();

    TradeCodeSearch& search() { return *m_search; }
    void setOrderDelegate(TradeSearchDelegate* delegate) { m_search->orderdelegate = delegate; }
    ui::TableView* tableView() const { return m_bar.table.get(); }
    quotes::CustomInputField* field() const { return m_bar.input.get(); }
    ui::Button* joinButton() const { return m_bar.join.get(); }
    ui::PullRefreshView* refreshHeader() const { return m_refresh.get(); }

    // ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool decelerate) override;

    // quotes::ZavKeyBoardViewDelegate
    void ShowKeyValue(const std::string& text, uint8_t keyboardType) override;
    void DeleteWithKeyType(uint8_t keyboardType) override;
    void DidSelectKey(int16_t code, quotes::ZavKeyBoardView& keyboard) override;

    // ui::PullRefreshDelegate
    void pullRefreshDidTrigger(ui::PullRefreshView&) override;
    bool pullRefreshIsLoading(ui::PullRefreshView&) override { return m_loading; }

private:
    void Reload(bool toTop);
    void ShowAlert(const std::string& message);
    void BuildHolding(ui::View& content, size_t index, double width);

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<TradeCodeSearch> m_search;
    TradeSearchBar m_bar;
    std::shared_ptr<ui::PullRefreshView> m_refresh;
    std::shared_ptr<ui::AlertView> m_alert;
    bool m_loading = false;
};

}  // namespace trade
