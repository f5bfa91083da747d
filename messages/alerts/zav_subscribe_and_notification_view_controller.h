// The subscription and alert settings ("订阅提醒"): news on the user's
// self-selected and held stocks (the two special news columns), trade
// reports, and the ways to the news-column subscriptions and to the list
// of securities with alerts. The switches are read from the server each
// time the screen comes into view; a change goes to the server at once.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "news_column_page.h"

namespace shell {
class ScreenRegistry;
}

namespace messages {

inline constexpr char kSubscriptionSettingsKey[] = "ZavSubscribeAndNotificatioViewController";
inline constexpr char kColumnSubscriptionsKey[] = "ZavSubscribeZXViewController";
// The switches: news on self-selected stocks, on held stocks, trade reports.
inline constexpr int kSelfStockNewsTag = 10000;
inline constexpr int kHeldStockNewsTag = 10001;
inline constexpr int kTradeReportTag = 10002;

class ZavSubscribeAndNotificatioViewController : public NewsColumnPage {
public:
    ZavSubscribeAndNotificatioViewController(core::ZAVCoreSDKDelegate& locator,
                                             const shell::ScreenRegistry& screens)
        : NewsColumnPage(locator), m_screens(screens) {}

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void switchAction(int tag, bool on);
    void back();

    int numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 40; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    const std::string& selfStockColumn() const { return m_zxgID; }
    const std::string& heldStockColumn() const { return m_ccgID; }

protected:
    void TakeColumns(const NewsColumnAnswer& columns) override;
    void TakeSubscriptions(const ColumnSubscriptionAnswer& subscriptions) override;

private:
    void Open(const char* key);

    const shell::ScreenRegistry& m_screens;
    std::string m_zxgID, m_ccgID;
};

}  // namespace messages
