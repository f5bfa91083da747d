// A page over the news-column services: it asks for the column list, then
// for the user's subscriptions, and sends a column's change at once. Each
// answer's error shows as a status-bar notice; what a page does with the
// columns and subscriptions is its own. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "stock_alert_answers.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace messages {

class NewsColumnPage : public ui::ViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
public:
    explicit NewsColumnPage(core::ZAVCoreSDKDelegate& locator);
    ~NewsColumnPage() override;

    // Sends the column list query; its answer asks for the subscriptions.
    void initData();
    void OnGetInitdata(const platform::Dictionary& answer);
    void OnGetInitdata2(const platform::Dictionary& answer);
    void OnSetdata(const platform::Dictionary& answer);

    ui::TableView* tableView() const { return m_tableView.get(); }

protected:
    // The columns of a readable list answer; the subscriptions of a
    // readable (or empty) subscription answer.
    virtual void TakeColumns(const NewsColumnAnswer& columns) = 0;
    virtual void TakeSubscriptions(const ColumnSubscriptionAnswer& subscriptions) = 0;
    // Joins or leaves a column.
    void SendSubscription(const std::string& columnId, bool subscribe, int seq);

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<ui::TableView> m_tableView;

private:
    class Receiver;
    bool Failed(const platform::Dictionary& answer) const;
    std::shared_ptr<Receiver> m_receiver;
};

}  // namespace messages
