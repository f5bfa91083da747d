// The news-column subscriptions ("资讯订阅"): the plain news columns of the
// subscription source, each with a switch, the subscribed ones first. A
// switch change goes to the server at once and stays as the user set it.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "news_column_page.h"

namespace messages {

// The switches' tags: this base plus the row.
inline constexpr int kColumnSwitchTag = 100000;

class ZavSubscribeZXViewController : public NewsColumnPage {
public:
    explicit ZavSubscribeZXViewController(core::ZAVCoreSDKDelegate& locator)
        : NewsColumnPage(locator) {}

    void viewDidLoad() override;
    void switchAction(int tag, bool on);
    void back();

    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 20; }

    const std::vector<std::string>& columnIds() const { return m_data; }
    bool Subscribed(const std::string& id) const;

protected:
    void TakeColumns(const NewsColumnAnswer& columns) override;
    void TakeSubscriptions(const ColumnSubscriptionAnswer& subscriptions) override;

private:
    std::vector<std::string> m_data;
    std::map<std::string, std::string> m_dic, m_dicStatus;
};

}  // namespace messages
