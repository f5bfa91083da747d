// The news detail page: building the page, its menu, the text size, the
// favourite on the server and the five share targets.
#include "zav_zx_detail_view_controller.h"

#include <cstdlib>
#include <cstring>

#include "answer_record.h"
#include "colour_info.h"
#include "device/device_info.h"
#include "favourite_calls.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "screen_registry.h"
#include "share/share_intent.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "colour_set.h"
#include "table_view_blocks.h"
#include "zav_service_locator.h"
#include "zav_util.h"

namespace messages {

namespace {

constexpr double kMenuWidth = 150;
constexpr double kMenuRowHeight = 44;
constexpr double kMenuSeconds = 0.1;

enum class RowAction { kNone, kFont, kQQ, kQZone, kFriends, kWeChat, kWeibo, kFavourite };

struct MenuRow {
    const char* suffix;  // after "ZXMORE_" or "TWMORE_"
    RowAction action;
    const char* icon;
    const char* label;
};

const MenuRow kMenuRows[] = {
    {"ZZAV", RowAction::kFont, "setfont", "增大字体"},
    {"FXDQQ", RowAction::kQQ, "share2qq", "分享到QQ"},
    {"FXDQQKJ", RowAction::kQZone, "qzone", "分享到QQ空间"},
    {"FXDPYQ", RowAction::kFriends, "friends", "分享到朋友圈"},
    {"FXDWX", RowAction::kWeChat, "wechart", "分享到微信"},
    {"FXDWB", RowAction::kWeibo, "weibo", "分享到微博"},
    {"SHOUCANG", RowAction::kFavourite, "favorite", "收藏"},
};

const MenuRow* RowOf(const std::string& itemID) {
    std::string suffix;
    if (itemID.rfind("ZXMORE_", 0) == 0 || itemID.rfind("TWMORE_", 0) == 0)
        suffix = itemID.substr(7);
    else
        return nullptr;
    for (const MenuRow& r : kMenuRows)
        if (suffix == r.suffix) return &r;
    return nullptr;
}

ui::Color ArticleColour(std::string_view group, std::string_view attr) {
    const core::Colour c = core::ZavColorSet::sharedInstance().GetColor(group, attr);
    return ui::Color::FromRgb(c.r, c.g, c.b, c.a);
}

bool ArticleUnderStatusBar() {
    return std::strtod(platform::SystemVersion().c_str(), nullptr) >= 7.0;
}

void ArticlePrompt(const std::string& message) {
    auto alert =
        std::make_shared<ui::AlertView>(shell::DisplayText("提示"), shell::DisplayText(message),
                                        nullptr, shell::DisplayText("确定"));
    alert->show();
}

// The application's icon as PNG bytes (empty when the bundle has none).
platform::Data ArticleAppIcon() {
    const std::optional<std::string> bytes =
        platform::ReadWholeFile(platform::Folders::Resources() + "/icon.png");
    return bytes ? platform::Data(bytes->begin(), bytes->end()) : platform::Data();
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
    m_webView->loadPage();

    m_bOnlySetFont = !bIsTJCJ && m_dropDownDataArray.size() == 1;
    const bool menu = bIsTJCJ ? !m_dropDownTWDataArray.empty() : m_dropDownDataArray.size() >= 2;
    if (menu) {
        m_btnMore = std::make_shared<ui::Button>(ui::Rect(0, 0, 20, 20));
        m_btnMore->setBackgroundColor(ui::Color::Clear());
        m_btnMore->setImage(m_appDelegate.GetZavSkinImg2("NavBar", "more"),
                            ui::kControlStateNormal);
        m_btnMore->setImage(m_appDelegate.GetZavSkinImg2("NavBar", "more_p"),
                            ui::kControlStateSelected);
        m_btnMore->addTarget([this](ui::Button&) { btnMoreClick(); },
                             ui::kControlEventTouchUpInside);
        navigationItem().rightBarButtonItem = shell::navitem::BarItemWithView(m_btnMore);

        const shell::ControllerCustomSetting& settings = m_appDelegate.ctrlSetting();
        if (!settings.bLimitPUL && !settings.bHidePUL) initFav();

        m_backgoundButton = std::make_shared<ui::Button>(ui::Rect());
        m_backgoundButton->setBackgroundColor(ui::Color::Clear());
        m_backgoundButton->addTarget([this](ui::Button&) { bthBackgroundClick(); },
                                     ui::kControlEventTouchUpInside);

        const double screenWidth = view()->frame().size.width;
        m_dropdownList =
            std::make_shared<ui::TableView>(ui::Rect(screenWidth - kMenuWidth, 0, kMenuWidth, 0));
        m_dropdownList->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
        m_dropdownList->setBackgroundColor(ArticleColour("Pop_News", "BackColor"));
        m_dropdownList->setRowHeight(kMenuRowHeight);
        shell::UITableViewDataSourceBlocks& source = shell::useBlocksForDataSource(*m_dropdownList);
        source.numberOfRowsInSectionBlock = [this](ui::TableView&, int) {
            return int(menuItems().size());
        };
        source.cellForRowAtIndexPathBlock = [this](ui::TableView& table, ui::IndexPath path) {
            return MenuCell(table, path.row);
        };
        shell::UITableViewDelegateBlocks& delegate = shell::useBlocksForDelegate(*m_dropdownList);
        delegate.heightForRowAtIndexPathBlock = [](ui::TableView&, ui::IndexPath) {
            return kMenuRowHeight;
        };
        delegate.didSelectRowAtIndexPathBlock = [this](ui::TableView&, ui::IndexPath path) {
            ChooseRow(path.row);
        };
        view()->addSubview(m_backgoundButton);
        view()->addSubview(m_dropdownList);
        view()->bringSubviewToFront(m_dropdownList.get());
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

void ZavZXDetailViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    ApplyFontSize(m_appDelegate.ctrlSetting().showBigSize);
}

void ZavZXDetailViewController::ApplyFontSize(bool big) {
    const std::string script = big ? "changeFontSize(2)" : "changeFontSize(1)";
    m_scripts.push_back(script);
    if (m_webView) m_webView->webView().evaluateJavaScript(script, {});
}

void ZavZXDetailViewController::SetFontButtonImages() {
    if (!m_btnSetfont || !m_bOnlySetFont) return;
    ui::ImagePtr image = ui::Image::Named(m_bZXContentBigSize ? "zx_big" : "zx_small");
    m_btnSetfont->setImage(image, ui::kControlStateNormal);
    m_btnSetfont->setImage(image, ui::kControlStateHighlighted);
}

std::string ZavZXDetailViewController::RowLabel(const std::string& itemID) const {
    const MenuRow* row = RowOf(itemID);
    if (row == nullptr) return std::string();
    std::string label = row->label;
    if (row->action == RowAction::kFont && m_bZXContentBigSize) label = "减小字体";
    if (row->action == RowAction::kFavourite && m_bIsFav) label = "已收藏";
    return shell::DisplayText(label);
}

ui::TableViewCellPtr ZavZXDetailViewController::MenuCell(ui::TableView& table, int index) {
    const std::vector<std::string>& items = menuItems();
    auto cell = std::make_shared<ui::TableViewCell>("ZavDropdownListTableViewCell");
    cell->setBackgroundColor(ArticleColour("Pop_News", "BackColor"));
    (void)table;
    if (index < 0 || size_t(index) >= items.size()) return cell;
    const std::string itemID = items[size_t(index)];
    const MenuRow* row = RowOf(itemID);
    if (row == nullptr) return cell;

    auto icon = std::make_shared<ui::Button>(ui::Rect(10, 12, 20, 22));
    icon->setBackgroundColor(ui::Color::Clear());
    ui::ImagePtr picture = m_appDelegate.GetZavSkinImg2("ZavController_Resource", row->icon);
    // Skin pictures carry no scale: fitted to the icon's 20 x 22 points.
    if (picture)
        if (ui::ImagePtr fitted = ui::ScaledImage(*picture, {20, 22}, ui::Image::ScreenScale()))
            picture = fitted;
    icon->setImage(picture, ui::kControlStateNormal);
    if (row->action == RowAction::kFont) icon->setImage(picture, ui::kControlStateHighlighted);
    // The icon runs the row's action and leaves the menu open.
    icon->addTarget([this, itemID](ui::Button&) { RunAction(itemID); },
                    ui::kControlEventTouchUpInside);
    cell->contentView().addSubview(icon);

    auto label = std::make_shared<ui::Label>(ui::Rect(40, 0, 110, kMenuRowHeight));
    label->setTextAlignment(ui::TextAlignment::kLeft);
    label->setFont(ui::Font::SystemFont(15));
    label->setTextColor(ArticleColour("Pop_News", "TxtColor"));
    label->setText(RowLabel(itemID));
    cell->contentView().addSubview(label);

    if (row->action != RowAction::kFont) {
        auto line = std::make_shared<ui::View>(ui::Rect(0, 0, kMenuWidth, 0.5));
        line->setBackgroundColor(ArticleColour("Pop_News", "DivideColor"));
        cell->contentView().addSubview(line);
    }
    return cell;
}

void ZavZXDetailViewController::ReloadMenu() {
    if (m_dropdownList) m_dropdownList->reloadData();
}

void ZavZXDetailViewController::ChooseRow(int index) {
    const std::vector<std::string>& items = menuItems();
    if (index >= 0 && size_t(index) < items.size()) RunAction(items[size_t(index)]);
    ReloadMenu();
    if (m_btnMore) m_btnMore->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
}

void ZavZXDetailViewController::RunAction(const std::string& itemID) {
    const MenuRow* row = RowOf(itemID);
    if (row == nullptr) return;
    switch (row->action) {
        case RowAction::kFont:
            OnbtnSetfontClick();
            break;
        case RowAction::kQQ:
            OnbtnShare2qqClick();
            break;
        case RowAction::kQZone:
            OnbtnShare2qzoneClick();
            break;
        case RowAction::kFriends:
            OnbtnShare2FriendsClick();
            break;
        case RowAction::kWeChat:
            OnbtnShare2WechartClick();
            break;
        case RowAction::kWeibo:
            OnbtnShare2WeiboClick();
            break;
        case RowAction::kFavourite:
            OnbtnShare2Favorate();
            break;
        case RowAction::kNone:
            break;
    }
}

void ZavZXDetailViewController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavZXDetailViewController::btnMoreClick() {
    if (!m_dropdownList) return;
    ui::Rect list = m_dropdownList->frame();
    // The state changes with the tap, not at the animation's end: a tap
    // before the end turns the menu back.
    if (!isOpened_) {
        list.size.height = double(menuItems().size()) * kMenuRowHeight;
        const ui::Rect cover = view()->frame();
        view()->bringSubviewToFront(m_backgoundButton.get());
        view()->bringSubviewToFront(m_dropdownList.get());
        ui::View::animate(kMenuSeconds, [&] {
            m_dropdownList->setFrame(list);
            m_backgoundButton->setFrame(ui::Rect(0, 0, cover.size.width, cover.size.height));
        });
        isOpened_ = true;
    } else {
        list.size.height = 0;
        ui::Rect cover = m_backgoundButton->frame();
        cover.size.height = 0;
        ui::View::animate(kMenuSeconds, [&] {
            m_dropdownList->setFrame(list);
            m_backgoundButton->setFrame(cover);
        });
        isOpened_ = false;
    }
}

void ZavZXDetailViewController::bthBackgroundClick() {
    if (m_btnMore) m_btnMore->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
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

void ZavZXDetailViewController::Notice(const std::string& text) const {
    m_appDelegate.ShowStatusBarNotification(shell::DisplayText(text));
}

void ZavZXDetailViewController::initFav() {
    SessionMgrProtocol* bridge = m_appDelegate.GetSessionMgr();
    if (bridge == nullptr) return;
    FavouriteCalls calls(*bridge, m_appDelegate.ctrlSetting().sessionType,
                         m_appDelegate.GetZavUserInfo()->m_zavid);
    calls.IsExist(kCollectNews, shareURL, Record(&ZavZXDetailViewController::OnInitFavRecive));
}

void ZavZXDetailViewController::OnInitFavRecive(const platform::Value& answer,
                                                const platform::Value&) {
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        Notice(answer["ERR_INFO"].StringValue());
        return;
    }
    const std::optional<CollectExistResult> found = ReadCollectIsExist(answer);
    if (!found) return;
    m_bIsFav = found->exists;
    m_CollectID = found->collectID;
    ReloadMenu();
}

void ZavZXDetailViewController::OnbtnShare2Favorate() {
    SessionMgrProtocol* bridge = m_appDelegate.GetSessionMgr();
    if (m_bIsFav) {
        if (m_CollectID.empty() || bridge == nullptr) return;
        FavouriteCalls calls(*bridge, m_appDelegate.getSessionType(), std::string());
        calls.Delete({m_CollectID}, Record(&ZavZXDetailViewController::OnDeleMessageRecive));
        return;
    }
    if (shareURL.empty() || urlTitle.empty()) {
        ArticlePrompt("暂不支持分享该类型文章");
        return;
    }
    if (m_appDelegate.getLoginType() != 2) {
        ArticlePrompt("请先登录!");
        return;
    }
    if (bridge == nullptr) return;
    const std::string now = CollectTimeNow();
    FavouriteItem item{kCollectNews, shareURL, now, urlTitle, urlDescription, now};
    FavouriteCalls calls(*bridge, m_appDelegate.ctrlSetting().sessionType,
                         m_appDelegate.GetZavUserInfo()->m_zavid);
    calls.Add(item, Record(&ZavZXDetailViewController::OnShareRecive));
}

void ZavZXDetailViewController::OnShareRecive(const platform::Value& answer,
                                              const platform::Value&) {
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        Notice(answer["ERR_INFO"].StringValue());
        return;
    }
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsString() || data.String().empty()) {
        ReloadMenu();
        return;
    }
    const std::optional<CollectAddResult> added = ReadCollectAdd(answer);
    if (!added || !added->added) {
        ArticlePrompt("收藏失败，请重试!");
        return;
    }
    if (!added->collectID.empty()) m_CollectID = added->collectID;
    m_bIsFav = true;
    Notice("收藏成功");
    ReloadMenu();
}

void ZavZXDetailViewController::OnDeleMessageRecive(const platform::Value& answer,
                                                    const platform::Value&) {
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        Notice(answer["ERR_INFO"].StringValue());
        return;
    }
    const std::optional<bool> deleted = ReadCollectDelete(answer);
    if (!deleted || !*deleted) return;
    m_CollectID.clear();
    m_bIsFav = false;
    Notice("已取消收藏");
    ReloadMenu();
}

bool ZavZXDetailViewController::ShareCheck() {
    if (!shareURL.empty() && !urlTitle.empty()) return true;
    ArticlePrompt("暂不支持分享该类型文章");
    return false;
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
    if (withIcon) intent.image = ArticleAppIcon();
    // No outside service is reached: the recorder keeps the intent and the
    // user is shown what was shared.
    if (platform::ShareRecorder::Main().Share(intent))
        m_appDelegate.ShowStatusBarNotification(shell::DisplayText("分享已记录") + ": " +
                                                intent.target + " " + intent.title);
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
