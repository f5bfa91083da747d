// The favourites list ("我的收藏"): the one-account user's favourites kept
// on the server, newest first, 20 a page with a pull-to-refresh header and
// a load-more footer. A news article opens in the news detail page, a
// message in the message detail page once its content came. An edit mode
// marks favourites (one by one or all) and deletes the marked ones on the
// server in one call. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session_call_param.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/pull_refresh_view.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "value/value.h"
#include "zav_message_content.h"
#include "zav_vc_protocol.h"

namespace shell {
class ScreenRegistry;
class ZavServiceLocator;
}  // namespace shell

namespace messages {

struct FavouriteRow;

// The record of a favourites row (the message record the message lists
// share): the time text "yyyy-MM-dd HH:mm:ss" read in the device's time
// zone, marked read.
ZavMessageContent RecordOfFavourite(const FavouriteRow& row);

class ZavMyFavoriteTableViewController : public ui::ViewController,
                                         public shell::ZavVCProtocol,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::PullRefreshDelegate {
public:
    // The screens' table makes the pages the list opens.
    ZavMyFavoriteTableViewController(shell::ZavServiceLocator& appDelegate,
                                     shell::ScreenRegistry* screens);
    ~ZavMyFavoriteTableViewController() override;

    void viewDidLoad() override;

    void loadData();
    void loadOldData();
    void btnEditPressed();
    void btnAllDeleteClick();
    void btnDeleteClick();
    void DeleteCell();
    void back();
    void OnPushVC(const platform::Value& message) override;

    // Answers of the session bridge.
    void OnQueryRecieve(const platform::Value& answer, const platform::Value& param);
    void OnContentTextRecive(const platform::Value& answer, const platform::Value& messageID);
    void OnDeleMessageRecive(const platform::Value& answer, const platform::Value& param);

    // ui::TableViewDataSource, ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) override;
    // ui::PullRefreshDelegate
    void pullRefreshDidTrigger(ui::PullRefreshView& view) override;
    bool pullRefreshIsLoading(ui::PullRefreshView& view) override;

    // State, for the tests and the tour.
    const std::vector<ZavMessageContent>& records() const { return m_array; }
    int32_t startPos() const { return m_startPos; }
    bool editing() const { return m_editing; }
    bool footerShown() const { return m_footer && !m_footer->isHidden(); }
    ui::TableView* tableView() const { return m_tableView.get(); }
    ui::Button* editButton() const { return m_rightButton.get(); }
    ui::View* footView() const { return m_footView.get(); }
    ui::Button* allButton() const { return m_allButton.get(); }
    ui::Button* deleteButton() const { return m_deleteButton.get(); }

private:
    void SendQuery();
    void EndFooter();
    void PlaceFooter();
    double Shortening() const;
    void Notice(const platform::Value& answer) const;
    SessionCallParamRef Record(void (ZavMyFavoriteTableViewController::*op)(const platform::Value&,
                                                                            const platform::Value&),
                               platform::Value param = platform::Value());

    shell::ZavServiceLocator& m_appDelegate;
    shell::ScreenRegistry* m_screens;
    std::shared_ptr<ui::TableView> m_tableView;
    std::vector<ZavMessageContent> m_array;
    // Indices into m_array would move with deletes: the marked records are
    // kept by record ID, in marking order.
    std::vector<std::string> m_selectCells;
    int32_t m_startPos = 0;
    int32_t m_pageSize = 20;
    bool m_bIsAllSelected = false;
    bool m_editing = false;
    bool m_headerLoading = false;
    bool m_footerLoading = false;
    std::shared_ptr<ui::View> m_footView;
    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ui::Button> m_allButton;
    std::shared_ptr<ui::Button> m_deleteButton;
    std::shared_ptr<ui::PullRefreshView> m_header;
    std::shared_ptr<ui::PullRefreshView> m_footer;
};

inline constexpr char kFavouritesScreenKey[] = "ZavMyFavoriteTableViewController";
// The message detail page the list opens for a message favourite, with
// the message's dictionary (MessageBody::ToDictionary).
inline constexpr char kMessageDetailExtendScreenKey[] = "ZavMessageDetailExtendViewController";

void RegisterFavouritesScreen(shell::ScreenRegistry& screens,
                              shell::ZavServiceLocator& appDelegate);

}  // namespace messages
