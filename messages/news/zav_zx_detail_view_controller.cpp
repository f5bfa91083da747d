// The news detail page: building the page, its menu, the text size, the
// favourite on the server and the five share targets.
#include "zav_zx_detail_view_controller.h"

#include <cstdlib>
#include <cstring>

#include "answer_record.h"
#include "app_icon.h"
#include "article_menu.h"
#include "article_share.h"
#include "colour_info.h"
#include "device/device_info.h"
#include "favourite_state.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "screen_registry.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "zav_service_locator.h"
#include "zav_util.h"

namespace messages {

namespace {

const ArticleItem* RowOf(const std::string& itemID) {
    return ArticleItemOf(itemID, {"ZXMORE_", "TWMORE_"});
}

bool ArticleUnderStatusBar() {
    return std::strtod(platform::SystemVersion().c_str(), nullptr) >= 7.0;
}

}  // namespace

std::string PercentEscapedAddress(const std::string& address) {
    static const char kKept[] = "-_.~!*'();:@&=+$,/?#[]";
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : address) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || (c != 0 && std::strchr(kKept, c) != nullptr);
        if (kept) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

ZavZXDetailViewController::ZavZXDetailViewController(shell::ZavServiceLocator& appDelegate,
                                                     NewsWebEnvironment environment,
                                                     ArticleMenus menus)
    : m_appDelegate(appDelegate),
      m_env(std::move(environment)),
      m_dropDownDataArray(std::move(menus.zxMore)),
      m_dropDownTWDataArray(std::move(menus.twMore)) {
    m_bZXContentBigSize = m_appDelegate.ctrlSetting().showBigSize;
}

ZavZXDetailViewController::~ZavZXDetailViewController() = default;

const std::vector<std::string>& ZavZXDetailViewController::menuItems() const {
    return bIsTJCJ ? m_dropDownTWDataArray : m_dropDownDataArray;
}

SessionCallParamRef ZavZXDetailViewController::Record(
    void (ZavZXDetailViewController::*op)(const platform::Value&, const platform::Value&)) {
    // The record keeps the page until the answer came, as the bridge does;
    // an answer after the page was closed still updates it.
    std::shared_ptr<ZavZXDetailViewController> self(shared_from_this(), this);
    return AnswerRecord([self, op](const platform::Value& answer, const platform::Value& param) {
        ((*self).*op)(answer, param);
    });
}

void ZavZXDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const std::shared_ptr<core::ColourInfo> colours = m_appDelegate.GetColorInfo();
    shell::navitem::setNewTitle(navigationItem(), shell::DisplayText("详细内容"));
    shell::navitem::setSkinBackButton(navigationItem(), m_appDelegate, [this] { back(); });

    const ui::Rect bounds = view()->frame();
    double height = bounds.size.height - 44 - (ArticleUnderStatusBar() ? 20 : 0);
    m_webView = std::make_shared<ZavZXBaseWebView>(
        ui::Rect(bounds.origin.x, 0, bounds.size.width, std::max(height, 0.0)), m_appDelegate,
        m_env, url, 0);
    m_webView->setVcdelegate(m_vcdelegate);
    m_webView->setBackgroundColor(shell::TableColour(
        colours.get(), core::ColourProperty::table_BackColor, ui::Color::White()));
    view()->addSubview(m_webView);
    // The article takes the chosen text size each time it has loaded (a
    // reload resets the page's own).
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_webView->onPageLoaded = [weak] {
        if (auto self = std::static_pointer_cast<ZavZXDetailViewController>(weak.lock()))
            self->ApplyFontSize(self->m_appDelegate.ctrlSetting().showBigSize);
    };
    m_webView->loadPage();

    m_bOnlySetFont = !bIsTJCJ && m_dropDownDataArray.size() == 1;
    const bool menu = bIsTJCJ ? !m_dropDownTWDataArray.empty() : m_dropDownDataArray.size() >= 2;
    if (menu) {
        m_menu = std::make_unique<ArticleMenu>(
            m_appDelegate,
            ItemMenuSource(
                *this, [this]() -> const std::vector<std::string>& { return menuItems(); }, RowOf));
        m_menu->Build(*view());
        navigationItem().rightBarButtonItem = shell::navitem::BarItemWithView(m_menu->moreButton());

        const shell::ControllerCustomSetting& settings = m_appDelegate.ctrlSetting();
        if (!settings.bLimitPUL && !settings.bHidePUL) initFav();
    } else if (m_bOnlySetFont) {
        m_btnSetfont = std::make_shared<ui::Button>(ui::Rect(0, 0, 54, 27));
        m_btnSetfont->setBackgroundColor(shell::TableColour(
            colours.get(), core::ColourProperty::stateBar_Color, ui::Color::Clear()));
        m_btnSetfont->addTarget([this](ui::Button&) { OnbtnSetfontClick(); },
                                ui::kControlEventTouchUpInside);
        SetFontButtonImages();
        navigationItem().rightBarButtonItem = shell::navitem::BarItemWithView(m_btnSetfont);
    }
}

void ZavZXDetailViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    // Once the page's view stands below the navigation bar, the article
    // fills it, also after the window was made smaller or larger.
    if (m_webView)
        m_webView->setFrame(
            ui::Rect(0, 0, view()->bounds().size.width, view()->bounds().size.height));
}

void ZavZXDetailViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    ApplyFontSize(m_appDelegate.ctrlSetting().showBigSize);
}

void ZavZXDetailViewController::ApplyFontSize(bool big) {
    if (!m_webView || !m_webView->pageLoaded()) return;
    const std::string script = big ? "changeFontSize(2)" : "changeFontSize(1)";
    m_scripts.push_back(script);
    m_webView->webView().evaluateJavaScript(script, {});
}

void ZavZXDetailViewController::SetFontButtonImages() {
    if (!m_btnSetfont || !m_bOnlySetFont) return;
    ui::ImagePtr image = ui::Image::Named(m_bZXContentBigSize ? "zx_big" : "zx_small");
    m_btnSetfont->setImage(image, ui::kControlStateNormal);
    m_btnSetfont->setImage(image, ui::kControlStateHighlighted);
}

std::string ZavZXDetailViewController::RowLabel(const std::string& itemID) const {
    const ArticleItem* row = RowOf(itemID);
    return row ? ArticleItemLabel(*row, m_bZXContentBigSize, m_favourite.isFav()) : std::string();
}

void ZavZXDetailViewController::ReloadMenu() {
    if (m_menu) m_menu->Reload();
}

void ZavZXDetailViewController::ChooseRow(int index) {
    const std::vector<std::string>& items = menuItems();
    if (index >= 0 && size_t(index) < items.size()) RunAction(items[size_t(index)]);
    ReloadMenu();
    if (m_menu) m_menu->TapMore();
}

void ZavZXDetailViewController::RunAction(const std::string& itemID) {
    if (const ArticleItem* row = RowOf(itemID)) RunArticleAction(*this, row->action);
}

void ZavZXDetailViewController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavZXDetailViewController::btnMoreClick() {
    if (m_menu) m_menu->Toggle(*view());
}

void ZavZXDetailViewController::bthBackgroundClick() {
    if (m_menu) m_menu->TapMore();
}

void ZavZXDetailViewController::OnbtnSetfontClick() {
    shell::ControllerCustomSetting& settings = m_appDelegate.ctrlSetting();
    m_bZXContentBigSize = !m_bZXContentBigSize;
    settings.showBigSize = m_bZXContentBigSize;
    SetFontButtonImages();
    ApplyFontSize(m_bZXContentBigSize);
    ReloadMenu();
    settings.flush();
}

void ZavZXDetailViewController::initFav() {
    if (std::optional<FavouriteCalls> calls = UserFavouriteCalls(m_appDelegate))
        calls->IsExist(kCollectNews, shareURL, Record(&ZavZXDetailViewController::OnInitFavRecive));
}

void ZavZXDetailViewController::ShowReply(const FavouriteReply& reply) {
    ShowFavouriteReply(reply, m_appDelegate, [this] { ReloadMenu(); });
}

void ZavZXDetailViewController::OnInitFavRecive(const platform::Value& answer,
                                                const platform::Value&) {
    ShowReply(m_favourite.OnExist(answer));
}

void ZavZXDetailViewController::OnbtnShare2Favorate() {
    if (m_favourite.isFav()) {
        std::optional<FavouriteCalls> calls = UserFavouriteCalls(m_appDelegate);
        if (calls && m_favourite.CanDelete())
            calls->Delete({m_favourite.collectID()},
                          Record(&ZavZXDetailViewController::OnDeleMessageRecive));
        return;
    }
    if (!ShareCheck()) return;
    if (m_appDelegate.getLoginType() != 2) {
        ArticleAlert("请先登录!");
        return;
    }
    std::optional<FavouriteCalls> calls = UserFavouriteCalls(m_appDelegate);
    if (!calls) return;
    const std::string now = CollectTimeNow();
    FavouriteItem item{kCollectNews, shareURL, now, urlTitle, urlDescription, now};
    calls->Add(item, Record(&ZavZXDetailViewController::OnShareRecive));
}

void ZavZXDetailViewController::OnShareRecive(const platform::Value& answer,
                                              const platform::Value&) {
    ShowReply(m_favourite.OnAdd(answer, NotAddedAlert::kFailed));
}

void ZavZXDetailViewController::OnDeleMessageRecive(const platform::Value& answer,
                                                    const platform::Value&) {
    ShowReply(m_favourite.OnDelete(answer));
}

bool ZavZXDetailViewController::ShareCheck() {
    return messages::ShareCheck(!shareURL.empty() && !urlTitle.empty());
}

void ZavZXDetailViewController::Share(const char* target, bool escapeAddress,
                                      bool descriptionIsTitle, const std::string& description,
                                      bool withIcon) {
    if (!ShareCheck()) return;
    platform::ShareIntent intent;
    intent.target = target;
    intent.title = urlTitle;
    intent.description = descriptionIsTitle ? urlTitle : description;
    intent.url = escapeAddress ? PercentEscapedAddress(shareURL) : shareURL;
    if (std::string(target) == kShareWeibo) intent.text = urlTitle;
    if (withIcon) intent.image = shell::AppIconPng();
    RecordShare(m_appDelegate, intent);
}

void ZavZXDetailViewController::OnbtnShare2qqClick() { Share(kShareQQ, true, false, "", true); }
void ZavZXDetailViewController::OnbtnShare2qzoneClick() {
    Share(kShareQZone, true, true, "", true);
}
void ZavZXDetailViewController::OnbtnShare2WechartClick() {
    Share(kShareWeChat, false, false, urlDescription, false);
}
void ZavZXDetailViewController::OnbtnShare2FriendsClick() {
    Share(kShareWeChatMoments, false, false, urlDescription, false);
}
void ZavZXDetailViewController::OnbtnShare2WeiboClick() {
    Share(kShareWeibo, false, true, "", true);
}

platform::Dictionary ArticleRequestParams(const platform::Value& message) {
    auto text = [&](const char* key) { return message[key].StringValue(); };
    return {{"title", text("PARAM0")},
            {"image", text("PARAM1")},
            {"description", text("PARAM2")},
            {"time", text("PARAM3")},
            {"url", text("PARAM4")},
            {"bIsTJCJ", message["PARAM5"].IntegerValue() != 0},
            {"shareUrl", text("PARAM6").empty() ? text("PARAM4") : text("PARAM6")}};
}

void RegisterNewsDetailScreen(shell::ScreenRegistry& screens, shell::ZavServiceLocator& appDelegate,
                              std::function<NewsWebEnvironment()> environment,
                              std::function<ArticleMenus()> menus) {
    shell::ZavServiceLocator* services = &appDelegate;
    screens.Register(
        kNewsDetailScreenKey, [services, environment, menus](const shell::ScreenRequest& r) {
            auto page = std::make_shared<ZavZXDetailViewController>(
                *services, environment ? environment() : NewsWebEnvironment{},
                menus ? menus() : ArticleMenus{});
            const platform::Dictionary& p = r.params;
            page->urlTitle = p["title"].StringValue();
            page->urlImage = p["image"].StringValue();
            page->urlDescription = p["description"].StringValue();
            page->urlTime = p["time"].StringValue();
            page->url = p["url"].StringValue();
            page->bIsTJCJ = p["bIsTJCJ"].BoolValue();
            page->shareURL =
                p["shareUrl"].StringValue().empty() ? page->url : p["shareUrl"].StringValue();
            page->setVcdelegate(r.vcdelegate);
            page->setHidesBottomBarWhenPushed(true);
            return std::shared_ptr<ui::ViewController>(page);
        });
}

}  // namespace messages
