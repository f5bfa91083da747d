#include "vovururo_account_set_controller.h"

#include "frame_theme.h"
#include "screen_registry.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

VovUruroAccountSetController::VovUruroAccountSetController(core::ZAVCoreSDKDelegate* locator,
                                                           std::shared_ptr<EGetData> data)
    : m_SDKDelegate(locator), m_eGetData(std::move(data)) {}

void VovUruroAccountSetController::viewDidLoad() {
    ui::View* root = view();
    root->setBackgroundColor(ui::Color::White());

    auto title = std::make_shared<ui::Label>();
    title->setFrame(ui::Rect(0, 0, 100, 20));
    title->setBackgroundColor(ui::Color::Clear());
    title->setFont(ui::Font::Named("Effra", 18));
    // The bar's own text colour: the bar is light in the white skin.
    const ui::Color barText = shell::SchemeColor("TOPBAR", "TxtColor");
    title->setTextColor(barText);
    title->setTextAlignment(ui::TextAlignment::kCenter);
    title->setText(shell::DisplayText("多账号管理"));
    setTitle(title->text());
    navigationItem().titleView = title;

    auto back = std::make_shared<ui::Button>(ui::Rect(0, 0, 20, 20));
    back->setImage(ui::Image::Named("navbar_back"), ui::kControlStateNormal);
    back->setImage(ui::Image::Named("navbar_back_p"), ui::kControlStateSelected);
    back->setBackgroundColor(shell::SchemeColor("TOPBAR", "BackColor"));
    back->addTarget([this](ui::Button&) { buttonBack(); }, ui::kControlEventTouchUpInside);
    auto left = std::make_shared<ui::BarButtonItem>();
    left->customView = back;
    navigationItem().leftBarButtonItem = left;

    m_rbutton = std::make_shared<ui::Button>(ui::Rect(0, 0, 40, 40));
    m_rbutton->setBackgroundColor(ui::Color::Clear());
    m_rbutton->setTitle("编辑", ui::kControlStateNormal);
    m_rbutton->setTitle("编辑", ui::kControlStateHighlighted);
    m_rbutton->setTitleColor(barText, ui::kControlStateNormal);
    m_rbutton->setTitleFont(ui::Font::SystemFont(14));
    m_rbutton->addTarget([this](ui::Button&) { OnRButton(); }, ui::kControlEventTouchUpInside);
    auto right = std::make_shared<ui::BarButtonItem>();
    right->customView = m_rbutton;
    navigationItem().rightBarButtonItem = right;

    const ui::Rect frame = root->frame();
    m_MangerView = std::make_shared<MultizhManager>(frame, m_eGetData, m_SDKDelegate);
    m_MangerView->baddflag = true;
    m_MangerView->setAlpha(1);
    m_MangerEditView = std::make_shared<MultizhManagerEdit>(frame, m_eGetData, m_SDKDelegate);
    m_MangerEditView->setAlpha(0);
    m_MangerEditView->setUserInteractionEnabled(false);
    root->addSubview(m_MangerView);
    root->addSubview(m_MangerEditView);
}

void VovUruroAccountSetController::viewWillAppear(bool animated) {
    m_MangerView->onviewWillAppear(animated);
}

void VovUruroAccountSetController::buttonBack() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void VovUruroAccountSetController::OnRButton() {
    m_bEdit = !m_bEdit;
    const char* title = m_bEdit ? "完成" : "编辑";
    m_rbutton->setTitle(title, ui::kControlStateNormal);
    m_rbutton->setTitle(title, ui::kControlStateHighlighted);
    edit();
}

void VovUruroAccountSetController::edit() {
    // The edit list takes touches only while it shows.
    MultizhManager* normal = m_MangerView.get();
    MultizhManagerEdit* editing = m_MangerEditView.get();
    const bool on = m_bEdit;
    editing->setEditing(on);
    if (on)
        editing->onviewWillAppear(true);
    else
        normal->onviewWillAppear(true);
    editing->setUserInteractionEnabled(on);
    ui::View::animate(0.5, [normal, editing, on] {
        editing->setAlpha(on ? 1 : 0);
        normal->setAlpha(on ? 0 : 1);
    });
}

void RegisterMultiAccountScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                std::function<std::shared_ptr<EGetData>()> data) {
    core::ZAVCoreSDKDelegate* l = &locator;
    screens.Register(VovUruroAccountSetController::kClassName, [l,
                                                                data](const shell::ScreenRequest&) {
        auto screen = std::make_shared<VovUruroAccountSetController>(l, data ? data() : nullptr);
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    });
}

}  // namespace trade
