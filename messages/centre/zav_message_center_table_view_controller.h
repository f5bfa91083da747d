// The messages of one category, newest first, 20 at a time: pulling the
// list down reloads the first page, reaching its end fetches the next one.
// A tapped message is marked read on the server and its content, once it
// arrives, goes to the container's call-back, which opens the detail page.
// In category 3 (private messages) the container's edit mode marks messages
// for deletion.
//
// A mark-read or delete the server refuses is undone: the row goes back to
// how it was and the server's message shows as a status-bar notice.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "message_answer_sink.h"
#include "message_list_kit.h"
#include "ui/activity_indicator.h"
#include "ui/pull_refresh_view.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_message_content.h"

namespace messages {

class ZavMessageCenterTableViewController : public ui::ViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate,
                                            public ui::PullRefreshDelegate {
public:
    static constexpr char kClassName[] = "ZavMessageCenterTableViewController";
    static constexpr int kPageSize = 20;
    // The category whose messages the user may delete.
    static constexpr int kPrivateCategory = 3;

    ZavMessageCenterTableViewController();
    ~ZavMessageCenterTableViewController() override;

    // Stores the services and resets the paging (set before the view loads).
    void setAppdelegate(core::ZAVCoreSDKDelegate* locator);
    int categoryID() const { return m_categoryID; }
    void setCategoryID(int categoryID) { m_categoryID = categoryID; }
    using PushDetailCallBack = std::function<void(const platform::Dictionary& content)>;
    void setPushDetailCallBack(PushDetailCallBack callBack) { m_pushDetail = std::move(callBack); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void setEditing(bool editing, bool animated);
    bool isEditing() const;

    // The first page (pull-to-refresh) and the next one (end of the list).
    void loadData();
    void loadOldData();
    // Edit mode: marks or unmarks every record; deletes the marked records,
    // or every record.
    void SelectAllCell();
    void DeleteCell(bool all);
    // Hands a message's content to the container.
    void pushDetailView(const MessageBody& body);
    void uploadRead(const std::string& messageID, bool wasRead);

    // Answers.
    void OnInfoTextRecive(const platform::Value& answer);
    void OnContentTextRecive(const platform::Value& answer, const std::string& messageID);
    void OnInfoSetReadRecive(const platform::Value& answer, const platform::Value& param);
    void OnDeleMessageRecive(const platform::Value& answer, const platform::Value& param);

    const std::vector<ZavMessageContent>& records() const { return m_array; }
    const std::vector<std::string>& selectedIDs() const { return m_selectCells; }
    ui::TableView* table() const { return m_frame.table(); }
    ui::PullRefreshView* refreshHeader() const { return m_frame.header(); }
    ui::PullRefreshView* loadMoreFooter() const { return m_frame.footer(); }
    ui::ActivityIndicator* activity() const { return m_frame.activity(); }
    bool headerRefreshing() const { return m_frame.headerLoading(); }
    bool footerRefreshing() const { return m_frame.footerLoading(); }
    int pageCounter() const { return m_currentNum; }
    int nextPos() const { return m_pos; }

    // Table.
    int numberOfRowsInSection(ui::TableView&, int) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&,
                                                                ui::IndexPath) override {
        return ui::TableViewCellEditingStyle::kNone;
    }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool decelerate) override;
    void pullRefreshDidTrigger(ui::PullRefreshView& view) override;
    bool pullRefreshIsLoading(ui::PullRefreshView& view) override;

private:
    void Send(const char* service, const std::string& body, const char* operation,
              platform::Value param = {});
    void Notice(const platform::Value& answer);
    ui::Color TitleColour(bool read) const;
    ZavMessageContent* Find(const std::string& messageID);

    core::ZAVCoreSDKDelegate* m_appDelegate = nullptr;
    std::shared_ptr<MessageAnswerSink> m_sink;
    std::vector<ZavMessageContent> m_array;
    // The marked records' IDs in marking order.
    std::vector<std::string> m_selectCells;
    int m_currentNum = 1;
    int m_pageSize = kPageSize;
    int m_pos = 0;
    bool m_bIsAllSelected = false;
    int m_categoryID = 0;
    PushDetailCallBack m_pushDetail;
    // Deletes waiting for the server's answer: what they removed.
    std::map<int64_t, std::vector<ZavMessageContent>> m_pendingDeletes;
    int64_t m_nextDelete = 0;
    MessageListFrame m_frame;
};

}  // namespace messages
