#include "zav_message_center_table_view_controller.h"

#include <algorithm>

#include "colour_info.h"
#include "date/calendar.h"
#include "frame_theme.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "message_list_kit.h"
#include "session_call_param.h"
#include "ui/alert_view.h"
#include "zav_message_content_cell.h"

namespace messages {
namespace {

enum class Reply { kPage, kContent, kRead, kDelete };

}  // namespace

ZavMessageCenterTableViewController::ZavMessageCenterTableViewController() {
    m_sink = std::make_shared<MessageAnswerSink>(
        [this](const platform::Value& answer, const platform::Value& param) {
            switch (Reply(param["reply"].IntValue())) {
                case Reply::kPage:
                    return OnInfoTextRecive(answer);
                case Reply::kContent:
                    return OnContentTextRecive(answer, param["messageID"].StringValue());
                case Reply::kRead:
                    return OnInfoSetReadRecive(answer, param);
                case Reply::kDelete:
                    return OnDeleMessageRecive(answer, param);
            }
        });
}

ZavMessageCenterTableViewController::~ZavMessageCenterTableViewController() { m_sink->Forget(); }

void ZavMessageCenterTableViewController::setAppdelegate(core::ZAVCoreSDKDelegate* locator) {
    m_appDelegate = locator;
    m_bIsAllSelected = false;
    m_currentNum = 1;
    m_pos = 0;
    m_pageSize = kPageSize;
}

void ZavMessageCenterTableViewController::viewDidLoad() {
    ui::View* root = view();
    m_frame.Build(*root, m_appDelegate, this, this, this);
    if (m_categoryID == kPrivateCategory) m_frame.table()->setAllowsSelectionDuringEditing(true);
    loadData();
    m_frame.Reload();
}

void ZavMessageCenterTableViewController::viewDidLayoutSubviews() {
    m_frame.Fit(view()->bounds().width());
}

void ZavMessageCenterTableViewController::setEditing(bool editing, bool animated) {
    ui::TableView* table = m_frame.table();
    if (!table) return;
    table->setEditing(editing, animated);
    for (ui::TableViewCell* cell : table->visibleCells())
        if (auto* row = dynamic_cast<ZavMessageContentTableViewCell*>(cell))
            row->setEditing(editing, animated);
}

bool ZavMessageCenterTableViewController::isEditing() const {
    return m_frame.table() && m_frame.table()->isEditing();
}

void ZavMessageCenterTableViewController::Send(const char* service, const std::string& body,
                                               const char* operation, platform::Value param) {
    if (!m_appDelegate) return;
    SessionMgrProtocol* bridge = m_appDelegate->GetSessionMgr();
    if (!bridge) return;
    bridge->CallKwL(
        service, body, m_appDelegate->getSessionType(),
        std::make_shared<SessionCallParam>(
            m_sink, platform::Operation2(&MessageAnswerSink::Answer, operation), std::move(param)));
}

void ZavMessageCenterTableViewController::loadData() {
    m_bIsAllSelected = false;
    m_currentNum = 1;
    Send(kMessagePageService, MessagePageBody(m_pageSize, 0, m_categoryID),
         "OnInfoTextRecive:", platform::Dictionary{{"reply", int(Reply::kPage)}});
}

void ZavMessageCenterTableViewController::loadOldData() {
    m_bIsAllSelected = false;
    m_frame.BeginFooter();
    Send(kMessagePageService, MessagePageBody(m_pageSize, m_pos, m_categoryID),
         "OnInfoTextRecive:", platform::Dictionary{{"reply", int(Reply::kPage)}});
    ++m_currentNum;
}

void ZavMessageCenterTableViewController::Notice(const platform::Value& answer) {
    if (m_appDelegate)
        m_appDelegate->ShowStatusBarNotification(
            shell::DisplayText(answer["ERR_INFO"].StringValue()));
}

void ZavMessageCenterTableViewController::OnInfoTextRecive(const platform::Value& answer) {
    m_frame.StopActivity();
    if (answer["ERR_CODE"].IntValue() != 0) {
        Notice(answer);
        m_frame.EndHeader();
        m_frame.EndFooter();
        return;
    }
    const std::string data = answer["KEY_DATA"].StringValue();
    if (!data.empty()) {
        std::optional<MessagePage> page = ReadMessagePage(data);
        if (!page) {
            platform::SystemLogf("json parse failed \r\n");
            m_frame.EndHeader();
            m_frame.EndFooter();
            m_frame.Reload();
            return;
        }
        m_pos = page->nextPos;
        if (m_currentNum == 1) m_array.clear();
        for (ZavMessageContent& record : page->records) m_array.push_back(std::move(record));
        SortNewestFirst(m_array);
        m_frame.Reload();
    }
    if (m_currentNum != 1) {
        m_frame.EndFooter();
    } else {
        m_frame.EndHeader();
        m_frame.ShowFooter(int(m_array.size()) >= m_pageSize);
    }
    m_frame.Reload();
}

int ZavMessageCenterTableViewController::numberOfRowsInSection(ui::TableView&, int) {
    if (m_frame.loading()) return 0;
    return m_array.empty() ? 1 : int(m_array.size());
}

double ZavMessageCenterTableViewController::heightForRowAtIndexPath(ui::TableView& table,
                                                                    ui::IndexPath) {
    return m_array.empty() ? table.bounds().height() : ZavMessageContentTableViewCell::kRowHeight;
}

ui::Color ZavMessageCenterTableViewController::TitleColour(bool read) const {
    // The black skin shows unread titles bright and read ones dim; the white
    // skin the other way round, in its own pair of colours.
    const bool black = BlackSkin();
    const core::ColourProperty property = read == black
                                              ? core::ColourProperty::table_picker_label_TextColor
                                              : core::ColourProperty::title_TextColor;
    return m_appDelegate ? MessageColour(*m_appDelegate, property, ui::Color::Black())
                         : ui::Color::Black();
}

ui::TableViewCellPtr ZavMessageCenterTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath path) {
    if (!m_appDelegate) return ui::MakeView<ui::TableViewCell>();
    if (m_array.empty()) return EmptyListRow(table, *m_appDelegate);
    const ZavMessageContent& record = m_array[size_t(path.row)];
    auto cell =
        MessageRow(table, *m_appDelegate, record, view()->bounds().width(), platform::DateNow());
    cell->labelTitle().setTextColor(TitleColour(record.isRead));
    cell->labelSperatorLine().setBackgroundColor(BlackSkin() ? ui::Color::FromBytes(29, 34, 40)
                                                             : ui::Color::FromBytes(231, 231, 231));
    cell->setEditing(canEditRowAtIndexPath(table, path), false);
    return cell;
}

bool ZavMessageCenterTableViewController::canEditRowAtIndexPath(ui::TableView& table,
                                                                ui::IndexPath) {
    return m_categoryID == kPrivateCategory && table.isEditing() && !m_array.empty();
}

ZavMessageContent* ZavMessageCenterTableViewController::Find(const std::string& messageID) {
    for (ZavMessageContent& record : m_array)
        if (record.messageID == messageID) return &record;
    return nullptr;
}

void ZavMessageCenterTableViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                                  ui::IndexPath path) {
    m_bIsAllSelected = false;
    if (m_array.empty() || path.row < 0 || size_t(path.row) >= m_array.size()) return;
    ZavMessageContent& record = m_array[size_t(path.row)];
    std::erase(m_selectCells, record.messageID);
    auto* cell = dynamic_cast<ZavMessageContentTableViewCell*>(table.cellForRowAtIndexPath(path));
    if (table.isEditing()) {
        if (m_categoryID != kPrivateCategory) return;
        record.isSelected = !record.isSelected;
        if (record.isSelected) m_selectCells.push_back(record.messageID);
        if (cell && m_appDelegate)
            cell->image().setImage(CheckMarkImage(*m_appDelegate, record.isSelected));
        return;
    }
    const bool wasRead = record.isRead;
    record.isRead = true;
    if (cell) cell->labelTitle().setTextColor(TitleColour(true));
    const std::string id = record.messageID;
    Send(kMessageContentService, MessageContentBody(id), "OnContentTextRecive:Option:",
         platform::Dictionary{{"reply", int(Reply::kContent)}, {"messageID", id}});
    uploadRead(id, wasRead);
}

void ZavMessageCenterTableViewController::uploadRead(const std::string& messageID, bool wasRead) {
    Send(kMessageReadService, MessageReadBody(messageID), "OnInfoSetReadRecive:",
         platform::Dictionary{
             {"reply", int(Reply::kRead)}, {"messageID", messageID}, {"wasRead", wasRead}});
}

void ZavMessageCenterTableViewController::OnContentTextRecive(const platform::Value& answer,
                                                              const std::string& messageID) {
    if (answer["ERR_CODE"].IntValue() != 0) return Notice(answer);
    using Kind = MessageContentAnswer::Kind;
    const MessageContentAnswer read =
        ReadMessageContentAnswer(answer["KEY_DATA"].StringValue(), messageID);
    if (read.kind == Kind::kUnreadable || read.kind == Kind::kNoContent) {
        auto box = ui::MakeView<ui::AlertView>(shell::DisplayText("提示"),
                                               shell::DisplayText("数据解析错误"), nullptr,
                                               shell::DisplayText("确定"));
        box->show();
        return;
    }
    if (read.kind == Kind::kContent) pushDetailView(read.body);
}

void ZavMessageCenterTableViewController::pushDetailView(const MessageBody& body) {
    if (m_pushDetail) m_pushDetail(body.ToDictionary());
}

void ZavMessageCenterTableViewController::OnInfoSetReadRecive(const platform::Value& answer,
                                                              const platform::Value& param) {
    if (answer["ERR_CODE"].IntValue() == 0) return;
    // The server kept the message unread: so does the row.
    if (ZavMessageContent* record = Find(param["messageID"].StringValue()))
        record->isRead = param["wasRead"].BoolValue();
    Notice(answer);
    m_frame.Reload();
}

void ZavMessageCenterTableViewController::SelectAllCell() {
    m_selectCells.clear();
    m_bIsAllSelected = !m_bIsAllSelected;
    for (ZavMessageContent& record : m_array) {
        record.isSelected = m_bIsAllSelected;
        if (m_bIsAllSelected) m_selectCells.push_back(record.messageID);
    }
    m_frame.Reload();
}

void ZavMessageCenterTableViewController::DeleteCell(bool all) {
    m_bIsAllSelected = false;
    std::vector<ZavMessageContent> removed;
    if (all) {
        removed = std::move(m_array);
        m_array.clear();
    } else {
        for (const std::string& id : m_selectCells) {
            auto it = std::find_if(m_array.begin(), m_array.end(),
                                   [&](const ZavMessageContent& r) { return r.messageID == id; });
            if (it == m_array.end()) continue;
            removed.push_back(std::move(*it));
            m_array.erase(it);
        }
    }
    for (ZavMessageContent& record : m_array) record.isSelected = false;
    std::vector<std::string> ids;
    for (ZavMessageContent& record : removed) {
        ids.push_back(record.messageID);
        record.isSelected = false;
    }
    const int64_t token = ++m_nextDelete;
    m_pendingDeletes[token] = std::move(removed);
    Send(kMessageDeleteService, MessageDeleteBody(ids), "OnDeleMessageRecive:",
         platform::Dictionary{{"reply", int(Reply::kDelete)}, {"token", token}});
    m_selectCells.clear();
    m_frame.Reload();
}

void ZavMessageCenterTableViewController::OnDeleMessageRecive(const platform::Value& answer,
                                                              const platform::Value& param) {
    auto it = m_pendingDeletes.find(param["token"].IntegerValue());
    if (it == m_pendingDeletes.end()) return;
    std::vector<ZavMessageContent> removed = std::move(it->second);
    m_pendingDeletes.erase(it);
    if (answer["ERR_CODE"].IntValue() == 0) return;
    // The server kept the messages: so does the list.
    for (ZavMessageContent& record : removed)
        if (!Find(record.messageID)) m_array.push_back(std::move(record));
    SortNewestFirst(m_array);
    Notice(answer);
    m_frame.Reload();
}

void ZavMessageCenterTableViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    m_frame.DidScroll(scroll, !m_array.empty(), [this] { loadOldData(); });
}

void ZavMessageCenterTableViewController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    m_frame.DidEndDragging(scroll);
}

void ZavMessageCenterTableViewController::pullRefreshDidTrigger(ui::PullRefreshView& pull) {
    if (m_frame.HeaderPulled(pull)) loadData();
}

bool ZavMessageCenterTableViewController::pullRefreshIsLoading(ui::PullRefreshView& pull) {
    return m_frame.IsLoading(pull);
}

}  // namespace messages
