// The paged container: title strip, pager, lazy pages, their cache and the
// edit controls of the private-message list.
#include "zt_view_controller.h"

#include "colour_info.h"
#include "frame_theme.h"
#include "message_columns.h"
#include "nav_bar_kit.h"
#include "zav_core_sdk_delegate.h"
#include "zav_message_center_table_view_controller.h"
#include "zav_notice_table_view_controller.h"

namespace messages {
namespace {

constexpr double kFooterHeight = 44;

}  // namespace

void ZTViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    m_rightButton = std::make_shared<ui::Button>(ui::Rect(0, 0, 47, 24));
    m_rightButton->setTitle(shell::DisplayText("编辑"), ui::kControlStateNormal);
    m_rightButton->setTitle(shell::DisplayText("取消"), ui::kControlStateSelected);
    // The bar's title colour, so that the button reads on every skin's bar.
    const ui::Color barText = shell::SchemeColor("TOPBAR", "TxtColor");
    m_rightButton->setTitleColor(barText, ui::kControlStateNormal);
    m_rightButton->setTitleColor(barText, ui::kControlStateSelected);
    // Edit mode follows the touch at once, not its lifting.
    m_rightButton->addTarget([this](ui::Button&) { btnEditPressed(); }, ui::kControlEventTouchDown);
    m_rightButton->setHidden(true);
    navigationItem().rightBarButtonItem = shell::navitem::BarItemWithView(m_rightButton);
}

void ZTViewController::loadVC(const std::vector<PageKind>& kinds,
                              const std::vector<std::string>& titles) {
    m_kinds = kinds;
    // The pages belong to the old tab list: a tab may now stand for another
    // category, so they all go and are made anew as their tabs show.
    DropPages();
    SetTabs(kinds.size(), titles);
    if (m_footer) m_footer->removeFromSuperview();
    m_footer = std::make_shared<ui::View>(ui::Rect());
    view()->addSubview(m_footer);
}

void ZTViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (m_kinds.empty()) {
        ClearFrames();
        return;
    }
    LayTabs();
    LayFooter(ScreenWidth());
}

void ZTViewController::LayFooter(double W) {
    if (!m_footer) return;
    const double width = view()->bounds().width();
    m_footer->setFrame(
        ui::Rect(0, view()->bounds().height() - kFooterHeight, width, kFooterHeight));
    view()->bringSubviewToFront(m_footer.get());
    if (m_footer->subviews().empty()) {
        auto line = std::make_shared<ui::View>(ui::Rect(0, 0, width, 1));
        line->setBackgroundColor(ui::Color::FromBytes(29, 34, 40));
        m_footer->addSubview(line);
        auto all = std::make_shared<ui::Button>(ui::Rect(0, 0, W / 2, kFooterHeight));
        all->setTitle(shell::DisplayText("全选"), ui::kControlStateNormal);
        all->setTitleColor(
            shell::TableColour(colours().get(), core::ColourProperty::table_picker_label_TextColor,
                               ui::Color::Black()),
            ui::kControlStateNormal);
        all->setTitleFont(ui::Font::SystemFont(18));
        all->addTarget([this](ui::Button&) { btnAllDeleteClick(); },
                       ui::kControlEventTouchUpInside);
        m_footer->addSubview(all);
        auto remove = std::make_shared<ui::Button>(ui::Rect(W / 2, 0, W / 2, kFooterHeight));
        remove->setTitle(shell::DisplayText("删除"), ui::kControlStateNormal);
        remove->setTitleColor(ui::Color::FromBytes(255, 0, 0), ui::kControlStateNormal);
        remove->setTitleFont(ui::Font::SystemFont(18));
        remove->addTarget([this](ui::Button&) { btnDeleteClick(); },
                          ui::kControlEventTouchUpInside);
        m_footer->addSubview(remove);
    }
    // The footer shows only in edit mode on the private list, however often
    // the view is laid out.
    m_footer->setHidden(!(m_rightButton && m_rightButton->isSelected() && PrivateList()));
}

std::shared_ptr<ui::ViewController> ZTViewController::MakePage(int64_t index) {
    if (size_t(index) >= m_kinds.size()) return nullptr;
    const std::string title =
        size_t(index) < menuTitles.size() ? menuTitles[size_t(index)] : std::string();
    const auto category = titleDic.find(title);
    std::shared_ptr<ui::ViewController> page;
    if (m_kinds[size_t(index)] == PageKind::kMessageList) {
        auto list = std::make_shared<ZavMessageCenterTableViewController>();
        list->setAppdelegate(appdelegate());
        list->setCategoryID(category == titleDic.end() ? 0 : ColumnCategory(category->second));
        // The call-back holds the container weakly: the container holds the
        // list, and a strong hold back would keep both for ever.
        std::weak_ptr<ZTViewController> weak =
            std::static_pointer_cast<ZTViewController>(shared_from_this());
        list->setPushDetailCallBack([weak](const platform::Dictionary& message) {
            if (std::shared_ptr<ZTViewController> self = weak.lock())
                self->pushDetailViewContorller(message);
        });
        if (list->categoryID() == ZavMessageCenterTableViewController::kPrivateCategory &&
            m_rightButton) {
            m_rightButton->setHidden(false);
            m_rightButton->setSelected(false);
        }
        page = list;
    } else {
        auto notices = std::make_shared<ZavNoticeTableViewController>();
        notices->setAppdelegate(appdelegate());
        if (m_screenMaker) {
            ScreenMaker maker = m_screenMaker;
            notices->setDetailMaker([maker](const platform::Dictionary& content) {
                return maker("ZavMessageDetailViewController", content);
            });
        }
        page = notices;
    }
    return page;
}

ZavMessageCenterTableViewController* ZTViewController::PrivateList() const {
    auto* list = dynamic_cast<ZavMessageCenterTableViewController*>(selectedViewConTroller());
    return list && list->categoryID() == ZavMessageCenterTableViewController::kPrivateCategory
               ? list
               : nullptr;
}

void ZTViewController::PageSelected(ui::ViewController& page) {
    if (!m_rightButton) return;
    auto* list = dynamic_cast<ZavMessageCenterTableViewController*>(&page);
    if (list && list->categoryID() == ZavMessageCenterTableViewController::kPrivateCategory) {
        m_rightButton->setHidden(false);
        if (m_rightButton->isSelected() && m_footer) m_footer->setHidden(false);
        return;
    }
    m_rightButton->setHidden(true);
    if (m_footer) m_footer->setHidden(true);
}

void ZTViewController::setSelectedTitle(int32_t category) {
    for (const std::string& title : menuTitles) {
        const auto it = titleDic.find(title);
        if (it == titleDic.end() || ColumnCategory(it->second) != category) continue;
        if (menuView()) menuView()->setSelectedIndex(title);
        if (auto* list =
                dynamic_cast<ZavMessageCenterTableViewController*>(selectedViewConTroller()))
            list->loadData();
        return;
    }
}

void ZTViewController::btnEditPressed() {
    if (!m_rightButton) return;
    ZavMessageCenterTableViewController* list = PrivateList();
    if (!m_rightButton->isSelected()) {
        m_rightButton->setSelected(true);
        if (m_footer) m_footer->setHidden(false);
        if (list && list->table()) {
            const ui::Rect t = list->table()->frame();
            list->table()->setFrame(
                ui::Rect(t.x(), t.y(), view()->bounds().width(), t.height() - kFooterHeight));
            list->setEditing(true, true);
        }
    } else {
        m_rightButton->setSelected(false);
        if (m_footer) m_footer->setHidden(true);
        if (list && list->table()) {
            if (size_t(selectedIndex()) < controllerFrames().size())
                list->table()->setFrame(
                    ui::Rect(ui::Point(0, 0), controllerFrames()[size_t(selectedIndex())].size));
            list->setEditing(false, true);
        }
    }
}

void ZTViewController::btnAllDeleteClick() {
    if (ZavMessageCenterTableViewController* list = PrivateList()) list->SelectAllCell();
}

void ZTViewController::btnDeleteClick() {
    ZavMessageCenterTableViewController* list = PrivateList();
    if (!list) return;
    list->DeleteCell(false);
    list->setEditing(false, true);
    if (m_rightButton) m_rightButton->setSelected(false);
    if (m_footer) m_footer->setHidden(true);
    if (list->table() && size_t(selectedIndex()) < controllerFrames().size())
        list->table()->setFrame(
            ui::Rect(ui::Point(0, 0), controllerFrames()[size_t(selectedIndex())].size));
}

void ZTViewController::pushDetailViewContorller(const platform::Dictionary&) {}

}  // namespace messages
