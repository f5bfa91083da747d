#include "configurable_base_page.h"

#include "nav_bar_kit.h"
#include "ui/navigation_controller.h"
#include "ui/style.h"

namespace shell {
namespace {

// A tool name's skin images (group "NavBar"), the state of its pressed
// image and its action.
struct BasePageTool {
    const char* normal;
    const char* pressed;
    unsigned pressedState;
    void (ConfigurableBasePage::*action)();
};

BasePageTool BasePageToolOf(const std::string& tool) {
    if (tool == "Back")
        return {"back", "back_p", ui::kControlStateSelected, &ConfigurableBasePage::buttonBack};
    if (tool == "Grzx")
        return {"grzx", "grzx_p", ui::kControlStateSelected,
                &ConfigurableBasePage::goToAccountCenter};
    if (tool == "Find")
        return {"find", "find_p", ui::kControlStateHighlighted,
                &ConfigurableBasePage::buttonSearch};
    if (tool == "ReFresh")
        return {"rfresh", "rfresh_p", ui::kControlStateHighlighted,
                &ConfigurableBasePage::buttonFlush};
    return {"more", "more_p", ui::kControlStateHighlighted, &ConfigurableBasePage::btnMoreClick};
}

constexpr size_t kBasePageToolEntries = 5;

}  // namespace

ConfigurableBasePage::ConfigurableBasePage(FrameServices services, std::string itemID)
    : m_services(std::move(services)), m_itemID(std::move(itemID)) {
    if (!m_itemID.empty() && m_services.layout) {
        auto it = m_services.layout->fciDict.find(m_itemID);
        if (it != m_services.layout->fciDict.end()) m_record = it->second;
    }
}

void ConfigurableBasePage::ApplySkinImages(ui::Button& button, const std::string& tool) {
    const BasePageTool row = BasePageToolOf(tool);
    ZavServiceLocator* locator = m_services.locator;
    // Skin files carry no scale: each is drawn to the button's size at the
    // screen's scale. A missing image leaves its state without one.
    auto load = [&](const char* name) -> ui::ImagePtr {
        ui::ImagePtr image = locator ? locator->GetZavSkinImg2("NavBar", name) : nullptr;
        if (!image) return nullptr;
        ui::ImagePtr fitted =
            ui::ScaledImage(*image, {kButtonSize, kButtonSize}, ui::Image::ScreenScale());
        return fitted ? fitted : image;
    };
    button.setImage(load(row.normal), ui::kControlStateNormal);
    button.setImage(load(row.pressed), row.pressedState);
}

std::shared_ptr<ui::Button> ConfigurableBasePage::GetNavButton(const std::string& tool, int index) {
    auto button = ui::MakeView<ui::Button>();
    button->setFrame(ui::Rect(index != 0 ? kSecondButtonX : 0, 0, kButtonSize, kButtonSize));
    ApplySkinImages(*button, tool);
    button->setBackgroundColor(ui::Color::Clear());
    const BasePageTool row = BasePageToolOf(tool);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addTarget(
        [this, weak, action = row.action](ui::Button&) {
            if (weak.lock()) (this->*action)();
        },
        ui::kControlEventTouchUpInside);
    if (tool == "ReFresh") {
        m_btnFlush = button;
        m_indicator = navitem::MakeRefreshSpinner(button->frame());
    }
    m_buttons.emplace_back(button, tool);
    return button;
}

std::shared_ptr<ui::BarButtonItem> ConfigurableBasePage::SideItem(const std::string& first,
                                                                  const std::string& second,
                                                                  bool pair) {
    auto item = std::make_shared<ui::BarButtonItem>();
    if (pair) {
        auto b0 = GetNavButton(first, 0);
        auto b1 = GetNavButton(second, 1);
        auto container = ui::MakeView<ui::View>();
        container->setFrame(ui::Rect(0, 0, kPairWidth, kButtonSize));
        container->setBackgroundColor(ui::Color::Clear());
        if (m_indicator) container->addSubview(m_indicator);
        container->addSubview(b0);
        container->addSubview(b1);
        item->customView = container;
        return item;
    }
    auto b0 = GetNavButton(first, 0);
    if (m_indicator) {
        auto container = ui::MakeView<ui::View>();
        container->setFrame(ui::Rect(0, 0, kButtonSize, kButtonSize));
        container->setBackgroundColor(ui::Color::Clear());
        container->addSubview(m_indicator);
        container->addSubview(b0);
        item->customView = container;
    } else {
        item->customView = b0;
    }
    return item;
}

void ConfigurableBasePage::viewDidLoad() {
    ApplyColours();
    if (!m_record || m_record->toolDes.size() != kBasePageToolEntries) return;
    const auto& tools = m_record->toolDes;
    setTitle(DisplayText(m_record->title));
    navigationItem().title = title();
    if (!tools[1].empty())
        navigationItem().leftBarButtonItem = SideItem(tools[0], tools[1], true);
    else if (!tools[0].empty())
        navigationItem().leftBarButtonItem = SideItem(tools[0], {}, false);
    if (!tools[3].empty())
        navigationItem().rightBarButtonItem = SideItem(tools[3], tools[4], true);
    else if (!tools[4].empty())
        navigationItem().rightBarButtonItem = SideItem(tools[4], {}, false);
    if (ui::NavigationController* nav = navigationController()) nav->UpdateBar();
}

std::string ConfigurableBasePage::tabImageName() const {
    if (m_record && !m_record->image.empty()) return m_record->image;
    return "tab_self";
}

std::string ConfigurableBasePage::tabTitle() const {
    if (!m_record) return {};
    return DisplayText(!m_record->image.empty() ? m_record->title : m_record->subtitle);
}

std::optional<std::string> ConfigurableBasePage::tabImageTitle() const {
    if (!m_record || !m_record->image.empty()) return std::nullopt;
    return DisplayText(m_record->title);
}

void ConfigurableBasePage::buttonBack() {
    if (delegate) delegate->onBtnBack();
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ConfigurableBasePage::goToAccountCenter() {
    if (delegate) delegate->onBtnGoToAccountCenter();
    if (m_services.goToAccountCenter) m_services.goToAccountCenter();
}

void ConfigurableBasePage::buttonSearch() {
    if (delegate) delegate->onBtnSearch();
    if (m_services.locator)
        if (core::MainToolBarProtocol* toolBar = m_services.locator->GetMainToolBarProtocol())
            toolBar->PopSearchController();
}

void ConfigurableBasePage::buttonFlush() {
    if (delegate) delegate->onBtnFlush();
}

void ConfigurableBasePage::btnMoreClick() {
    if (delegate) delegate->onBtnMore();
}

void ConfigurableBasePage::NavItemFlush() {
    navitem::ShowRefreshSpinner(m_indicator.get(), m_btnFlush.get());
}

void ConfigurableBasePage::NavItemStopFlush() {
    navitem::HideRefreshSpinner(m_indicator.get(), m_btnFlush.get());
}

void ConfigurableBasePage::ApplyColours() {
    view()->setBackgroundColor(SchemeColor("Setting", "BackColor"));
}

void ConfigurableBasePage::changeScheme() {
    for (auto& [button, tool] : m_buttons) {
        ApplySkinImages(*button, tool);
        button->setNeedsDisplay();
    }
    if (isViewLoaded()) ApplyColours();
}

void ConfigurableBasePage::changeLanguage() {
    if (!m_record || m_record->toolDes.size() != kBasePageToolEntries) return;
    setTitle(DisplayText(m_record->title));
    navigationItem().title = title();
    if (ui::NavigationController* nav = navigationController())
        if (nav->topViewController() == this) nav->UpdateBar();
}

}  // namespace shell
