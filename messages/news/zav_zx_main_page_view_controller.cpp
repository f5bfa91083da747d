// The news screen's tabs, their editor and the tab file.
#include "zav_zx_main_page_view_controller.h"

#include "column_editor.h"
#include "nav_bar_kit.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace messages {

ZavZXMainPageViewController::ZavZXMainPageViewController(core::ZAVCoreSDKDelegate& services,
                                                         std::string tabFile)
    : ZavZXBaseViewController(0), m_services(services), m_tabFile(std::move(tabFile)) {
    m_tabs = LoadNewsTabs(m_tabFile);
}

ZavZXMainPageViewController::~ZavZXMainPageViewController() = default;

void ZavZXMainPageViewController::ShowTabs() {
    menuTitles = m_tabs.shown;
    titleDic = m_tabs.addresses;
    setAppdelegate(&m_services);
    loadVC(m_tabs.shown.size(), m_tabs.shown);
}

void ZavZXMainPageViewController::viewDidLoad() {
    ZavZXBaseViewController::viewDidLoad();
    shell::navitem::setNewTitle(navigationItem(), core::ZavUtil::F("资讯").value_or("资讯"));
    if (m_isPush) shell::navitem::setBackItem(navigationItem(), [this] { back(); });
    ShowTabs();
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
