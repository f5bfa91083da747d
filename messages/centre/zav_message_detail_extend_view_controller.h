// The message detail page with a "more" button: its drop-down menu holds
// the rows of the layout's "XXMore" item (text size, the five share
// targets, favourite on or off). The text size is the client-wide setting
// and is written at once; a share asks the server's share service for the
// message's link and hands it to the share recorder (no outside service is
// reached); favourites are kept on the server. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "article_menu.h"
#include "favourite_state.h"
#include "ui/button.h"
#include "ui/table_view.h"
#include "zav_message_detail_view_controller.h"

namespace messages {

// The share channels the share service numbers.
enum class ShareChannel { kQQ = 1, kQZone = 2, kWeChat = 3, kWeChatMoments = 4, kWeibo = 5 };

// The share service's body: one object whose "share_content" is title,
// time line, the picture names joined by "," and body, joined by "&".
// Nothing when a text is not valid UTF-8.
std::optional<std::string> ShareInsertBody(const std::string& title, const std::string& date,
                                           const std::vector<std::string>& images,
                                           const std::string& content, int channel);

class ZavMessageDetailExtendViewController : public ZavMessageDetailViewController {
public:
    // menuItems: the item IDs of the layout's "XXMore" item, in file order.
    ZavMessageDetailExtendViewController(shell::ZavServiceLocator& appDelegate,
                                         std::vector<std::string> menuItems);
    ~ZavMessageDetailExtendViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void btnMoreClick();
    void bthBackgroundClick();
    void OnbtnSetfontClick();
    void OnbtnShare2qqClick() { shareDataSend(int(ShareChannel::kQQ)); }
    void OnbtnShare2qzoneClick() { shareDataSend(int(ShareChannel::kQZone)); }
    void OnbtnShare2WechartClick() { shareDataSend(int(ShareChannel::kWeChat)); }
    void OnbtnShare2FriendsClick() { shareDataSend(int(ShareChannel::kWeChatMoments)); }
    void OnbtnShare2WeiboClick() { shareDataSend(int(ShareChannel::kWeibo)); }
    void OnbtnShare2Favorate();
    void shareDataSend(int channel);
    void initFav();

    // Answers of the session bridge.
    void OnShareRecive(const platform::Value& answer, const platform::Value& param);
    void OnInitFavRecive(const platform::Value& answer, const platform::Value& param);
    void OnFavRecive(const platform::Value& answer, const platform::Value& param);
    void OnDeleMessageRecive(const platform::Value& answer, const platform::Value& param);

    // State, for the tests and the tour.
    bool isFav() const { return m_favourite.isFav(); }
    const std::string& collectID() const { return m_favourite.collectID(); }
    bool isOpened() const { return m_menu && m_menu->isOpened(); }
    bool bigSize() const { return m_bZXContentBigSize; }
    const std::vector<std::string>& menuItems() const { return m_dropDownDataArray; }
    ui::Button* moreButton() const { return m_menu ? m_menu->moreButton().get() : nullptr; }
    ui::TableView* dropdownList() const { return m_menu ? m_menu->table().get() : nullptr; }
    // The label a row of the item shows now (empty for an unknown item).
    std::string RowLabel(const std::string& itemID) const;
    // Runs a row's action as a tap on it does (the menu closes).
    void ChooseRow(int row);

private:
    void RunAction(const std::string& itemID);
    void ReloadMenu();
    void Notice(const std::string& text) const;
    void ShowReply(const FavouriteReply& reply);
    SessionCallParamRef Record(void (ZavMessageDetailExtendViewController::*op)(
                                   const platform::Value&, const platform::Value&),
                               platform::Value param = platform::Value());

    std::vector<std::string> m_dropDownDataArray;
    bool m_bZXContentBigSize = false;
    FavouriteState m_favourite;
    std::unique_ptr<ArticleMenu> m_menu;
};

inline constexpr char kMessageDetailExtendKey[] = "ZavMessageDetailExtendViewController";

}  // namespace messages
