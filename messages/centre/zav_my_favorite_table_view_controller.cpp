#include "zav_my_favorite_table_view_controller.h"

#include <algorithm>
#include <cstdlib>

#include "answer_record.h"
#include "colour_info.h"
#include "colour_set.h"
#include "date/calendar.h"
#include "device/device_info.h"
#include "device/main_screen.h"
#include "favourite_calls.h"
#include "frame_theme.h"
#include "log/system_log.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "screen_registry.h"
#include "session_mgr_protocol.h"
#include "social_text.h"
#include "zav_message_content_cell.h"
#include "ui/image_view.h"
#include "ui/navigation_controller.h"
#include "zav_service_locator.h"
#include "zav_zx_detail_view_controller.h"

namespace messages {

namespace {

constexpr double kRowHeight = 95;
constexpr double kEditBarHeight = 44;

ui::Color ListColour(const core::ColourInfo* info, core::ColourProperty p, ui::Color fallback) {
    return shell::TableColour(info, p, fallback);
}

bool ListUnderStatusBar() { return std::strtod(platform::SystemVersion().c_str(), nullptr) >= 7.0; }

}  // namespace

ZavMessageContent RecordOfFavourite(const FavouriteRow& row) {
    ZavMessageContent r;
    r.contentID = row.collectID;
    r.contentType = row.collectType;
    r.messageID = row.collect;
    r.title = row.title;
    r.subTitle = row.abstract;
    r.strTime = row.time;
    r.time = ParseMessageTime(row.time);
    r.isRead = true;
    return r;
}

ZavMyFavoriteTableViewController::ZavMyFavoriteTableViewController(
    shell::ZavServiceLocator& appDelegate, shell::ScreenRegistry* screens)
    : m_appDelegate(appDelegate), m_screens(screens) {
    m_selectCells.reserve(10);
}

ZavMyFavoriteTableViewController::~ZavMyFavoriteTableViewController() = default;

double ZavMyFavoriteTableViewController::Shortening() const {
    return ListUnderStatusBar() ? 64 : 44;
}

SessionCallParamRef ZavMyFavoriteTableViewController::Record(
    void (ZavMyFavoriteTableViewController::*op)(const platform::Value&, const platform::Value&),
    platform::Value param) {
    std::shared_ptr<ZavMyFavoriteTableViewController> self(shared_from_this(), this);
    return AnswerRecord([self, op](const platform::Value& answer,
                                   const platform::Value& p) { ((*self).*op)(answer, p); },
                        std::move(param));
}

void ZavMyFavoriteTableViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const std::shared_ptr<core::ColourInfo> colourTable = m_appDelegate.GetColorInfo();
    const core::ColourInfo* colours = colourTable.get();
    shell::navitem::setNewTitle(navigationItem(), shell::DisplayText("我的收藏"));
    shell::navitem::setSkinBackButton(navigationItem(), m_appDelegate, [this] { back(); });

    m_rightButton = std::make_shared<ui::Button>(ui::Rect(0, 0, 47, 24));
    const core::Colour c = core::ZavColorSet::sharedInstance().GetColor("TOPBAR", "CtrlTxtColor");
    const ui::Color barText = ui::Color::FromRgb(c.r, c.g, c.b, c.a);
    m_rightButton->setTitle(shell::DisplayText("编辑"), ui::kControlStateNormal);
    m_rightButton->setTitle(shell::DisplayText("取消"), ui::kControlStateSelected);
    m_rightButton->setTitleColor(barText, ui::kControlStateNormal);
    m_rightButton->setTitleColor(barText, ui::kControlStateSelected);
    m_rightButton->addTarget([this](ui::Button&) { btnEditPressed(); }, ui::kControlEventTouchDown);
    navigationItem().rightBarButtonItem = shell::navitem::BarItemWithView(m_rightButton);

    const ui::Rect frame = view()->frame();
    const ui::Color back =
        ListColour(colours, core::ColourProperty::table_BackColor, ui::Color::White());
    m_tableView = std::make_shared<ui::TableView>(ui::Rect(
        frame.origin.x, 0, frame.size.width, std::max(frame.size.height - Shortening(), 0.0)));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setBackgroundColor(back);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    view()->addSubview(m_tableView);

    const double tableHeight = m_tableView->frame().size.height;
    m_footView = std::make_shared<ui::View>(
        ui::Rect(0, tableHeight - kEditBarHeight, frame.size.width, kEditBarHeight));
    m_footView->setBackgroundColor(back);
    auto top = std::make_shared<ui::View>(ui::Rect(0, 0, frame.size.width, 1));
    top->setBackgroundColor(ui::Color::FromBytes(29, 34, 40));
    m_footView->addSubview(top);
    const double half = frame.size.width / 2;
    m_allButton = std::make_shared<ui::Button>(ui::Rect(0, 0, half, kEditBarHeight));
    m_allButton->setTitle(shell::DisplayText("全选"), ui::kControlStateNormal);
    m_allButton->setTitleColor(
        ListColour(colours, core::ColourProperty::table_picker_label_TextColor, ui::Color::Black()),
        ui::kControlStateNormal);
    m_allButton->setTitleFont(ui::Font::SystemFont(18));
    m_allButton->addTarget([this](ui::Button&) { btnAllDeleteClick(); },
                           ui::kControlEventTouchUpInside);
    m_deleteButton = std::make_shared<ui::Button>(ui::Rect(half, 0, half, kEditBarHeight));
    m_deleteButton->setTitle(shell::DisplayText("删除"), ui::kControlStateNormal);
    m_deleteButton->setTitleColor(ui::Color::FromBytes(255, 0, 0), ui::kControlStateNormal);
    m_deleteButton->setTitleFont(ui::Font::SystemFont(18));
    m_deleteButton->addTarget([this](ui::Button&) { btnDeleteClick(); },
                              ui::kControlEventTouchUpInside);
    m_footView->addSubview(m_allButton);
    m_footView->addSubview(m_deleteButton);
    m_footView->setHidden(true);
    view()->addSubview(m_footView);
    view()->bringSubviewToFront(m_footView.get());

    const ui::Color text =
        ListColour(colours, core::ColourProperty::table_Detail_TextColor, ui::Color::Gray());
    m_header = std::make_shared<ui::PullRefreshView>(
        ui::Rect(0, -tableHeight, frame.size.width, tableHeight), "whiteArrow.png", text,
        ui::ActivityIndicatorStyle::kGray);
    m_header->setBackgroundColor(back);
    m_header->setDelegate(this);
    m_tableView->addSubview(m_header);
    m_footer = std::make_shared<ui::PullRefreshView>(
        ui::Rect(0, tableHeight, frame.size.width, tableHeight), "whiteArrow.png", text,
        ui::ActivityIndicatorStyle::kGray, ui::PullRefreshView::Edge::kBottom);
    m_footer->setBackgroundColor(back);
    m_footer->setDelegate(this);
    m_footer->setHidden(true);
    m_tableView->addSubview(m_footer);
    // The first page, as the header's refreshing state asks for it.
    m_headerLoading = true;
    loadData();
}

void ZavMyFavoriteTableViewController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavMyFavoriteTableViewController::btnEditPressed() {
    // The screen's height, as the list's rows were laid out for it.
    const ui::Rect frame = view()->frame();
    const double h = platform::GetMainScreen().height - Shortening();
    if (m_rightButton->isSelected()) {
        m_rightButton->setSelected(false);
        m_footView->setHidden(true);
        m_tableView->setFrame(ui::Rect(frame.origin.x, 0, frame.size.width, h));
        m_editing = false;
    } else {
        m_rightButton->setSelected(true);
        m_footView->setHidden(false);
        ui::Rect table = m_tableView->frame();
        table.size.height = h - kEditBarHeight;
        m_tableView->setFrame(table);
        m_editing = true;
    }
    m_tableView->reloadData();
    PlaceFooter();
}

void ZavMyFavoriteTableViewController::SendQuery() {
    SessionMgrProtocol* bridge = m_appDelegate.GetSessionMgr();
    if (bridge == nullptr) return;
    FavouriteCalls calls(*bridge, m_appDelegate.getSessionType(),
                         m_appDelegate.GetZavUserInfo()->m_zavid);
    calls.Query(m_startPos, Record(&ZavMyFavoriteTableViewController::OnQueryRecieve));
}

void ZavMyFavoriteTableViewController::loadData() {
    m_startPos = 0;
    m_bIsAllSelected = false;
    SendQuery();
}

void ZavMyFavoriteTableViewController::loadOldData() {
    m_startPos += m_pageSize;
    SendQuery();
}

void ZavMyFavoriteTableViewController::Notice(const platform::Value& answer) const {
    m_appDelegate.ShowStatusBarNotification(shell::DisplayText(answer["ERR_INFO"].StringValue()));
}

void ZavMyFavoriteTableViewController::EndFooter() {
    m_footerLoading = false;
    if (m_footer && m_tableView)
        m_footer->refreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
}

void ZavMyFavoriteTableViewController::OnQueryRecieve(const platform::Value& answer,
                                                      const platform::Value&) {
    m_headerLoading = false;
    if (m_header && m_tableView)
        m_header->refreshScrollViewDataSourceDidFinishedLoading(*m_tableView);
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        Notice(answer);
        EndFooter();
        return;
    }
    const platform::Value& data = answer["KEY_DATA"];
    const bool empty = !data.IsString() || data.String().empty();
    if (!empty) {
        std::optional<std::vector<FavouriteRow>> rows = ReadCollectQuery(answer);
        if (!rows) {
            m_tableView->reloadData();
            EndFooter();
            return;
        }
        if (m_startPos == 0) {
            m_array.clear();
            m_selectCells.clear();
        }
        for (const FavouriteRow& row : *rows) m_array.push_back(RecordOfFavourite(row));
        // Newest first; a time that did not parse goes last.
        SortNewestFirst(m_array);
        m_tableView->reloadData();
    }
    if (m_startPos == 0)
        m_footer->setHidden(m_array.size() < size_t(m_pageSize));
    else
        EndFooter();
    PlaceFooter();
}

void ZavMyFavoriteTableViewController::PlaceFooter() {
    if (!m_footer || !m_tableView) return;
    const ui::Rect table = m_tableView->frame();
    const double bottom = std::max(m_tableView->contentSize().height, table.size.height);
    m_footer->setFrame(ui::Rect(0, bottom, table.size.width, table.size.height));
}

int ZavMyFavoriteTableViewController::numberOfRowsInSection(ui::TableView&, int) {
    return m_array.empty() ? 1 : int(m_array.size());
}

double ZavMyFavoriteTableViewController::heightForRowAtIndexPath(ui::TableView& table,
                                                                 ui::IndexPath) {
    return m_array.empty() ? table.frame().size.height : kRowHeight;
}

ui::TableViewCellPtr ZavMyFavoriteTableViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                             ui::IndexPath path) {
    const std::shared_ptr<core::ColourInfo> colourTable = m_appDelegate.GetColorInfo();
    const core::ColourInfo* colours = colourTable.get();
    if (m_array.empty()) return EmptyListRow(table, m_appDelegate);
    const ZavMessageContent& r = m_array[size_t(path.row)];
    std::shared_ptr<ZavMessageContentTableViewCell> cell =
        MessageRow(table, m_appDelegate, r, view()->frame().size.width, platform::DateNow());
    cell->labelTitle().setTextColor(
        r.isRead ? ListColour(colours, core::ColourProperty::table_picker_label_TextColor,
                              ui::Color::Black())
                 : ListColour(colours, core::ColourProperty::title_TextColor, ui::Color::Black()));
    cell->setEditing(m_editing, false);
    return cell;
}

void ZavMyFavoriteTableViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                               ui::IndexPath path) {
    m_bIsAllSelected = false;
    if (m_array.empty() || path.row < 0 || size_t(path.row) >= m_array.size()) return;
    ZavMessageContent& r = m_array[size_t(path.row)];
    std::erase(m_selectCells, r.contentID);
    if (m_editing) {
        r.isSelected = !r.isSelected;
        if (r.isSelected) m_selectCells.push_back(r.contentID);
        table.reloadData();
        return;
    }
    r.isRead = true;
    table.reloadData();
    const int64_t kind = platform::TextIntegerValue(r.contentType);
    if (kind == 2) {
        SessionMgrProtocol* bridge = m_appDelegate.GetSessionMgr();
        std::optional<std::string> body = shell::OneObjectBody({{"msgid", r.messageID}});
        if (bridge == nullptr || !body) return;
        bridge->CallKwL("CMS:ClientPMContent", *body, m_appDelegate.getSessionType(),
                        Record(&ZavMyFavoriteTableViewController::OnContentTextRecive,
                               platform::Value(r.messageID)));
    } else if (kind == 1) {
        ui::NavigationController* nav = navigationController();
        if (m_screens == nullptr || nav == nullptr) return;
        shell::ScreenRequest request;
        request.key = kNewsDetailScreenKey;
        request.params = {{"title", r.title},  {"image", ""},        {"description", r.subTitle},
                          {"time", r.strTime}, {"url", r.messageID}, {"shareUrl", r.messageID}};
        request.vcdelegate = std::shared_ptr<shell::ZavVCProtocol>(shared_from_this(), this);
        if (std::shared_ptr<ui::ViewController> page = m_screens->Make(request)) {
            page->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(std::move(page), true);
        }
    }
}

void ZavMyFavoriteTableViewController::OnContentTextRecive(const platform::Value& answer,
                                                           const platform::Value& messageID) {
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        Notice(answer);
        return;
    }
    const MessageContentAnswer read =
        ReadMessageContentAnswer(answer["KEY_DATA"].StringValue(), messageID.StringValue());
    if (read.kind != MessageContentAnswer::Kind::kContent) return;
    ui::NavigationController* nav = navigationController();
    if (m_screens == nullptr || nav == nullptr) return;
    shell::ScreenRequest request;
    request.key = kMessageDetailExtendScreenKey;
    request.params = read.body.ToDictionary();
    if (std::shared_ptr<ui::ViewController> page = m_screens->Make(request)) {
        page->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(std::move(page), true);
    }
}

void ZavMyFavoriteTableViewController::btnAllDeleteClick() {
    m_selectCells.clear();
    m_bIsAllSelected = !m_bIsAllSelected;
    for (ZavMessageContent& r : m_array) {
        r.isSelected = m_bIsAllSelected;
        if (m_bIsAllSelected) m_selectCells.push_back(r.contentID);
    }
    m_tableView->reloadData();
}

void ZavMyFavoriteTableViewController::btnDeleteClick() {
    DeleteCell();
    if (m_rightButton->isSelected()) btnEditPressed();
}

void ZavMyFavoriteTableViewController::DeleteCell() {
    m_bIsAllSelected = false;
    std::vector<std::string> ids;
    for (const std::string& id : m_selectCells) {
        const auto it = std::find_if(
            m_array.begin(), m_array.end(),
            [&](const ZavMessageContent& r) { return r.contentID == id && r.isSelected; });
        if (it == m_array.end()) continue;
        ids.push_back(id);
        m_array.erase(it);
    }
    for (ZavMessageContent& r : m_array) r.isSelected = false;
    m_selectCells.clear();
    m_tableView->reloadData();
    SessionMgrProtocol* bridge = m_appDelegate.GetSessionMgr();
    if (bridge == nullptr) return;
    FavouriteCalls calls(*bridge, m_appDelegate.getSessionType(), std::string());
    calls.Delete(ids, Record(&ZavMyFavoriteTableViewController::OnDeleMessageRecive));
}

void ZavMyFavoriteTableViewController::OnDeleMessageRecive(const platform::Value& answer,
                                                           const platform::Value&) {
    // The records stay removed whatever the answer says; a failure is shown.
    if (answer["ERR_CODE"].IntegerValue() != 0) Notice(answer);
}

void ZavMyFavoriteTableViewController::OnPushVC(const platform::Value& message) {
    if (!message.IsDictionary()) return;
    const std::string type = message["MSGTYPE"].StringValue();
    ui::NavigationController* nav = navigationController();
    if (m_screens == nullptr || nav == nullptr) return;
    shell::ScreenRequest request;
    if (type == "GGVIEW") {
        const platform::Value& list = message["PARAM0"];
        request.key = "ZavNewGGViewController";
        request.params = {{"ShowGG", list.IsArray() ? list : platform::Value(platform::Array{})}};
    } else if (type == "NetURLDetail") {
        request.key = kNewsDetailScreenKey;
        request.params = ArticleRequestParams(message);
    } else {
        return;
    }
    request.vcdelegate = std::shared_ptr<shell::ZavVCProtocol>(shared_from_this(), this);
    if (std::shared_ptr<ui::ViewController> page = m_screens->Make(request)) {
        page->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(std::move(page), true);
    }
}

void ZavMyFavoriteTableViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (m_header) m_header->refreshScrollViewDidScroll(scroll);
    if (m_footer && !m_footer->isHidden()) m_footer->refreshScrollViewDidScroll(scroll);
}

void ZavMyFavoriteTableViewController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    if (m_header) m_header->refreshScrollViewDidEndDragging(scroll);
    if (m_footer && !m_footer->isHidden()) m_footer->refreshScrollViewDidEndDragging(scroll);
}

void ZavMyFavoriteTableViewController::pullRefreshDidTrigger(ui::PullRefreshView& view) {
    if (&view == m_header.get()) {
        m_headerLoading = true;
        loadData();
    } else {
        m_footerLoading = true;
        loadOldData();
    }
}

bool ZavMyFavoriteTableViewController::pullRefreshIsLoading(ui::PullRefreshView& view) {
    return &view == m_header.get() ? m_headerLoading : m_footerLoading;
}

void RegisterFavouritesScreen(shell::ScreenRegistry& screens,
                              shell::ZavServiceLocator& appDelegate) {
    shell::ScreenRegistry* table = &screens;
    shell::ZavServiceLocator* services = &appDelegate;
    screens.Register(kFavouritesScreenKey, [table, services](const shell::ScreenRequest&) {
        auto page = std::make_shared<ZavMyFavoriteTableViewController>(*services, table);
        page->setHidesBottomBarWhenPushed(true);
        return std::shared_ptr<ui::ViewController>(page);
    });
}

}  // namespace messages
