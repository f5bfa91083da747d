// The message centre on the paged container: the broker notice tab "通告",
// the fixed category tabs and the message columns the server offers and the
// user subscribes to, each column a message list of its category. The
// column list ("CMS:GetColumns") and then the subscriptions
// ("CMS:GetSubColumns") are asked once per screen; their answers build the
// tabs. The "more" button opens the column editor, whose choice is sent back
// as subscriptions ("CMS:Subscribe"). A push message handed over before the
// tabs are built is fetched and opened once they are, and when its detail
// page closes the tab of its category is selected.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "message_answer_sink.h"
#include "ui/activity_indicator.h"
#include "zt_view_controller.h"

namespace messages {

// One entry of the fixed-tab list: {tab title: value}.
using FixedTab = std::pair<std::string, std::string>;

// A column tab with its sort key.
struct TitilesStruct {
    int32_t index = 0;
    std::string title;
};

class ZavMessageCenterExViewController : public ZTViewController {
public:
    static constexpr char kClassName[] = "ZavMessageCenterExViewController";

    ZavMessageCenterExViewController(core::ZAVCoreSDKDelegate* locator,
                                     std::vector<FixedTab> itemArray);
    ~ZavMessageCenterExViewController() override;

    // The default fixed tabs: the notice tab first, then "活动" and "私信".
    static std::vector<FixedTab> DefaultFixedTabs();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void initData();
    void OnGetMenuTextReciveFirstLaunch(const platform::Value& answer,
                                        const platform::Value& param);
    void OnGetMenuTextRecive(const platform::Value& answer, const platform::Value& param);
    static std::vector<std::string> getSortArray(std::vector<TitilesStruct> records);
    void initContentView();
    void reloadData();
    void btnMoreClick() override;
    void readAllPressed();
    void pushMessage(const platform::Value& push);
    void pushData(const platform::Value& push);
    void uploadRead(const std::string& messageID);
    void OnContentTextRecive(const platform::Value& answer, const std::string& messageID);
    void updataSelecetedItem();
    void pushDetailViewContorller(const platform::Dictionary& message) override;
    void back();

    int32_t indexOfNotice() const { return m_indexOfNotice; }
    const std::vector<std::string>& itemArrayWithOutNotice() const {
        return m_itemArrayWithOutNotice;
    }
    const std::vector<std::string>& disableItems() const { return m_disableItems; }
    ui::ActivityIndicator* activity() const { return m_activity.get(); }
    ui::Button* readAllButton() const { return m_readAll.get(); }

protected:
    // The class name of the page that opens a message tapped in a list.
    virtual const char* DetailClassName() const { return "ZavMessageDetailViewController"; }

private:
    enum class Reply { kColumns, kSubColumns, kSubscribe, kAllRead, kContent, kRead };
    void Send(const char* service, const std::string& body, Reply reply,
              platform::Value param = {});
    void Answer(const platform::Value& answer, const platform::Value& param);
    // The status-bar notice of a refusal or an empty answer; true when the
    // answer carries data.
    bool Usable(const platform::Value& answer, bool noticeEmpty);
    void Open(const char* className, const platform::Dictionary& values);

    core::ZAVCoreSDKDelegate* m_appDelegate = nullptr;
    std::shared_ptr<MessageAnswerSink> m_sink;
    std::vector<FixedTab> m_itemArray;
    std::vector<std::string> m_itemArrayWithOutNotice;
    int32_t m_indexOfNotice = 0;
    std::vector<std::string> m_disableItems;
    platform::Value m_pushDic;
    bool m_bNeedPushAfterInit = false;
    // The push's detail page is open: when the centre shows again the tab
    // of its category is selected.
    bool m_pushDetailOpen = false;
    std::shared_ptr<ui::ActivityIndicator> m_activity;
    std::shared_ptr<ui::Button> m_readAll;
};

}  // namespace messages
