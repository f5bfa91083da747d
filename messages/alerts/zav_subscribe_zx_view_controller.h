// The news-column subscriptions ("资讯订阅"): the plain news columns of the
// subscription source, each with a switch, the subscribed ones first. A
// switch change goes to the server at once and stays as the user set it.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace messages {

// The switches' tags: this base plus the row.
inline constexpr int kColumnSwitchTag = 100000;

class ZavSubscribeZXViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    explicit ZavSubscribeZXViewController(core::ZAVCoreSDKDelegate& locator);
    ~ZavSubscribeZXViewController() override;

    void viewDidLoad() override;

    void initData();
    void OnGetInitdata(const platform::Dictionary& answer);
    void OnGetInitdata2(const platform::Dictionary& answer);
    void OnSetdata(const platform::Dictionary& answer);
    void switchAction(int tag, bool on);
    void back();

    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 20; }

    ui::TableView* tableView() const { return m_tableView.get(); }
    const std::vector<std::string>& columnIds() const { return m_data; }
    bool Subscribed(const std::string& id) const;

private:
    class Receiver;
    void Call(const char* service, const std::string& body,
              void (Receiver::*answer)(const platform::Value&, const platform::Value&),
              const char* selector);

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<Receiver> m_receiver;
    std::shared_ptr<ui::TableView> m_tableView;
    std::vector<std::string> m_data;
    std::map<std::string, std::string> m_dic, m_dicStatus;
};

}  // namespace messages
