// The broker's notices, newest first, ten per request: pulling the list down
// reloads the newest ten, reaching its end fetches the next ten. A tapped
// notice opens in the message detail page. Pushed as a screen of its own
// (from the account drawer) it carries the title "通告中心" and a back
// button; as a page of the message centre it has neither.
#pragma once

#include <functional>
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

class ZavNoticeTableViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::PullRefreshDelegate {
public:
    static constexpr char kClassName[] = "ZavNoticeTableViewController";
    static constexpr int kPageSize = 10;

    ZavNoticeTableViewController();
    ~ZavNoticeTableViewController() override;

    // Stores the services and starts the paging at the newest notice.
    void setAppdelegate(core::ZAVCoreSDKDelegate* locator);
    void setBFromPush(bool fromPush) { m_bFromPush = fromPush; }
    bool bFromPush() const { return m_bFromPush; }
    // Makes the detail page of a notice (the message detail page); the
    // list pushes it.
    using DetailMaker =
        std::function<std::shared_ptr<ui::ViewController>(const platform::Dictionary& content)>;
    void setDetailMaker(DetailMaker maker) { m_detailMaker = std::move(maker); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void FetchGongGao();
    void FetchGongGaoOld();
    void OnReceiveGongGao(const platform::Value& answer);
    void back();

    const std::vector<ZavMessageContent>& notices() const { return m_array; }
    ui::TableView* table() const { return m_frame.table(); }
    ui::PullRefreshView* refreshHeader() const { return m_frame.header(); }
    ui::PullRefreshView* loadMoreFooter() const { return m_frame.footer(); }
    ui::ActivityIndicator* activity() const { return m_frame.activity(); }
    int pos() const { return m_pos; }
    bool headerRefreshing() const { return m_frame.headerLoading(); }
    bool footerRefreshing() const { return m_frame.footerLoading(); }

    int numberOfRowsInSection(ui::TableView&, int) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&,
                                                                ui::IndexPath) override {
        return ui::TableViewCellEditingStyle::kNone;
    }
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool decelerate) override;
    void pullRefreshDidTrigger(ui::PullRefreshView& view) override;
    bool pullRefreshIsLoading(ui::PullRefreshView& view) override;

private:
    void Send();

    core::ZAVCoreSDKDelegate* m_appDelegate = nullptr;
    std::shared_ptr<MessageAnswerSink> m_sink;
    std::vector<ZavMessageContent> m_array;
    int m_pageSize = kPageSize;
    int m_pos = 0;
    bool m_bFromPush = false;
    DetailMaker m_detailMaker;
    MessageListFrame m_frame;
};

}  // namespace messages
