#include "quote_list_shells.h"

#include "colour_info.h"
#include "index_strip_page.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace quotes {
namespace {

constexpr char kStockPageKey[] = "ZavNewGGViewController";
constexpr double kBarPicture = 20;

std::string ShellTitle(const std::string& text) { return core::ZavUtil::F(text).value_or(text); }

// A picture button of the bar: the skin's normal and pressed images of the
// group "NavBar", on the status bar's colour.
std::shared_ptr<ui::BarButtonItem> BarButton(core::ZAVCoreSDKDelegate& locator,
                                             const ui::Rect& frame, const char* normal,
                                             const char* pressed, std::function<void()> action) {
    auto button = ui::MakeView<ui::Button>(frame);
    // Skin pictures carry no scale: each is drawn 20 points square (the
    // back button's insets leave it that much room).
    auto load = [&](const char* name) -> ui::ImagePtr {
        auto image = locator.GetZavSkinImg2("NavBar", name);
        if (!image) return nullptr;
        ui::ImagePtr fitted =
            ui::ScaledImage(*image, {kBarPicture, kBarPicture}, ui::Image::ScreenScale());
        return fitted ? fitted : image;
    };
    button->setImage(load(normal), ui::kControlStateNormal);
    button->setImage(load(pressed), ui::kControlStateSelected);
    button->setBackgroundColor(shell::TableColour(
        locator.GetColorInfo().get(), core::ColourProperty::stateBar_Color, ui::Color::Clear()));
    button->addTarget([action = std::move(action)](ui::Button&) { action(); },
                      ui::kControlEventTouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = button;
    return item;
}

// Title, back button (pops the page) and search button (the search
// pop-up over the window).
void FillBar(ui::ViewController& page, core::ZAVCoreSDKDelegate& locator) {
    shell::navitem::setNewTitle(page.navigationItem(), ShellTitle(page.title()));
    ui::ViewController* self = &page;
    page.navigationItem().leftBarButtonItem =
        BarButton(locator, ui::Rect(0, 0, 40, 40), "back", "back_p", [self] {
            if (auto* nav = self->navigationController()) nav->popViewControllerAnimated(true);
        });
    core::ZAVCoreSDKDelegate* app = &locator;
    page.navigationItem().rightBarButtonItem =
        BarButton(locator, ui::Rect(0, 0, 20, 20), "find", "find_p", [app] {
            if (auto* bar = app->GetMainToolBarProtocol()) bar->PopSearchController();
        });
}

void OpenStockPage(const shell::ScreenRegistry& screens, const PagePresenter& present,
                   const platform::Dictionary& message) {
    shell::ScreenRequest request;
    request.key = kStockPageKey;
    const platform::Value& list = message["PARAM0"];
    request.params.Set("ShowGG", list.IsArray() ? list : platform::Value(platform::Array{}));
    auto page = screens.Make(request);
    if (!page) return;
    page->setHidesBottomBarWhenPushed(true);
    if (present) present(std::move(page));
}

std::shared_ptr<ui::ViewController> MakeRankingList(const shell::ScreenRegistry& screens,
                                                    core::ZAVCoreSDKDelegate& locator,
                                                    const PagePresenter& present,
                                                    const platform::Dictionary& p) {
    auto list = std::make_shared<ZavEMGridController>(locator, screens, present);
    list->setTitle(p["title"].StringValue());
    list->setDomain = p["domain"].IntValue();
    list->coltypeID = p["colSetId"].StringValue();
    list->target = int16_t(p["target"].IntValue());
    list->sortColID = uint64_t(int64_t(p["sortColumn"].IntValue()));
    list->bsortflag = p["sortOn"].IntegerValue() != 0 || p["sortOn"].BoolValue();
    list->sortType = uint64_t(int64_t(p["sortType"].IntValue()));
    list->subcode = p["subcode"].StringValue();
    if (p.Contains("pageSize")) list->m_nPageSize = p["pageSize"].UnsignedValue();
    return list;
}

}  // namespace

ZavEMGridController::ZavEMGridController(core::ZAVCoreSDKDelegate& locator,
                                         const shell::ScreenRegistry& screens,
                                         PagePresenter present)
    : EZavGridController(locator),
      m_appDelegate(locator),
      m_screens(screens),
      m_present(std::move(present)) {
    vcdelegate = [this](const platform::Dictionary& message) { OnPushVC(message); };
}

ZavEMGridController::~ZavEMGridController() { vcdelegate = nullptr; }

void ZavEMGridController::viewDidLoad() {
    EZavGridController::viewDidLoad();
    FillBar(*this, m_appDelegate);
}

void ZavEMGridController::OnPushVC(const platform::Dictionary& message) {
    const std::string type = message["MSGTYPE"].StringValue();
    if (type == "GGVIEW") {
        OpenStockPage(m_screens, m_present, message);
    } else if (type == "MULTIHQVIEW") {
        platform::Dictionary p{{"title", message["PARAM0"].StringValue()},
                               {"domain", message["PARAM1"].IntValue()},
                               {"colSetId", message["PARAM2"].StringValue()},
                               {"target", int(int16_t(message["PARAM3"].IntValue()))},
                               {"sortColumn", message["PARAM4"].IntValue()},
                               {"sortOn", message["PARAM5"].IntValue() != 0},
                               {"sortType", message["PARAM6"].IntValue()}};
        if (m_present) m_present(MakeRankingList(m_screens, m_appDelegate, m_present, p));
    }
}

ZavEMCombHQController::ZavEMCombHQController(core::ZAVCoreSDKDelegate& locator,
                                             const shell::ScreenRegistry& screens,
                                             PagePresenter present)
    : EZavCombHQController(locator),
      m_appDelegate(locator),
      m_screens(screens),
      m_present(std::move(present)) {
    vcdelegate = [this](const platform::Dictionary& message) { OnPushVC(message); };
}

ZavEMCombHQController::~ZavEMCombHQController() { vcdelegate = nullptr; }

void ZavEMCombHQController::viewDidLoad() {
    EZavCombHQController::viewDidLoad();
    FillBar(*this, m_appDelegate);
}

void ZavEMCombHQController::OnPushVC(const platform::Dictionary& message) {
    if (message["MSGTYPE"].StringValue() == "GGVIEW") OpenStockPage(m_screens, m_present, message);
}

void RegisterQuoteListScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                              PagePresenter present) {
    RegisterIndexStripPage(screens, locator);
    screens.Register(kRankingListKey,
                     [&screens, &locator, present](const shell::ScreenRequest& request) {
                         return MakeRankingList(screens, locator, present, request.params);
                     });
    screens.Register(
        kCombinedPageKey, [&screens, &locator, present](const shell::ScreenRequest& request) {
            const platform::Dictionary& p = request.params;
            auto page = std::make_shared<ZavEMCombHQController>(locator, screens, present);
            page->setTitle(p["title"].StringValue());
            if (p.Contains("colSetId")) page->coltypeID = p["colSetId"].StringValue();
            page->m_nSortType = uint64_t(int64_t(p["sortType"].IntValue()));
            std::vector<platform::Dictionary> secus;
            for (const platform::Value& v : p["securities"].Elements())
                if (v.IsDictionary()) secus.push_back(v.Dict());
            page->setSecuArray(std::move(secus));
            return page;
        });
}

}  // namespace quotes
