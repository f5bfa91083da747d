#include "chat_view_controller.h"

#include <algorithm>

#include "chat_style.h"
#include "db_manager.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "frame_theme.h"
#include "kw_config.h"
#include "log/system_log.h"
#include "nav_bar_kit.h"
#include "push_notify_listening.h"
#include "root/zav_core_sdk_delegate.h"
#include "runloop/background_queue.h"
#include "runloop/run_loop.h"
#include "ui/alert_view.h"
#include "ui/image_encoding.h"
#include "ui/keyboard_avoidance.h"
#include "ui/navigation_controller.h"
#include "ui/photo_picker.h"
#include "ui/root_host.h"
#include "user_info.h"

namespace chat {

namespace {

constexpr double kPullHeight = 60;
constexpr char kCellID[] = "CellID";
constexpr double kEmojiAnimation = 0.5;

}  // namespace

// The chat login holds its delegate weakly: this forwards the contact tree
// to the screen while the screen lives.
class ChatViewController::ContactReceiver : public PassContactDataToChatViewDelegate {
public:
    explicit ContactReceiver(ChatViewController* screen) : m_screen(screen) {}
    void passContactData(const KwGroupList* groups) override {
        if (m_screen) m_screen->passContactData(groups);
    }
    void Forget() { m_screen = nullptr; }

private:
    ChatViewController* m_screen;
};

ChatViewController::ChatViewController(core::ZAVCoreSDKDelegate& locator,
                                       Mp3Recorder::InputFactory microphone)
    : m_SDKDelegate(locator),
      m_protocol(locator.GetMainToolBarProtocol()),
      m_microphone(std::move(microphone)) {
    m_requests = std::make_shared<ChatRequests>(locator.GetSessionMgr(), m_connectType, this);
    m_contacts = std::make_shared<ContactReceiver>(this);
}

ChatViewController::~ChatViewController() {
    m_contacts->Forget();
    m_requests->forgetScreen();
    if (m_keyboardObserver) ui::RemoveKeyboardObserver(m_keyboardObserver);
    platform::RunLoop::Main().CancelDelayed(this);
    if (m_chatTableView) {
        m_chatTableView->setDataSource(nullptr);
        m_chatTableView->setDelegate(nullptr);
    }
    if (m_IFView) m_IFView->setDelegate(nullptr);
    if (m_menu) m_menu->setDelegate(nullptr);
    if (m_Selectvc) m_Selectvc->setDelegate(nullptr);
    if (m_sheet) m_sheet->setDelegate(nullptr);
    if (m_head) m_head->setDelegate(nullptr);
    removeOverlays();
}

void ChatViewController::initLoginServer(const std::string& tid, bool bLogin, int64_t sType) {
    m_bisLoginXXPT = bLogin;
    m_svrType = sType;
    m_bisGotoTG = false;
    m_czavid = tid;
    // The requests travel on the session type the router gave.
    m_requests->forgetScreen();
    m_requests = std::make_shared<ChatRequests>(m_SDKDelegate.GetSessionMgr(), m_connectType, this);
    if (!bLogin) return;
    m_kwLoginServer = std::make_shared<KwLoginServerZS>();
    m_kwLoginServer->delegate = m_contacts;
    m_kwLoginServer->strLoginType = m_name;
    m_kwLoginServer->zavid = tid;
    m_kwLoginServer->b_isLogin = true;
    m_kwLoginServer->setZAVCoreSDKDelegate(m_SDKDelegate);
}

void ChatViewController::viewDidLoad() {
    ui::View* root = view();
    root->setBackgroundColor(ui::Color::White());
    root->setClipsToBounds(true);
    const double w = root->bounds().width();
    const double yH = root->bounds().height();

    shell::navitem::setSkinBackButton(navigationItem(), m_SDKDelegate, [this] { back(); });
    m_buttonTitle = std::make_shared<ui::Button>();
    m_buttonTitle->setFrame(ui::Rect{{w / 2 - 46, 0}, {92, 20}});
    m_buttonTitle->setTitle(m_name, ui::kControlStateNormal);
    // The skin's title colour of the top bar, as every screen's title.
    m_buttonTitle->setTitleColor(shell::SchemeColor("TOPBAR", "TxtColor"), ui::kControlStateNormal);
    m_buttonTitle->setTitleFont(ui::Font::Named("Effra", 16));
    // The triangle in the button's right end, the title in the middle.
    m_buttonTitle->setImageEdgeInsets(ui::EdgeInsets{4, 80, 4, 0});
    SetTriangle(m_svrType == 0 ? "Kw_triangle_down" : "Kw_triangle_transparent");
    m_buttonTitle->addTarget([this](ui::Button&) { toggleMenu(); }, ui::kControlEventTouchUpInside);
    navigationItem().titleView = m_buttonTitle;

    m_chatTableView = ui::MakeView<ui::TableView>(ui::Rect{{0, 0}, {w, yH}});
    m_chatTableView->setDataSource(this);
    m_chatTableView->setDelegate(this);
    m_chatTableView->setBackgroundColor(style::ChatListBackground());
    m_chatTableView->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    // A short conversation still drags (to pull older messages, to put the
    // keyboards away).
    m_chatTableView->setAlwaysBounceVertical(true);
    root->addSubview(m_chatTableView);

    m_DescriptionLabel = ui::MakeView<ui::Label>(ui::Rect{{w / 2 - 130, yH / 2 - 30}, {260, 40}});
    m_DescriptionLabel->setTextColor(ui::Color::Black());
    m_DescriptionLabel->setTextAlignment(ui::TextAlignment::kCenter);
    m_DescriptionLabel->setFont(ui::Font::SystemFont(15));
    m_DescriptionLabel->setText(kNoAdviserRightText);
    m_DescriptionLabel->setHidden(true);
    root->addSubview(m_DescriptionLabel);

    m_chatModel.isGroupChat = false;
    if (auto user = m_SDKDelegate.GetZavUserInfo()) m_chatModel.setZavid(user->m_zavid);

    m_IFView = std::make_shared<UUInputFunctionView>(ui::Size{w, yH}, m_microphone);
    m_IFView->setIsEmojiPageOnScreen(false);
    m_IFView->setDelegate(this);
    root->addSubview(m_IFView);

    addRefreshViews();
    initSubViews();
    LayOut();
    Reload();
    tableViewScrollToBottom();
    if (!m_bisLoginXXPT) initChatWithRobot();
}

void ChatViewController::initSubViews() {
    ui::View* root = view();
    const double w = root->bounds().width();
    m_menu =
        std::make_shared<KwDropDownMenuView>(ui::Rect{{w / 2 - 56, 0}, {102, 90}}, &m_SDKDelegate);
    m_menu->setDelegate(this);
    m_menu->setHidden(!m_bDropDownMenu);
    root->addSubview(m_menu);
    // The emoji keyboard waits below the input bar, out of sight, until it
    // is moved up.
    m_emojiPageVC = std::make_shared<EmojiPageVC>(m_IFView->textField());
    root->addSubview(m_emojiPageVC);
    m_IFView->setEmojiVC(m_emojiPageVC);
}

void ChatViewController::addRefreshViews() {
    m_head = ui::MakeView<ui::PullRefreshView>(
        ui::Rect{{0, -kPullHeight}, {view()->bounds().width(), kPullHeight}}, "blackArrow.png",
        style::LightGrey(), ui::ActivityIndicatorStyle::kGray);
    m_head->setDelegate(this);
    m_chatTableView->insertSubviewAtIndex(m_head, 0);
}

// Frames from the view's size and what lies under the input bar (the
// keyboard or the emoji keyboard) and the text field's extra height: the
// list above the bar, the bar above what is under it.
void ChatViewController::LayOut() {
    if (!m_IFView) return;
    const ui::Rect b = view()->bounds();
    const double w = b.width(), yH = b.height(), a = m_TextViewAddHeight;
    const bool emoji = m_IFView->isEmojiPageOnScreen();
    const double h = emoji ? style::kEmojiPageHeight : m_bKeyboardOnScreen ? m_keyboardHeight : 0;
    const double barTop = yH - style::kInputBarHeight - h - a;
    m_chatTableView->setFrame(ui::Rect{{0, 0}, {w, std::max(0.0, barTop)}});
    m_head->setFrame(ui::Rect{{0, -kPullHeight}, {w, kPullHeight}});
    m_IFView->setFrame(ui::Rect{{0, barTop}, {w, style::kInputBarHeight + a}});
    m_emojiPageVC->setFrame(
        ui::Rect{{0, emoji ? yH - style::kEmojiPageHeight : yH}, {w, style::kEmojiPageHeight}});
    m_menu->setFrame(ui::Rect{{w / 2 - 56, 0}, {102, 90}});
    m_DescriptionLabel->setFrame(ui::Rect{{w / 2 - 130, yH / 2 - 30}, {260, 40}});
    // The bar's parts follow its width and the field's height.
    m_IFView->TextViewInput().setFrame(ui::Rect{{45, 5}, {w - 135, a + 30}});
    m_IFView->btnVoiceRecord().setFrame(ui::Rect{{45, 5}, {w - 135, 30 + a}});
    m_IFView->btnEmoji().setFrame(ui::Rect{{w - 80, a + 5}, {30, 30}});
    m_IFView->btnChangeVoiceState().setFrame(ui::Rect{{5, a + 5}, {30, 30}});
    ui::Rect send = m_IFView->btnSendMessage().frame();
    m_IFView->btnSendMessage().setFrame(ui::Rect{{w - 40, a + 5}, send.size});
}

void ChatViewController::viewDidLayoutSubviews() { LayOut(); }

void ChatViewController::AdjustHeightOfTextViewAndKB() {
    ui::View::animate(0.25, [this] { LayOut(); });
}

void ChatViewController::UUOnTextViewHeightChangeTo(float height) {
    m_TextViewAddHeight = std::max(0.0, double(height) - 40);
    AdjustHeightOfTextViewAndKB();
}

void ChatViewController::keyboardChange(bool show, double height) {
    if (show) {
        m_keyboardHeight = height;
        m_bKeyboardOnScreen = true;
        // The keyboard takes the emoji keyboard's place.
        m_IFView->setIsEmojiPageOnScreen(false);
    } else {
        m_bKeyboardOnScreen = false;
    }
    ui::View::animate(0.25, [this] { LayOut(); });
    if (show) tableViewScrollToBottom();
}

void ChatViewController::UUDisplayEmojiPage(bool show) {
    m_IFView->setIsEmojiPageOnScreen(show);
    if (m_bKeyboardOnScreen && show) {
        // The keyboard goes; the emoji keyboard comes up in its place.
        m_IFView->TextViewInput().resignFirstResponder();
        m_bKeyboardOnScreen = false;
        ui::View::animate(kEmojiAnimation, [this] { LayOut(); });
        return;
    }
    ui::Point offset = m_chatTableView->contentOffset();
    if (show) offset.y += style::kEmojiPageHeight;
    const double most = std::max(
        0.0, m_chatTableView->contentSize().height -
                 (m_chatTableView->bounds().height() - (show ? style::kEmojiPageHeight : 0)));
    offset.y = std::clamp(offset.y, 0.0, most);
    m_chatTableView->setContentOffset(offset, true);
    commitAnimationsAction(show);
}

void ChatViewController::commitAnimationsAction(bool show) {
    m_IFView->setIsEmojiPageOnScreen(show);
    ui::View::animate(kEmojiAnimation, [this] { LayOut(); });
}

void ChatViewController::UUChangeUIScrollAttribute(bool) {
    // The record button lies outside the list, so the list never takes the
    // finger that holds it: there is nothing to change here.
}

void ChatViewController::Reload() {
    if (m_chatTableView) m_chatTableView->reloadData();
}

void ChatViewController::tableViewScrollToBottom() {
    if (!m_chatTableView || m_chatModel.dataSource.empty()) return;
    m_chatTableView->scrollToRowAtIndexPath(
        ui::IndexPath{0, int(m_chatModel.dataSource.size()) - 1},
        ui::TableViewScrollPosition::kBottom, true);
}

// ---- Life cycle ----

void ChatViewController::viewWillAppear(bool) { m_requests->viewWillAppear(); }

void ChatViewController::viewDidAppear(bool) {
    if (m_protocol) m_protocol->HideToolBar();
    if (!m_keyboardObserver)
        m_keyboardObserver = ui::AddKeyboardObserver([this](const ui::KeyboardChange& change) {
            if (m_IFView && m_IFView->TextViewInput().rootView() == change.root)
                keyboardChange(change.shown, change.frame.height());
        });
    ObservePushes(true);
}

void ChatViewController::viewWillDisappear(bool) {
    ObservePushes(false);
    if (m_keyboardObserver) ui::RemoveKeyboardObserver(m_keyboardObserver);
    m_keyboardObserver = 0;
    if (KwSharePublicData::shareDataModle().receiveMsgID == kRobotPartner) {
        m_chatModel.dataSource.clear();
        Reload();
    }
    m_requests->viewWillDisappear();
}

void ChatViewController::viewDidDisappear(bool) {
    if (m_protocol) m_protocol->ShowToolBar();
}

void ChatViewController::ObservePushes(bool on) {
    m_observations.clear();
    if (!on) return;
    auto& centre = platform::NotificationCenter::Default();
    auto record = [](const platform::Notification& n) {
        return std::dynamic_pointer_cast<KwMsgStruct>(n.object.ObjectRef());
    };
    m_observations.push_back(centre.AddObserver(this, kSendRealTimeMsgToRootVC,
                                                [this, record](const platform::Notification& n) {
                                                    if (auto r = record(n))
                                                        m_requests->dealPushNotifyInfo(*r);
                                                }));
    m_observations.push_back(centre.AddObserver(this, kSendRealTimeImageToRootVC,
                                                [this, record](const platform::Notification& n) {
                                                    if (auto r = record(n))
                                                        m_requests->dealPushNotifyImage(*r);
                                                }));
    m_observations.push_back(
        centre.AddObserver(this, kSendAutoMsgToRobot, [this](const platform::Notification& n) {
            if (n.object.IsString()) m_requests->dealAutoMsgToRobot(n.object.String());
        }));
}

// ---- The conversation ----

void ChatViewController::initChatWithRobot() {
    KwSharePublicData& user = KwSharePublicData::shareDataModle();
    user.kwid = m_czavid;
    user.departmentID = "0";
    user.name = "客户";
    user.gender = "0";
    // The user's folder (made when the ID can name one).
    if (std::optional<std::string> folder = ChatUserFolder(user.kwid)) {
        user.dirPath = *folder;
        platform::MakeFolders(*folder);
    }
    passContactData(nullptr);
}

void ChatViewController::passContactData(const KwGroupList* groups) {
    view();
    m_GroupsInfo = groups ? *groups : KwGroupList();
    if (m_svrType == 1) {
        goGTView();
        return;
    }
    m_requests->startRobotConversation();
}

void ChatViewController::dealTheFunctionData(const MessageDict& message) {
    m_chatModel.addSpecifiedItem(message);
    Reload();
    tableViewScrollToBottom();
}

void ChatViewController::dealRobotPushNotifyInfo(const KwMsgStruct& record) {
    m_chatModel.addChatWithRobotDataSource(record);
    Reload();
    tableViewScrollToBottom();
}

void ChatViewController::addChatWithOtherDataSource(const KwMsgStruct& record) {
    m_chatModel.addChatWithOtherDataSource(record);
    Reload();
    tableViewScrollToBottom();
}

void ChatViewController::showSendState(const std::string& fileName, SendState state) {
    if (m_chatModel.setSendState(fileName, state)) Reload();
}

void ChatViewController::clearShownMessages() {
    m_chatModel.dataSource.clear();
    Reload();
}

void ChatViewController::controlChatBtnState(bool person) { m_IFView->setIsPerson(person); }

void ChatViewController::resetInputBar() {
    m_IFView->TextViewInput().setText("");
    m_IFView->textViewDidChange();
    m_TextViewAddHeight = 0;
    AdjustHeightOfTextViewAndKB();
    m_IFView->changeSendBtnWithPhoto(true);
}

void ChatViewController::sendMessage(UUInputFunctionView&, const std::string& text) {
    m_requests->sendText(text);
}

void ChatViewController::sendPicture(UUInputFunctionView&, std::shared_ptr<const ui::Image> image) {
    if (!image) return;
    std::optional<std::string> jpeg = ui::EncodeJpeg(*image, 1.0);
    if (!jpeg) return;
    m_requests->sendPicture(image, platform::Data(jpeg->begin(), jpeg->end()));
}

void ChatViewController::sendVoice(UUInputFunctionView&, const std::vector<uint8_t>& mp3,
                                   int seconds) {
    m_requests->sendVoice(platform::Data(mp3.begin(), mp3.end()), seconds);
}

// ---- Overlays and the title ----

void ChatViewController::showWithDetailsLabel(const std::string& details) {
    if (m_HUD_pd) m_HUD_pd->remove();
    m_HUD_pd = std::make_shared<ChatOverlay>(true);
    m_HUD_pd->setLabelText(kQueueingText);
    m_HUD_pd->setDetailsText(details);
    ShowOverlay(*m_HUD_pd, kQueueOverlayMillis);
}

// Over the navigation controller's view; once hidden, the conversation
// hears of it.
void ChatViewController::ShowOverlay(ChatOverlay& overlay, int64_t millis) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    overlay.onHidden = [weak] {
        if (auto self = std::static_pointer_cast<ChatViewController>(weak.lock()))
            self->m_requests->overlayWasHidden();
    };
    ui::NavigationController* nav = navigationController();
    overlay.showInView(nav ? *nav->view() : *view(), millis);
}

void ChatViewController::updateQueuePersonNum(const std::string& details) {
    if (queueOverlay()) m_HUD_pd->setDetailsText(details);
}

void ChatViewController::showTextOnly(const std::string& text) {
    if (m_HUD) m_HUD->remove();
    m_HUD = std::make_shared<ChatOverlay>(false);
    m_HUD->setMargin(10);
    m_HUD->setLabelText(text);
    ShowOverlay(*m_HUD, kNoticeMillis);
}

void ChatViewController::removeOverlays() {
    if (m_HUD) m_HUD->remove();
    if (m_HUD_pd) m_HUD_pd->remove();
}

void ChatViewController::setTitleButtonEnabled(bool enabled) {
    if (m_buttonTitle) m_buttonTitle->setEnabled(enabled);
}

void ChatViewController::setTitleButtonTitle(const std::string& title) {
    if (m_buttonTitle) m_buttonTitle->setTitle(title, ui::kControlStateNormal);
}

void ChatViewController::SetTriangle(const std::string& image) {
    m_buttonTitle->setImage(style::BundleImage(image), ui::kControlStateNormal);
}

void ChatViewController::Alert(const std::string& message, bool withCancel) {
    auto alert = withCancel ? ui::MakeView<ui::AlertView>("提示", message, nullptr, "取消",
                                                          std::vector<std::string>{"确定"})
                            : ui::MakeView<ui::AlertView>("提示", message, nullptr, "确定");
    alert->show();
}

// ---- Title menu and the adviser ----

void ChatViewController::toggleMenu() {
    m_bDropDownMenu = !m_bDropDownMenu;
    m_menu->setHidden(!m_bDropDownMenu);
    if (m_bDropDownMenu) m_menu->superview()->bringSubviewToFront(m_menu.get());
    SetTriangle(m_bDropDownMenu ? "Kw_triangle_up" : "Kw_triangle_down");
}

void ChatViewController::GotoChatPageWithPerson(int64_t row) {
    toggleMenu();
    if (!m_bisLoginXXPT) {
        Alert(kNotLoggedInText, true);
        return;
    }
    if (row == 1) {
        std::vector<std::string> types(std::begin(ChatRequests::kProblems),
                                       std::end(ChatRequests::kProblems));
        m_sheet = ui::MakeView<ui::ActionSheet>(kBusinessSheetTitle, this, "取消", "", types);
        ui::RootHost* host = ui::RootHost::KeyHost();
        if (host && host->rootView()) m_sheet->showInView(*host->rootView());
        return;
    }
    m_bisGotoTG = true;
    goGTView();
}

void ChatViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    m_requests->chooseBusinessType(buttonIndex - sheet.firstOtherButtonIndex());
}

void ChatViewController::goGTView() {
    for (const auto& group : m_GroupsInfo) {
        if (!group || group->groupType != "3") continue;
        // A team without members ends the search.
        if (group->clients.empty()) return;
        if (group->clients.size() < 2) {
            displayChatDialog(group->clients.front());
            return;
        }
        // The list's rows index these advisers.
        m_arrTG.clear();
        std::vector<std::string> items;
        for (const KwClientInfo& client : group->clients) {
            m_arrTG.push_back(client);
            items.push_back(client.name + "(" + (client.isOnline ? "在线" : "不在线") + ")");
        }
        m_Selectvc = std::make_shared<trade::ZavSelectViewController>();
        m_Selectvc->setTitle(kAdviserPickTitle);
        m_Selectvc->setDelegate(this);
        m_Selectvc->setItems(std::move(items));
        if (m_protocol) m_protocol->ZavPresentPopupViewController(m_Selectvc, 3);
    }
}

void ChatViewController::DidSelectIndex(trade::ZavSelectViewController&, int64_t index) {
    if (m_protocol) m_protocol->ZavDismissPopupViewControllerWithanimationType(3);
    if (index < 0 || index >= int64_t(m_arrTG.size())) return;
    const KwClientInfo adviser = m_arrTG[size_t(index)];
    setTitleButtonTitle(adviser.name);
    displayChatDialog(adviser);
}

void ChatViewController::displayChatDialog(const KwClientInfo& adviser) {
    if (m_bisGotoTG && adviser.kwid.empty()) {
        m_DescriptionLabel->setHidden(true);
        Alert(kNoAdviserRightText);
        return;
    }
    if (m_bisGotoTG) {
        showTextOnly(kToAdviserText);
    } else if (adviser.kwid.empty()) {
        setTitleButtonTitle(m_name);
        SetTriangle("Kw_triangle_transparent");
        setTitleButtonEnabled(false);
        m_IFView->setHidden(true);
        m_DescriptionLabel->setHidden(false);
        view()->setBackgroundColor(style::ChatListBackground());
        return;
    }
    setTitleButtonTitle(adviser.name);
    SetTriangle("Kw_triangle_transparent");
    setTitleButtonEnabled(false);
    KwSharePublicData::shareDataModle().receiveMsgID = adviser.kwid;
    m_chatModel.dataSource.clear();
    controlChatBtnState(true);
    m_chatModel.populateRandomDataSource();
    Reload();
    tableViewScrollToBottom();
    loadStoredPhotos(adviser.kwid);
}

void ChatViewController::loadStoredPhotos(const std::string& partner) {
    // The conversation's pictures for the browser: decoded off the main
    // thread at the size the browser shows them, then added on the main
    // thread behind those the screen has put in front meanwhile.
    std::vector<std::string> paths = DBManager::getSharedInstance().getAllPhotoPaths(partner);
    if (paths.empty()) return;
    const ui::View* page = navigationController() ? navigationController()->view() : view();
    const ui::Size fit = page->bounds().size;
    const double scale = ui::Image::ScreenScale();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::BackgroundQueue::Shared().Post([weak, partner, paths = std::move(paths), fit, scale] {
        std::vector<std::shared_ptr<const ui::Image>> stored;
        for (const std::string& path : paths)
            if (auto image = ui::Image::FromFileFitting(path, fit, scale))
                stored.push_back(std::move(image));
        platform::RunLoop::Main().Post([weak, partner, stored = std::move(stored)] {
            auto self = std::static_pointer_cast<ChatViewController>(weak.lock());
            // Pictures of a partner the user has left meanwhile stay out.
            if (!self || KwSharePublicData::shareDataModle().receiveMsgID != partner) return;
            self->m_photos.insert(self->m_photos.end(), stored.begin(), stored.end());
        });
    });
}

void ChatViewController::back() {
    if (m_requests->backPressed()) return;
    platform::NotificationCenter::Default().Post(kSendMsgWhenBackBtnClicked);
    if (ui::NavigationController* nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

// ---- The message list ----

int ChatViewController::numberOfRowsInSection(ui::TableView&, int) {
    return int(m_chatModel.dataSource.size());
}

ui::TableViewCellPtr ChatViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                               ui::IndexPath path) {
    auto cell =
        std::dynamic_pointer_cast<UUMessageCell>(table.dequeueReusableCellWithIdentifier(kCellID));
    if (!cell) {
        cell = std::make_shared<UUMessageCell>(kCellID);
        cell->setDelegate(this);
    }
    if (path.row >= 0 && size_t(path.row) < m_chatModel.dataSource.size())
        cell->setMessageFrame(*m_chatModel.dataSource[size_t(path.row)]);
    return cell;
}

double ChatViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || size_t(path.row) >= m_chatModel.dataSource.size()) return 0;
    return m_chatModel.dataSource[size_t(path.row)]->cellHeight;
}

void ChatViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    m_IFView->TextViewInput().resignFirstResponder();
}

void ChatViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (m_head) m_head->refreshScrollViewDidScroll(scroll);
}

void ChatViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    m_IFView->TextViewInput().resignFirstResponder();
    if (m_IFView->isEmojiPageOnScreen()) commitAnimationsAction(false);
}

void ChatViewController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    if (m_head) m_head->refreshScrollViewDidEndDragging(scroll);
}

// Older messages, fifteen at a time, a second after the pull; the row that
// was first stays at the top.
void ChatViewController::pullRefreshDidTrigger(ui::PullRefreshView&) {
    m_refreshing = true;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    const bool more = m_chatModel.lastPageDisplayInfoNum >= kPageSize;
    int row = 0;
    if (more) {
        m_chatModel.addRandomItemsToDataSource(kPageSize);
        row = m_chatModel.lastPageDisplayInfoNum;
    }
    platform::RunLoop::Main().PostDelayed(
        kRefreshMillis,
        [weak, more, row] {
            auto self = std::static_pointer_cast<ChatViewController>(weak.lock());
            if (!self) return;
            if (more) {
                self->Reload();
                if (row < int(self->m_chatModel.dataSource.size()))
                    self->m_chatTableView->scrollToRowAtIndexPath(
                        ui::IndexPath{0, row}, ui::TableViewScrollPosition::kTop, false);
            }
            self->m_refreshing = false;
            self->m_head->refreshScrollViewDataSourceDidFinishedLoading(*self->m_chatTableView);
        },
        this);
}

void ChatViewController::deleteATableViewCell(UUMessageCell& cell) {
    std::optional<ui::IndexPath> path;
    for (int row = 0; row < int(m_chatModel.dataSource.size()); ++row)
        if (m_chatTableView->cellForRowAtIndexPath(ui::IndexPath{0, row}) == &cell) path = {0, row};
    if (!path) return;
    const std::string rowId = m_chatModel.dataSource[size_t(path->row)]->message().strId;
    m_chatModel.dataSource.erase(m_chatModel.dataSource.begin() + path->row);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    const ui::IndexPath gone = *path;
    platform::RunLoop::Main().Post([weak, gone, rowId] {
        auto self = std::static_pointer_cast<ChatViewController>(weak.lock());
        if (!self) return;
        self->m_chatTableView->deleteRowsAtIndexPaths({gone}, ui::TableViewRowAnimation::kFade);
        // The stored row of the message (the robot's are not stored).
        if (!rowId.empty()) DBManager::getSharedInstance().removeACellData(std::stoll(rowId));
    });
}

// ---- Photos ----

void ChatViewController::passObjectToChatVC(std::shared_ptr<const ui::Image> picture) {
    if (picture) m_photos.insert(m_photos.begin(), picture);
}

void ChatViewController::UUImageZoom(std::shared_ptr<const ui::Image> image) {
    if (!image) return;
    // The tapped picture is the one in the list, or one read from the same
    // file (the list holds it decoded at the browser's size): found by the
    // file, never by encoding pictures to compare their bytes.
    int64_t order = 0;
    for (size_t i = 0; i < m_photos.size(); ++i)
        if (m_photos[i] == image ||
            (!image->name().empty() && m_photos[i]->name() == image->name())) {
            order = int64_t(i);
            break;
        }
    pushPhotoBroswerWithStyle(1, order);
}

void ChatViewController::pushPhotoBroswerWithStyle(int64_t style, int64_t order) {
    m_showType = style;
    m_browser = std::make_shared<ChatPhotoBrowser>(this, style, order);
    ui::RootHost* host = ui::RootHost::KeyHost();
    ui::ViewController* root = host ? ui::ViewController::RootViewControllerOf(*host) : nullptr;
    (root ? root : this)->presentViewController(m_browser, true);
}

int64_t ChatViewController::numberOfPhotosInPhotoBrowser(ChatPhotoBrowser&) {
    if (m_showType == 1) return int64_t(m_photos.size());
    platform::SystemLog("非法数据源");
    return 0;
}

std::shared_ptr<const ui::Image> ChatViewController::photoAtIndex(ChatPhotoBrowser&,
                                                                  int64_t index) {
    if (m_showType != 1) {
        platform::SystemLog("非法数据源");
        return nullptr;
    }
    if (index < 0 || index >= int64_t(m_photos.size())) return nullptr;
    return m_photos[size_t(index)];
}

void ChatViewController::photoBrowserDidCancel(ChatPhotoBrowser& browser) {
    browser.dismissViewControllerAnimated(true);
}

void ChatViewController::UUOpenPhotoPicker() { presentPhotoPickerViewControllerWithStyle(0); }

void ChatViewController::presentPhotoPickerViewControllerWithStyle(int64_t style) {
    m_showType = style;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::PickPhoto(ui::PhotoSource::kPhotoLibrary, [weak](ui::ImagePtr picture) {
        auto self = std::static_pointer_cast<ChatViewController>(weak.lock());
        if (!self || !picture) return;
        self->sendPicture(*self->m_IFView, picture);
    });
}

}  // namespace chat
