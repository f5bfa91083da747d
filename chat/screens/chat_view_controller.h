// The chat screen. Opened by the class-name router in two roles: customer
// service ("智能客服"), where the user first talks with the service robot
// and from the title menu can queue for an agent by business type or switch
// to his adviser; and "我的投顾", where he picks one of his advisers. It
// holds the message list (paged back fifteen at a time by pulling down),
// the input bar with the emoji keyboard below it, the title menu, the
// adviser pick list, the photo list and browser, and the queue's overlays.
// What is sent and received, the queue and the robot are the
// conversation's (ChatRequests); this screen shows what they report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat_model.h"
#include "chat_overlay.h"
#include "chat_photo_browser.h"
#include "chat_requests.h"
#include "emoji_page_vc.h"
#include "kw_drop_down_menu_view.h"
#include "kw_group_info.h"
#include "kw_login_server_zs.h"
#include "notify/notification_center.h"
#include "zav_select_view_controller.h"
#include "ui/action_sheet.h"
#include "ui/label.h"
#include "ui/pull_refresh_view.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "uu_input_function_view.h"
#include "uu_message_cell.h"

namespace core {
class ZAVCoreSDKDelegate;
class MainToolBarProtocol;
}  // namespace core

namespace chat {

inline constexpr char kNoAdviserRightText[] = "您的资金未达50万元，暂无投顾权限";
inline constexpr char kNotLoggedInText[] = "尚未登录，请先登录！";
inline constexpr char kToAdviserText[] = "转至您的投顾，即将为您服务...";
inline constexpr char kQueueingText[] = "排队中...";
inline constexpr char kBusinessSheetTitle[] = "请选择业务类型";
inline constexpr char kAdviserPickTitle[] = "我的投顾选择";
inline constexpr char kSendMsgWhenBackBtnClicked[] = "SendMsgWhenBackBtnClicked";

class ChatViewController : public ui::ViewController,
                           public ChatScreenSide,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public UUInputFunctionViewDelegate,
                           public UUMessageCellDelegate,
                           public KwDropDownMenuDelegate,
                           public trade::ZavSelectViewControllerDelegate,
                           public ui::ActionSheetDelegate,
                           public ui::PullRefreshDelegate,
                           public ChatPhotoBrowserSource {
public:
    static constexpr char kClassName[] = "ChatViewController";
    static constexpr int64_t kPageSize = 15;
    // Pulling the list down loads older messages after this delay.
    static constexpr int64_t kRefreshMillis = 1000;
    static constexpr int64_t kQueueOverlayMillis = 600000;
    static constexpr int64_t kNoticeMillis = 1000;

    // initWithDelegate: the screen over the locator; the recorder's input
    // comes from the platform unless a factory is given (tests).
    explicit ChatViewController(core::ZAVCoreSDKDelegate& locator,
                                Mp3Recorder::InputFactory microphone = {});
    ~ChatViewController() override;

    void setName(const std::string& name) { m_name = name; }
    const std::string& name() const { return m_name; }
    void setConnectType(int32_t type) { m_connectType = type; }
    // The role and the chat login: with bLogin the chat login starts at once
    // and hands over the contact tree later; sType 0 customer service, 1
    // the adviser screen.
    void initLoginServer(const std::string& tid, bool bLogin, int64_t sType);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The contact tree (or none) from the chat login.
    void passContactData(const KwGroupList* groups);

    // Title menu, adviser choice and the back button.
    void toggleMenu();
    void GotoChatPageWithPerson(int64_t row) override;
    void goGTView();
    void displayChatDialog(const KwClientInfo& adviser);
    void DidSelectIndex(trade::ZavSelectViewController& picker, int64_t index) override;
    void back();

    // Layout of the list and the input bar over the keyboard or the emoji
    // keyboard.
    void keyboardChange(bool show, double height);
    void tableViewScrollToBottom();

    // Photos.
    void pushPhotoBroswerWithStyle(int64_t style, int64_t order);
    // Adds the conversation's stored pictures to the photo list, read off
    // the main thread.
    void loadStoredPhotos(const std::string& partner);
    void presentPhotoPickerViewControllerWithStyle(int64_t style);

    // For tests and the tour.
    ui::TableView& chatTableView() { return *m_chatTableView; }
    UUInputFunctionView& inputBar() { return *m_IFView; }
    EmojiPageVC& emojiPage() { return *m_emojiPageVC; }
    KwDropDownMenuView& menu() { return *m_menu; }
    ui::Button& titleButton() { return *m_buttonTitle; }
    ui::Label& descriptionLabel() { return *m_DescriptionLabel; }
    ui::PullRefreshView& refreshHeader() { return *m_head; }
    ChatModel& chatModel() { return m_chatModel; }
    ChatRequests& requests() { return *m_requests; }
    const std::vector<std::shared_ptr<const ui::Image>>& photos() const { return m_photos; }
    // The photo browser last opened (it may have been closed since).
    ChatPhotoBrowser* photoBrowser() const { return m_browser.get(); }
    ChatOverlay* queueOverlay() const {
        return m_HUD_pd && m_HUD_pd->superview() ? m_HUD_pd.get() : nullptr;
    }
    ChatOverlay* noticeOverlay() const {
        return m_HUD && m_HUD->superview() ? m_HUD.get() : nullptr;
    }
    bool isMenuOpen() const { return m_bDropDownMenu; }
    bool isKeyboardOnScreen() const { return m_bKeyboardOnScreen; }
    double textViewAddHeight() const { return m_TextViewAddHeight; }

    // ChatScreenSide.
    void dealTheFunctionData(const MessageDict& message) override;
    void dealRobotPushNotifyInfo(const KwMsgStruct& record) override;
    void addChatWithOtherDataSource(const KwMsgStruct& record) override;
    void clearShownMessages() override;
    void controlChatBtnState(bool person) override;
    void resetInputBar() override;
    void passObjectToChatVC(std::shared_ptr<const ui::Image> picture) override;
    void showSendState(const std::string& fileName, SendState state) override;
    void showWithDetailsLabel(const std::string& details) override;
    void updateQueuePersonNum(const std::string& details) override;
    void showTextOnly(const std::string& text) override;
    void removeOverlays() override;
    void setTitleButtonEnabled(bool enabled) override;
    void setTitleButtonTitle(const std::string& title) override;

    // The message list.
    int numberOfRowsInSection(ui::TableView&, int) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool decelerate) override;
    void pullRefreshDidTrigger(ui::PullRefreshView&) override;
    bool pullRefreshIsLoading(ui::PullRefreshView&) override { return m_refreshing; }

    // The input bar.
    void sendMessage(UUInputFunctionView&, const std::string& text) override;
    void sendPicture(UUInputFunctionView&, std::shared_ptr<const ui::Image> image) override;
    void sendVoice(UUInputFunctionView&, const std::vector<uint8_t>& mp3, int seconds) override;
    void UUDisplayEmojiPage(bool show) override;
    void UUOnTextViewHeightChangeTo(float height) override;
    void UUOpenPhotoPicker() override;
    void UUChangeUIScrollAttribute(bool voiceMode) override;

    // The message cells.
    void UUImageZoom(std::shared_ptr<const ui::Image> image) override;
    void deleteATableViewCell(UUMessageCell& cell) override;

    // The business-type sheet.
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

    // The photo browser's source.
    int64_t numberOfPhotosInPhotoBrowser(ChatPhotoBrowser&) override;
    std::shared_ptr<const ui::Image> photoAtIndex(ChatPhotoBrowser&, int64_t index) override;
    void photoBrowserDidCancel(ChatPhotoBrowser&) override;

private:
    class ContactReceiver;
    void initSubViews();
    void addRefreshViews();
    void initChatWithRobot();
    void LayOut();
    void AdjustHeightOfTextViewAndKB();
    void commitAnimationsAction(bool show);
    void Reload();
    void ObservePushes(bool on);
    void SetTriangle(const std::string& image);
    void ShowOverlay(ChatOverlay& overlay, int64_t millis);
    void Alert(const std::string& message, bool withCancel = false);

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    core::MainToolBarProtocol* m_protocol;
    Mp3Recorder::InputFactory m_microphone;
    std::shared_ptr<ChatRequests> m_requests;
    std::shared_ptr<ContactReceiver> m_contacts;
    std::shared_ptr<KwLoginServerZS> m_kwLoginServer;

    std::string m_name;
    int32_t m_connectType = kChatSessionType;
    int64_t m_svrType = 0;
    bool m_bisLoginXXPT = false;
    bool m_bisGotoTG = false;
    std::string m_czavid;
    KwGroupList m_GroupsInfo;
    std::vector<KwClientInfo> m_arrTG;
    std::shared_ptr<trade::ZavSelectViewController> m_Selectvc;
    std::shared_ptr<ui::ActionSheet> m_sheet;
    bool m_bDropDownMenu = false;
    bool m_bKeyboardOnScreen = false;
    bool m_refreshing = false;

    ChatModel m_chatModel;
    std::shared_ptr<ui::TableView> m_chatTableView;
    std::shared_ptr<ui::PullRefreshView> m_head;
    std::shared_ptr<UUInputFunctionView> m_IFView;
    std::shared_ptr<EmojiPageVC> m_emojiPageVC;
    std::shared_ptr<KwDropDownMenuView> m_menu;
    std::shared_ptr<ui::Button> m_buttonTitle;
    std::shared_ptr<ui::Label> m_DescriptionLabel;
    std::shared_ptr<ChatOverlay> m_HUD, m_HUD_pd;
    std::shared_ptr<ChatPhotoBrowser> m_browser;

    double m_TextViewAddHeight = 0;
    double m_keyboardHeight = 0;
    int64_t m_showType = 0;
    std::vector<std::shared_ptr<const ui::Image>> m_photos;
    std::vector<platform::Observation> m_observations;
    int m_keyboardObserver = 0;
};

}  // namespace chat
