// The credit buy search: on a credit account the buy side may be limited
// to the broker's list of securities, a file of the local web application
// read afresh each time the picker is shown. The typed code filters the
// list; a row, or "进入" with a typed code, goes to the buy/sell screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "trade_code_search_screen.h"
#include "trade_search_view.h"

namespace trade {

class CreditBuySearchScreen : public TradeSearchPicker,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public quotes::ZavKeyBoardViewDelegate {
public:
    // stockType of the settings is the list kind (1 collateral, 2 short-sell
    // targets). Neither the locator nor the registry is held beyond them.
    CreditBuySearchScreen(core::ZAVCoreSDKDelegate& locator, TradeAccountRegistry& registry,
                          TradeSearchSettings settings);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void showKeyboard() override;
    void killtextfocus() override;
    void cleandata() override;
    void changeScheme();

    // Reads the list file of the current broker.
    void initTableData();
    void buttonJoin();
    // Adds the entry at list position tag - 20001 to the self-selected list.
    void buttonPressedAction1(int tag);

    void setOrderDelegate(TradeSearchDelegate* delegate) { m_delegate = delegate; }
    void setText(const std::string& text);
    const std::string& text() const { return m_text; }
    const std::vector<platform::Dictionary>& entries() const { return m_filteredNames; }
    // List positions of the rows shown.
    std::vector<size_t> Rows() const;
    ui::TableView* tableView() const { return m_bar.table.get(); }
    quotes::CustomInputField* field() const { return m_bar.input.get(); }
    ui::Button* joinButton() const { return m_bar.join.get(); }
    // Every key is trade activity (the idle lock starts over).
    std::function<void()> onTradeActivity;

    // ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    // quotes::ZavKeyBoardViewDelegate
    void ShowKeyValue(const std::string& text, uint8_t keyboardType) override;
    void DeleteWithKeyType(uint8_t keyboardType) override;
    void DidSelectKey(int16_t code, quotes::ZavKeyBoardView& keyboard) override;

private:
    void Reload(bool toTop);

    core::ZAVCoreSDKDelegate& m_locator;
    TradeAccountRegistry& m_registry;
    TradeSearchSettings m_settings;
    TradeSearchDelegate* m_delegate = nullptr;
    TradeSearchBar m_bar;
    std::shared_ptr<ui::AlertView> m_alert;
    std::vector<platform::Dictionary> m_filteredNames;
    std::string m_text;
};

}  // namespace trade
