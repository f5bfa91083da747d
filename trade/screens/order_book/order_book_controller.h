// The order book beside the order form: five ask levels above five bid
// levels of the security on the buy/sell screen, in a table that never
// scrolls. It has no request of its own: the order data manager fills its
// level array and posts "Manager_ShuaXin", and the book takes that array
// and redraws. A tap on a level hands its price to the delegate, which
// writes it into the order form.
#pragma once

#include <functional>
#include <memory>

#include "notify/notification_center.h"
#include "order_book_level.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class ZavAStockManager;

class ZavPKViewControllerdelegate {
public:
    virtual ~ZavPKViewControllerdelegate() = default;
    virtual void clickPKCell(double price) = 0;
};

class ZavPKViewController : public ui::ViewController,
                            ui::TableViewDataSource,
                            ui::TableViewDelegate {
public:
    ZavPKViewController() = default;
    ~ZavPKViewController() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void setASTOCKorHKSTOCK(int32_t kind) { m_kind = kind; }
    int32_t ASTOCKorHKSTOCK() const { return m_kind; }
    void setDelegate(ZavPKViewControllerdelegate* delegate) { m_delegate = delegate; }
    void setM_sdkdelegate(core::ZAVCoreSDKDelegate* locator);
    void setManager(std::shared_ptr<ZavAStockManager> manager) { m_manager = std::move(manager); }
    const std::shared_ptr<ZavAStockManager>& manager() const { return m_manager; }

    void initData() {}
    void setNotification();
    void Manager_ShuaXin();
    void cleandata();
    void cleanScreen();

    ui::TableView* pkTableView() const { return m_table.get(); }
    const OrderBookLevels& futuresTradeData() const { return m_levels; }
    // Taps the row as a user would (section 0 asks, 1 bids).
    void tapRow(ui::IndexPath indexPath);
    // The row height: the size set's cell height, rounded.
    static double RowHeight();
    // The row height used: the size set's, or less so that the ten levels
    // and the divider fit the book's height.
    double FittedRowHeight() const;

    // Table.
    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 5; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    double heightForHeaderInSection(ui::TableView&, int section) override {
        return section == 1 ? 10 : 0;
    }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

private:
    // The record a row shows: asks count down from level 5, bids up from 1.
    const FUTURESTRADE& RecordOf(ui::IndexPath indexPath) const;
    void Flash(ui::TableViewCell& cell);

    std::shared_ptr<ui::TableView> m_table;
    OrderBookLevels m_levels = MakeOrderBook();
    std::shared_ptr<ZavAStockManager> m_manager;
    int32_t m_kind = 0;
    core::ZAVCoreSDKDelegate* m_locator = nullptr;
    ZavPKViewControllerdelegate* m_delegate = nullptr;
    platform::Observation m_observation;
};

}  // namespace trade
