#include "self_selected_shell.h"

#include "search_routes.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

constexpr char kStockPage[] = "ZavNewGGViewController";

}  // namespace

ZavZXGPage::ZavZXGPage(core::ZAVCoreSDKDelegate& locator, const shell::ScreenRegistry& screens,
                       std::function<void(std::shared_ptr<ui::ViewController>)> present)
    : EZavZXGController(locator, true), m_screens(screens), m_present(std::move(present)) {
    // As the list pages of the frame: no new-issue pop view over the titles,
    // and rows that a swipe deletes.
    hideXGButton = true;
    haveRightUtilityButtons = true;
    vcdelegate = [this](const platform::Dictionary& message) { OnPushVC(message); };
}

ZavZXGPage::~ZavZXGPage() { vcdelegate = nullptr; }

void ZavZXGPage::viewDidLoad() { EZavZXGController::viewDidLoad(); }

void ZavZXGPage::OnPushVC(const platform::Dictionary& message) {
    const std::string type = message["MSGTYPE"].StringValue();
    shell::ScreenRequest request;
    if (type == "GGVIEW") {
        request.key = kStockPage;
        const platform::Value& list = message["PARAM0"];
        request.params.Set("ShowGG", list.IsArray() ? list : platform::Value(platform::Array{}));
    } else if (type == "AddZXG") {
        request.key = kSearchScreenKey;
    } else {
        return;
    }
    auto page = m_screens.Make(request);
    if (!page) return;
    page->setHidesBottomBarWhenPushed(true);
    if (m_present) m_present(std::move(page));
}

void RegisterSelfSelectedScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                std::function<void(std::shared_ptr<ui::ViewController>)> present) {
    screens.Register(kSelfSelectedKey,
                     [&screens, &locator, present](const shell::ScreenRequest& request) {
                         const platform::Dictionary& p = request.params;
                         auto page = std::make_shared<ZavZXGPage>(locator, screens, present);
                         page->setTitle(p.Contains("title") ? p["title"].StringValue() : "自选");
                         // The whole height is the list's: the sync bar docks at its bottom.
                         page->setHidesBottomBarWhenPushed(true);
                         if (p["edit"].BoolValue()) {
                             page->view();
                             page->edit();
                         }
                         return page;
                     });
}

}  // namespace quotes
