// The news detail page: one article (a page of the web application or any
// address) in the news web view, with a back button and, on the right, a
// drop-down menu of the layout's items (text size, the five share targets,
// favourite on or off), or the text-size button alone when the layout's
// menu has a single item. Favourites are kept on the server (the cloud
// collection); shares go to the share recorder, which reaches no outside
// service. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "article_menu.h"
#include "favourite_state.h"
#include "session_call_param.h"
#include "ui/button.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "value/value.h"
#include "zav_vc_protocol.h"
#include "zav_zx_base_web_view.h"

namespace shell {
class ZavServiceLocator;
class ScreenRegistry;
}  // namespace shell

namespace messages {

// The item IDs of the layout's two article menus, in file order.
struct ArticleMenus {
    std::vector<std::string> zxMore;
    std::vector<std::string> twMore;
};

// The share targets' names in the share recorder.
inline constexpr char kShareQQ[] = "qq";
inline constexpr char kShareQZone[] = "qzone";
inline constexpr char kShareWeChat[] = "wechat";
inline constexpr char kShareWeChatMoments[] = "wechat_timeline";
inline constexpr char kShareWeibo[] = "weibo";

// The address with every byte outside the URL's unreserved and reserved
// characters percent-escaped (a "%" too), as UTF-8.
std::string PercentEscapedAddress(const std::string& address);

class ZavZXDetailViewController : public ui::ViewController {
public:
    ZavZXDetailViewController(shell::ZavServiceLocator& appDelegate, NewsWebEnvironment environment,
                              ArticleMenus menus);
    ~ZavZXDetailViewController() override;

    // Set by the opener before the page is pushed.
    std::string url;
    std::string urlTitle;
    std::string urlDescription;
    std::string shareURL;
    std::string urlImage;
    std::string urlTime;
    bool bIsTJCJ = false;
    void setVcdelegate(std::weak_ptr<shell::ZavVCProtocol> router) { m_vcdelegate = router; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    void back();
    void btnMoreClick();
    void bthBackgroundClick();
    void OnbtnSetfontClick();
    void OnbtnShare2Favorate();
    void OnbtnShare2qqClick();
    void OnbtnShare2qzoneClick();
    void OnbtnShare2WechartClick();
    void OnbtnShare2FriendsClick();
    void OnbtnShare2WeiboClick();
    void initFav();

    // Answers of the session bridge.
    void OnInitFavRecive(const platform::Value& answer, const platform::Value& param);
    void OnShareRecive(const platform::Value& answer, const platform::Value& param);
    void OnDeleMessageRecive(const platform::Value& answer, const platform::Value& param);

    // State, for the tests and the tour.
    bool isFav() const { return m_favourite.isFav(); }
    const std::string& collectID() const { return m_favourite.collectID(); }
    bool isOpened() const { return m_menu && m_menu->isOpened(); }
    bool onlySetFont() const { return m_bOnlySetFont; }
    ui::Button* moreButton() const { return m_menu ? m_menu->moreButton().get() : nullptr; }
    ui::Button* setFontButton() const { return m_btnSetfont.get(); }
    ui::TableView* dropdownList() const { return m_menu ? m_menu->table().get() : nullptr; }
    ZavZXBaseWebView* webView() const { return m_webView.get(); }
    // The menu's item IDs as the page uses them.
    const std::vector<std::string>& menuItems() const;
    // The label a row of the item shows now (empty for an unknown item).
    std::string RowLabel(const std::string& itemID) const;
    // Runs the action of a row as a tap on it does (the menu closes).
    void ChooseRow(int row);
    // The scripts the page was told, in order.
    const std::vector<std::string>& scripts() const { return m_scripts; }

private:
    void RunAction(const std::string& itemID);
    void ReloadMenu();
    // Calls the article's text size function, once the article has loaded:
    // before, the page has no such function, and the end of its load gives
    // it the size.
    void ApplyFontSize(bool big);
    void SetFontButtonImages();
    bool ShareCheck();
    void Share(const char* target, bool escapeAddress, bool descriptionIsTitle,
               const std::string& description, bool withIcon);
    void ShowReply(const FavouriteReply& reply);
    // A record whose answer goes to the operation, keeping the page alive
    // until it came.
    SessionCallParamRef Record(void (ZavZXDetailViewController::*op)(const platform::Value&,
                                                                     const platform::Value&));

    shell::ZavServiceLocator& m_appDelegate;
    NewsWebEnvironment m_env;
    std::vector<std::string> m_dropDownDataArray;
    std::vector<std::string> m_dropDownTWDataArray;
    std::weak_ptr<shell::ZavVCProtocol> m_vcdelegate;
    std::shared_ptr<ZavZXBaseWebView> m_webView;
    bool m_bZXContentBigSize = false;
    bool m_bOnlySetFont = false;
    FavouriteState m_favourite;
    std::shared_ptr<ui::Button> m_btnSetfont;
    std::unique_ptr<ArticleMenu> m_menu;
    std::vector<std::string> m_scripts;
};

// The screens' table key of the page.
inline constexpr char kNewsDetailScreenKey[] = "ZavZXDetailViewController";

// The page's request values of an article message ("NetURLDetail":
// "PARAM0" title, "PARAM1" picture, "PARAM2" abstract, "PARAM3" time,
// "PARAM4" address, "PARAM5" non-zero for the "TWMore" menu, "PARAM6" the
// share address, the page's own when empty).
platform::Dictionary ArticleRequestParams(const platform::Value& message);

// Registers the page, made from the routers' requests ("title", "image",
// "description", "time", "url", "bIsTJCJ", "shareUrl"), with the request's
// router as the article's router.
void RegisterNewsDetailScreen(shell::ScreenRegistry& screens, shell::ZavServiceLocator& appDelegate,
                              std::function<NewsWebEnvironment()> environment,
                              std::function<ArticleMenus()> menus);

}  // namespace messages
