// The list of an account's positions, contracts or debts under the order
// and repayment screens: one page per trade function (1114 positions by
// default), each page with its columns from the broker's display settings.
// A column shows one trade field, or two ("141/140") as an upper and a
// lower line. Setting the host type takes the logged-in account of that
// host type, builds the pages and asks for the shown page's rows; a tap on
// a row hands the row's record (field number texts to values) to the
// delegate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "position_records.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/segmented_control.h"
#include "ui/table_view.h"
#include "value/value.h"

class SessionMgrProtocol;
namespace core {
class ZAVCoreSDKDelegate;
}
namespace quotes {
class TileReceiver;
}

namespace trade {

class TradeAccountRegistry;

class StockDisplayListViewDelegate {
public:
    virtual ~StockDisplayListViewDelegate() = default;
    virtual void passCellData(const platform::Dictionary& record) = 0;
};

class StockDisplayListView : public ui::View, ui::TableViewDataSource, ui::TableViewDelegate {
public:
    StockDisplayListView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator);
    ~StockDisplayListView() override;
    std::string className() const override { return "StockDisplayListView"; }

    void setMuneHeight(double height) { m_muneHeight = height; }
    // Both before setHostType.
    void setArrDisplaylistAgreementNum(std::vector<std::string> functions) {
        m_functions = std::move(functions);
    }
    void setArrStockDisplayListView(const platform::Value& sets) {
        m_pages = ParsePositionColumnSets(sets);
    }
    void setHostType(int32_t hostType);
    void setDelegate(StockDisplayListViewDelegate* delegate) { m_delegate = delegate; }
    // The registry the account comes from (the process's by default).
    void setRegistry(TradeAccountRegistry* registry) { m_registry = registry; }

    // Shows a page and asks for its rows.
    void selectPage(size_t page);
    // Asks again for the shown page.
    void reload();

    size_t pageCount() const { return m_functions.size(); }
    size_t currentPage() const { return m_page; }
    const std::vector<platform::Dictionary>& rows() const { return m_rows; }
    const PositionPage& columns() const;
    const std::string& status() const { return m_statusText; }
    ui::TableView& table() const { return *m_table; }
    ui::SegmentedControl* pageSwitch() const { return m_pageSwitch.get(); }
    ui::Button* pageButton() const { return m_pageButton.get(); }
    // Taps a row as a user would.
    void tapRow(int row);

    void OnAnswer(const platform::Value& answer, const platform::Value& param);

    // Table.
    int numberOfRowsInSection(ui::TableView&, int) override { return int(m_rows.size()); }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

    static constexpr double kHeaderHeight = 30;
    static constexpr double kRowHeight = 44;

private:
    void BuildHeader();
    void SelectLater(size_t page);
    void Layout();
    void ShowStatus(const std::string& text);
    std::vector<double> ColumnWidths() const;

    core::ZAVCoreSDKDelegate& m_locator;
    SessionMgrProtocol* m_session = nullptr;
    TradeAccountRegistry* m_registry = nullptr;
    std::shared_ptr<quotes::TileReceiver> m_receiver;
    std::shared_ptr<ui::View> m_header;
    std::shared_ptr<ui::SegmentedControl> m_pageSwitch;
    std::shared_ptr<ui::Button> m_pageButton;
    // The broker's header style: a button naming the page instead of the
    // segments, and columns of equal width.
    bool m_pageButtonStyle = false;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::Label> m_status;
    std::string m_statusText;
    std::vector<std::string> m_functions = {"1114"};
    std::vector<PositionPage> m_pages;
    std::vector<platform::Dictionary> m_rows;
    size_t m_page = 0;
    int32_t m_hostType = 0;
    int32_t m_sessionId = -1;
    uint64_t m_requestSerial = 0;
    double m_muneHeight = 0;
    StockDisplayListViewDelegate* m_delegate = nullptr;
};

}  // namespace trade
