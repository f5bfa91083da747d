#include "zav_notice_table_view_controller.h"

#include "colour_info.h"
#include "date/calendar.h"
#include "frame_theme.h"
#include "log/system_log.h"
#include "message_list_kit.h"
#include "nav_bar_kit.h"
#include "session_call_param.h"
#include "ui/navigation_controller.h"
#include "zav_message_content_cell.h"

namespace messages {

ZavNoticeTableViewController::ZavNoticeTableViewController() {
    m_sink = std::make_shared<MessageAnswerSink>(
        [this](const platform::Value& answer, const platform::Value&) {
            OnReceiveGongGao(answer);
        });
}

ZavNoticeTableViewController::~ZavNoticeTableViewController() { m_sink->Forget(); }

void ZavNoticeTableViewController::setAppdelegate(core::ZAVCoreSDKDelegate* locator) {
    m_appDelegate = locator;
    m_pageSize = kPageSize;
    m_pos = 0;
}

void ZavNoticeTableViewController::viewDidLoad() {
    if (m_bFromPush && m_appDelegate) {
        setTitle("通告中心");
        shell::navitem::setNewTitle(navigationItem(), "通告中心");
        shell::navitem::setSkinBackButton(navigationItem(), *m_appDelegate, [this] { back(); });
    }
    m_frame.Build(*view(), m_appDelegate, this, this, this);
    m_frame.Reload();
    FetchGongGao();
}

void ZavNoticeTableViewController::viewDidLayoutSubviews() {
    m_frame.Fit(view()->bounds().width());
}

void ZavNoticeTableViewController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavNoticeTableViewController::Send() {
    if (!m_appDelegate) return;
    SessionMgrProtocol* bridge = m_appDelegate->GetSessionMgr();
    if (!bridge) return;
    bridge->CallKwL(
        kNoticeService, NoticePageBody(m_pos, m_pageSize), 0,
        std::make_shared<SessionCallParam>(
            m_sink, platform::Operation2(&MessageAnswerSink::Answer, "OnReceiveGongGao:Option:")));
}

void ZavNoticeTableViewController::FetchGongGao() {
    m_pos = 0;
    Send();
}

void ZavNoticeTableViewController::FetchGongGaoOld() {
    m_frame.BeginFooter();
    Send();
}

void ZavNoticeTableViewController::OnReceiveGongGao(const platform::Value& answer) {
    m_frame.StopActivity();
    if (answer["ERR_CODE"].IntValue() != 0) {
        if (m_appDelegate)
            m_appDelegate->ShowStatusBarNotification(
                shell::DisplayText(answer["ERR_INFO"].StringValue()));
        // The pull that asked ends, so that the user can ask again.
        m_frame.EndHeader();
        m_frame.EndFooter();
        m_frame.Reload();
        return;
    }
    const std::string data = answer["KEY_DATA"].StringValue();
    if (!data.empty()) {
        std::optional<MessagePage> page = ReadNoticePage(data);
        if (!page) {
            platform::SystemLogf("json parse failed");
            m_frame.EndHeader();
            m_frame.EndFooter();
            m_frame.Reload();
            return;
        }
        if (m_pos == 0) m_array.clear();
        for (ZavMessageContent& notice : page->records) m_array.push_back(std::move(notice));
        SortNewestFirst(m_array);
    }
    if (m_pos != 0) {
        m_frame.EndFooter();
    } else {
        m_frame.EndHeader();
        m_frame.ShowFooter(int(m_array.size()) >= m_pageSize);
    }
    m_pos += m_pageSize;
    m_frame.Reload();
}

int ZavNoticeTableViewController::numberOfRowsInSection(ui::TableView&, int) {
    if (m_frame.loading()) return 0;
    return m_array.empty() ? 1 : int(m_array.size());
}

double ZavNoticeTableViewController::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath) {
    return m_array.empty() ? table.bounds().height() : ZavMessageContentTableViewCell::kRowHeight;
}

ui::TableViewCellPtr ZavNoticeTableViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                         ui::IndexPath path) {
    if (!m_appDelegate) return ui::MakeView<ui::TableViewCell>();
    if (m_array.empty()) return EmptyListRow(table, *m_appDelegate);
    auto cell = MessageRow(table, *m_appDelegate, m_array[size_t(path.row)],
                           view()->bounds().width(), platform::DateNow());
    const bool black = BlackSkin();
    cell->labelTitle().setTextColor(
        MessageColour(*m_appDelegate,
                      black ? core::ColourProperty::title_TextColor
                            : core::ColourProperty::table_picker_label_TextColor,
                      ui::Color::Black()));
    cell->labelSperatorLine().setBackgroundColor(black ? ui::Color::FromBytes(29, 34, 40)
                                                       : ui::Color::FromBytes(231, 231, 231));
    return cell;
}

void ZavNoticeTableViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (m_array.empty() || path.row < 0 || size_t(path.row) >= m_array.size() || !m_detailMaker)
        return;
    const ZavMessageContent& notice = m_array[size_t(path.row)];
    std::shared_ptr<ui::ViewController> detail =
        m_detailMaker(platform::Dictionary{{"title", notice.title},
                                           {"abstract", notice.subTitle},
                                           {"messageID", notice.messageID},
                                           {"time", notice.strTime},
                                           {"date_and_sign", notice.strTime},
                                           {"content", notice.subTitle}});
    if (!detail) return;
    detail->setHidesBottomBarWhenPushed(true);
    if (ui::NavigationController* nav = navigationController())
        nav->pushViewController(detail, true);
}

void ZavNoticeTableViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    m_frame.DidScroll(scroll, !m_array.empty(), [this] { FetchGongGaoOld(); });
}

void ZavNoticeTableViewController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    m_frame.DidEndDragging(scroll);
}

void ZavNoticeTableViewController::pullRefreshDidTrigger(ui::PullRefreshView& pull) {
    if (m_frame.HeaderPulled(pull)) FetchGongGao();
}

bool ZavNoticeTableViewController::pullRefreshIsLoading(ui::PullRefreshView& pull) {
    return m_frame.IsLoading(pull);
}

}  // namespace messages
