// The news screen's tabs, their editor and the tab file.
#include "zav_zx_main_page_view_controller.h"

#include "column_editor.h"
#include "nav_bar_kit.h"
#include "runloop/run_loop.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace messages {

namespace {

constexpr size_t kToolEntries = 5;
constexpr double kSmallButton = 20;
constexpr double kWideButton = 40;

}  // namespace

ZavZXMainPageViewController::ZavZXMainPageViewController(core::ZAVCoreSDKDelegate& services,
                                                         std::string tabFile)
    : ZavZXBaseViewController(0), m_services(services), m_tabFile(std::move(tabFile)) {
    m_tabs = LoadNewsTabs(m_tabFile);
}

ZavZXMainPageViewController::~ZavZXMainPageViewController() {
    platform::RunLoop::Main().CancelDelayed(this);
}

void ZavZXMainPageViewController::ShowTabs() {
    menuTitles = m_tabs.shown;
    titleDic = m_tabs.addresses;
    setAppdelegate(&m_services);
    loadVC(m_tabs.shown.size(), m_tabs.shown);
}

void ZavZXMainPageViewController::viewDidLoad() {
    ZavZXBaseViewController::viewDidLoad();
    shell::navitem::setNewTitle(navigationItem(), core::ZavUtil::F("资讯").value_or("资讯"));
    MakeBarButtons();
    ShowTabs();
}

void ZavZXMainPageViewController::MakeBarButtons() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto bound = [this, weak](void (ZavZXMainPageViewController::*action)()) {
        return [this, weak, action] {
            if (weak.lock()) (this->*action)();
        };
    };
    const std::vector<std::string>* tools =
        m_record && m_record->toolDes.size() == kToolEntries ? &m_record->toolDes : nullptr;
    if (m_isPush) {
        shell::navitem::setSkinBackButton(navigationItem(), m_services,
                                          bound(&ZavZXMainPageViewController::back));
    } else if (tools && (*tools)[0] == "Grzx") {
        navigationItem().leftBarButtonItem =
            shell::navitem::BarItemWithView(shell::navitem::SkinPictureButton(
                m_services, ui::Rect(0, 0, kWideButton, kWideButton), "grzx", "grzx_p",
                ui::kControlStateSelected, bound(&ZavZXMainPageViewController::goToAccountCenter)));
    }
    if (!tools) return;
    const ui::Rect small(0, 0, kSmallButton, kSmallButton);
    if ((*tools)[4] == "Find") {
        navigationItem().rightBarButtonItem =
            shell::navitem::BarItemWithView(shell::navitem::SkinPictureButton(
                m_services, small, "find", "find_p", ui::kControlStateHighlighted,
                bound(&ZavZXMainPageViewController::buttonSearch)));
    } else if ((*tools)[4] == "ReFresh") {
        m_btnFlush = shell::navitem::SkinPictureButton(
            m_services, small, "rfresh", "rfresh_p", ui::kControlStateHighlighted,
            bound(&ZavZXMainPageViewController::btnRefresh));
        m_indicator = shell::navitem::MakeRefreshSpinner(small);
        // The spinner lies under the button, which hides while it turns.
        auto container = ui::MakeView<ui::View>(small);
        container->setBackgroundColor(ui::Color::Clear());
        container->addSubview(m_indicator);
        container->addSubview(m_btnFlush);
        navigationItem().rightBarButtonItem = shell::navitem::BarItemWithView(container);
    }
}

void ZavZXMainPageViewController::goToAccountCenter() {
    if (m_openAccountCenter) m_openAccountCenter();
}

void ZavZXMainPageViewController::buttonSearch() {
    if (core::MainToolBarProtocol* toolBar = m_services.GetMainToolBarProtocol())
        toolBar->PopSearchController();
}

void ZavZXMainPageViewController::btnRefresh() {
    NavItemFlush();
    refreshCurrentPage();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        kStopFlushMillis,
        [this, weak] {
            if (weak.lock()) NavItemStopFlush();
        },
        this);
}

void ZavZXMainPageViewController::NavItemFlush() {
    shell::navitem::ShowRefreshSpinner(m_indicator.get(), m_btnFlush.get());
}

void ZavZXMainPageViewController::NavItemStopFlush() {
    shell::navitem::HideRefreshSpinner(m_indicator.get(), m_btnFlush.get());
}

void ZavZXMainPageViewController::viewDidAppear(bool animated) {
    ZavZXBaseViewController::viewDidAppear(animated);
    if (m_selectedItemsTitle.empty()) return;
    setSelectedTitle(m_selectedItemsTitle);
    m_selectedItemsTitle.clear();
}

void ZavZXMainPageViewController::btnMoreClick() {
    auto editor = std::make_shared<shell::EditViewController>(m_services);
    editor->setHidesBottomBarWhenPushed(true);
    editor->setShowItemsList(m_tabs.EditableShown());
    editor->setHideItemsList(m_tabs.hidden);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    editor->setSortCompleteCallBack([this, weak](const std::vector<std::string>& shown,
                                                 const std::vector<std::string>& hidden) {
        if (weak.lock()) ApplyEdit(shown, hidden);
    });
    if (m_push)
        m_push(editor);
    else if (ui::NavigationController* nav = navigationController())
        nav->pushViewController(editor, true);
}

void ZavZXMainPageViewController::ApplyEdit(const std::vector<std::string>& shown,
                                            const std::vector<std::string>& hidden) {
    m_tabs.ApplyEdit(shown, hidden);
    reloadData();
    saveData();
}

void ZavZXMainPageViewController::reloadData() {
    ShowTabs();
    resetPosition();
    view()->setNeedsLayout();
}

void ZavZXMainPageViewController::saveData() { SaveNewsTabs(m_tabFile, m_tabs); }

void ZavZXMainPageViewController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

}  // namespace messages
