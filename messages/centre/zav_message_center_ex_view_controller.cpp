#include "zav_message_center_ex_view_controller.h"

#include <algorithm>

#include "colour_info.h"
#include "column_editor.h"
#include "frame_theme.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "message_columns.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "session_call_param.h"
#include "ui/navigation_controller.h"
#include "zav_message_center_table_view_controller.h"
#include "zav_message_content.h"

namespace messages {
namespace {

constexpr char kNoticeTitle[] = "通告";
constexpr char kBusy[] = "服务器繁忙，请稍后再试";
// The fixed category tabs; the first three tabs are taken as fixed.
constexpr size_t kFixedTabs = 3;

std::string JsonBody(platform::Array objects) {
    return platform::WriteJson(platform::Value(std::move(objects))).value_or("[]");
}

}  // namespace

std::vector<FixedTab> ZavMessageCenterExViewController::DefaultFixedTabs() {
    return {{kNoticeTitle, "N"}, {"活动", "2"}, {"私信", "3"}};
}

ZavMessageCenterExViewController::ZavMessageCenterExViewController(
    core::ZAVCoreSDKDelegate* locator, std::vector<FixedTab> itemArray)
    : ZTViewController(0), m_appDelegate(locator), m_itemArray(std::move(itemArray)) {
    setAppdelegate(locator);
    m_sink = std::make_shared<MessageAnswerSink>(
        [this](const platform::Value& answer, const platform::Value& param) {
            Answer(answer, param);
        });
    for (size_t i = 0; i < m_itemArray.size(); ++i) {
        const auto& [title, value] = m_itemArray[i];
        if (title == kNoticeTitle || value == "N")
            m_indexOfNotice = int32_t(i);
        else
            m_itemArrayWithOutNotice.push_back(title);
    }
}

ZavMessageCenterExViewController::~ZavMessageCenterExViewController() { m_sink->Forget(); }

void ZavMessageCenterExViewController::viewDidLoad() {
    ZTViewController::viewDidLoad();
    view()->setBackgroundColor(shell::TableColour(
        colours().get(), core::ColourProperty::table_BackColor, ui::Color::White()));
    setTitle("消息中心");
    shell::navitem::setNewTitle(navigationItem(), shell::DisplayText("消息中心"));
    if (m_appDelegate)
        shell::navitem::setSkinBackButton(navigationItem(), *m_appDelegate, [this] { back(); });
    // The bar's right side: "全部已读" and the container's edit button.
    auto panel = std::make_shared<ui::View>(ui::Rect(0, 0, 114, 24));
    m_readAll = std::make_shared<ui::Button>(ui::Rect(0, 0, 67, 24));
    m_readAll->setTitle(shell::DisplayText("全部已读"), ui::kControlStateNormal);
    m_readAll->setTitleColor(shell::SchemeColor("TOPBAR", "TxtColor"), ui::kControlStateNormal);
    m_readAll->setTitleFont(ui::Font::SystemFont(14));
    m_readAll->addTarget([this](ui::Button&) { readAllPressed(); }, ui::kControlEventTouchUpInside);
    panel->addSubview(m_readAll);
    if (ui::Button* edit = rightButton()) {
        edit->setFrame(ui::Rect(67, 0, 47, 24));
        panel->addSubview(edit->shared_from_this());
    }
    navigationItem().rightBarButtonItem = shell::navitem::BarItemWithView(panel);
    const ui::Rect work(0, 0, view()->bounds().width(), view()->bounds().height() - 44 - 20);
    m_activity = ui::MakeView<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kWhite);
    m_activity->setHidesWhenStopped(true);
    m_activity->setCenter(ui::Point(work.width() / 2, work.height() / 2));
    view()->addSubview(m_activity);
    m_activity->startAnimating();
    if (m_appDelegate) initData();
}

void ZavMessageCenterExViewController::viewDidAppear(bool animated) {
    ZTViewController::viewDidAppear(animated);
    if (m_pushDetailOpen && !presentedViewController()) {
        m_pushDetailOpen = false;
        updataSelecetedItem();
    }
}

void ZavMessageCenterExViewController::Send(const char* service, const std::string& body,
                                            Reply reply, platform::Value param) {
    if (!m_appDelegate) return;
    SessionMgrProtocol* bridge = m_appDelegate->GetSessionMgr();
    if (!bridge) return;
    bridge->CallKwL(service, body, m_appDelegate->getSessionType(),
                    std::make_shared<SessionCallParam>(
                        m_sink, platform::Operation2(&MessageAnswerSink::Answer, "Answer:Option:"),
                        platform::Dictionary{{"reply", int(reply)}, {"param", std::move(param)}}));
}

void ZavMessageCenterExViewController::Answer(const platform::Value& answer,
                                              const platform::Value& option) {
    const platform::Value& param = option["param"];
    switch (Reply(option["reply"].IntValue())) {
        case Reply::kColumns:
            return OnGetMenuTextReciveFirstLaunch(answer, param);
        case Reply::kSubColumns:
            return OnGetMenuTextRecive(answer, param);
        case Reply::kSubscribe: {
            const std::string data = answer["KEY_DATA"].StringValue();
            if (!data.empty()) platform::SystemLogf("%s", data.c_str());
            return;
        }
        case Reply::kAllRead:
            if (answer["ERR_CODE"].IntValue() != 0) {
                Usable(answer, false);
                return;
            }
            // The rows of the list in view show their new read marks.
            if (auto* list =
                    dynamic_cast<ZavMessageCenterTableViewController*>(selectedViewConTroller()))
                list->loadData();
            return;
        case Reply::kContent:
            return OnContentTextRecive(answer, param.StringValue());
        case Reply::kRead:
            return;
    }
}

bool ZavMessageCenterExViewController::Usable(const platform::Value& answer, bool noticeEmpty) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        if (m_appDelegate)
            m_appDelegate->ShowStatusBarNotification(
                shell::DisplayText(answer["ERR_INFO"].StringValue()));
        return false;
    }
    if (answer["KEY_DATA"].StringValue().empty()) {
        if (noticeEmpty && m_appDelegate)
            m_appDelegate->ShowStatusBarNotification(shell::DisplayText(kBusy));
        return false;
    }
    return true;
}

void ZavMessageCenterExViewController::initData() {
    Send("CMS:GetColumns",
         JsonBody({platform::Dictionary{{"begin_pos", "0"},
                                        {"page_size", "500"},
                                        {"status_filter", "2"},
                                        {"simple_info", "0"}}}),
         Reply::kColumns);
}

void ZavMessageCenterExViewController::OnGetMenuTextReciveFirstLaunch(
    const platform::Value& answer, const platform::Value& param) {
    if (!Usable(answer, true)) return;
    const MessageColumns columns = ReadMessageColumns(answer["KEY_DATA"].StringValue());
    if (columns.unreadable) {
        platform::SystemLogf("json parse failed \r\n");
        return;
    }
    if (!columns.listed) return;
    menuTitles.clear();
    m_disableItems.clear();
    hideTitles = std::vector<std::string>();
    titleDic["通知"] = "1";
    titleDic["活动"] = "2";
    titleDic["私信"] = "3";
    for (const MessageColumn& column : columns.rows) {
        titleDic[column.title] = column.number;
        titleIDDic[column.number] = column.id;
        if (column.enabled)
            menuTitles.push_back(column.title);
        else
            m_disableItems.push_back(column.id);
    }
    Send("CMS:GetSubColumns", JsonBody({platform::Dictionary{{"r_account", ""}}}),
         Reply::kSubColumns, param);
}

void ZavMessageCenterExViewController::OnGetMenuTextRecive(const platform::Value& answer,
                                                           const platform::Value& param) {
    if (!Usable(answer, true)) return;
    const std::optional<std::vector<MessageSubColumn>> columns =
        ReadMessageSubColumns(answer["KEY_DATA"].StringValue());
    if (!columns) {
        platform::SystemLogf("json parse failed \r\n");
        return;
    }
    std::vector<std::string> rest;
    for (const std::string& title : menuTitles)
        if (title != "通知" && title != "活动" && title != "私信") rest.push_back(title);
    std::vector<TitilesStruct> shown, hidden;
    for (const MessageSubColumn& column : *columns) {
        std::erase(rest, column.title);
        if (std::find(m_disableItems.begin(), m_disableItems.end(), column.id) !=
            m_disableItems.end())
            continue;
        (column.shown ? shown : hidden).push_back(TitilesStruct{column.index, column.title});
    }
    for (size_t p = 0; p < rest.size(); ++p) shown.push_back({int32_t(100 + p), rest[p]});
    if (!shown.empty() || !hidden.empty()) {
        menuTitles = m_itemArrayWithOutNotice;
        for (std::string& title : getSortArray(shown)) menuTitles.push_back(std::move(title));
        hideTitles = getSortArray(hidden);
    }
    if (param.IsArray() && param.Count() > 0) pushMessage(param[size_t(0)]);
    initContentView();
    if (m_bNeedPushAfterInit) {
        pushData(m_pushDic);
        m_bNeedPushAfterInit = false;
    }
}

std::vector<std::string> ZavMessageCenterExViewController::getSortArray(
    std::vector<TitilesStruct> records) {
    std::stable_sort(
        records.begin(), records.end(),
        [](const TitilesStruct& a, const TitilesStruct& b) { return a.index < b.index; });
    std::vector<std::string> titles;
    for (const TitilesStruct& r : records) {
        platform::SystemLogf("index:%d,%s", r.index, r.title.c_str());
        titles.push_back(r.title);
    }
    return titles;
}

void ZavMessageCenterExViewController::initContentView() {
    std::vector<PageKind> kinds(menuTitles.size(), PageKind::kMessageList);
    const size_t at = std::min(size_t(std::max(m_indexOfNotice, 0)), menuTitles.size());
    menuTitles.insert(menuTitles.begin() + std::ptrdiff_t(at), kNoticeTitle);
    kinds.insert(kinds.begin() + std::ptrdiff_t(at), PageKind::kNoticeList);
    setAppdelegate(m_appDelegate);
    loadVC(kinds, menuTitles);
    if (m_activity && m_activity->isAnimating()) m_activity->stopAnimating();
}

void ZavMessageCenterExViewController::btnMoreClick() {
    if (!m_appDelegate) return;
    auto editor = std::make_shared<shell::EditViewController>(*m_appDelegate);
    editor->setHidesBottomBarWhenPushed(true);
    std::vector<std::string> shown;
    for (size_t i = kFixedTabs; i < menuTitles.size(); ++i) shown.push_back(menuTitles[i]);
    editor->setShowItemsList(shown);
    editor->setHideItemsList(hideTitles);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    editor->setSortCompleteCallBack([this, weak](const std::vector<std::string>& shownList,
                                                 const std::vector<std::string>& hiddenList) {
        if (weak.expired()) return;
        menuTitles = m_itemArrayWithOutNotice;
        menuTitles.insert(menuTitles.end(), shownList.begin(), shownList.end());
        hideTitles = hiddenList;
        reloadData();
    });
    if (ui::NavigationController* nav = navigationController())
        nav->pushViewController(editor, true);
}

void ZavMessageCenterExViewController::reloadData() {
    initContentView();
    resetPosition();
    auto columnId = [this](const std::string& title) {
        const auto number = titleDic.find(title);
        if (number == titleDic.end()) return std::string();
        const auto id = titleIDDic.find(number->second);
        return id == titleIDDic.end() ? std::string() : id->second;
    };
    platform::Array objects;
    auto add = [&objects](const std::string& id, const char* subscribe, size_t seq) {
        platform::Dictionary object;
        // The first object names the account; the others do not.
        if (objects.empty()) object.Set("r_account", "");
        object.Set("col_id", id);
        object.Set("subscribe", subscribe);
        object.Set("comment", "");
        object.Set("seq", std::to_string(seq));
        objects.emplace_back(std::move(object));
    };
    for (size_t i = kFixedTabs; i < menuTitles.size(); ++i) add(columnId(menuTitles[i]), "1", i);
    const std::vector<std::string> hidden = hideTitles.value_or(std::vector<std::string>());
    for (size_t j = 0; j < hidden.size(); ++j) add(columnId(hidden[j]), "0", menuTitles.size() + j);
    if (!objects.empty()) Send("CMS:Subscribe", JsonBody(std::move(objects)), Reply::kSubscribe);
    view()->setNeedsDisplay();
}

void ZavMessageCenterExViewController::readAllPressed() {
    Send("CMS:SetAllRead", JsonBody({platform::Dictionary{{"r_account", ""}, {"read_flag", "1"}}}),
         Reply::kAllRead);
}

void ZavMessageCenterExViewController::pushMessage(const platform::Value& push) {
    m_pushDic = push;
    m_bNeedPushAfterInit = true;
}

void ZavMessageCenterExViewController::pushData(const platform::Value& push) {
    const platform::Value& info = push["pushinfo"];
    if (!info.IsDictionary() || !info["refContent"].BoolValue()) return;
    const std::string id = info["content"].StringValue();
    Send("CMS:ClientPMContent", MessageContentBody(id), Reply::kContent, id);
    uploadRead(id);
}

void ZavMessageCenterExViewController::uploadRead(const std::string& messageID) {
    Send("CMS:SetReadFlag", MessageReadBody(messageID), Reply::kRead);
}

void ZavMessageCenterExViewController::OnContentTextRecive(const platform::Value& answer,
                                                           const std::string& messageID) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        Usable(answer, false);
        return;
    }
    const MessageContentAnswer read =
        ReadMessageContentAnswer(answer["KEY_DATA"].StringValue(), messageID);
    if (read.kind != MessageContentAnswer::Kind::kContent) return;
    platform::Dictionary values = read.body.ToDictionary();
    if (read.body.imageURL.empty()) values.Remove("imageURL");
    m_pushDetailOpen = true;
    Open("ZavMessageDetailViewController", values);
}

void ZavMessageCenterExViewController::updataSelecetedItem() {
    const platform::Value& info = m_pushDic["pushinfo"];
    if (!info.IsDictionary()) return;
    const int32_t category = info["category"].IntValue();
    if (category >= 1) setSelectedTitle(category);
}

void ZavMessageCenterExViewController::pushDetailViewContorller(
    const platform::Dictionary& message) {
    Open(DetailClassName(), message);
}

void ZavMessageCenterExViewController::Open(const char* className,
                                            const platform::Dictionary& values) {
    if (!screenMaker()) return;
    std::shared_ptr<ui::ViewController> page = screenMaker()(className, values);
    if (!page) {
        m_pushDetailOpen = false;
        return;
    }
    page->setHidesBottomBarWhenPushed(true);
    if (ui::NavigationController* nav = navigationController()) nav->pushViewController(page, true);
}

void ZavMessageCenterExViewController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

}  // namespace messages
