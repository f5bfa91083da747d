#include "time_setting_controller.h"

#include <string>

#include "frame_theme.h"
#include "setting_input_controller.h"
#include "sub_page_frame.h"
#include "ui/cell_accessory.h"
#include "ui/navigation_controller.h"

namespace settings {

const char* TimeSettingController::RowTitle(int row) {
    switch (row) {
        case 0:
            return "行情刷新间隔（秒）";
        case 1:
            return "交易锁屏间隔（分）";
        default:
            return "";
    }
}

TimeSettingController::TimeSettingController(core::ZAVCoreSDKDelegate& locator)
    : m_locator(locator), m_settings(locator.GetCustomSetting()) {}

TimeSettingController::~TimeSettingController() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    if (!m_settings) return;
    // Values read from the file may lie below what the screens can use.
    if (m_settings->nHQReflushTime < SettingInputController::kMinQuoteRefresh)
        m_settings->nHQReflushTime = SettingInputController::kMinQuoteRefresh;
    if (m_settings->nGGReflushTime < SettingInputController::kMinQuoteRefresh)
        m_settings->nGGReflushTime = SettingInputController::kMinQuoteRefresh;
    if (m_settings->nJYLockTime == 0) m_settings->nJYLockTime = SettingInputController::kMinLock;
    // The trade core reads the lock interval on each of its ticks: nothing
    // else needs telling. The file is written whole; a failed write keeps the
    // old file, and the user hears of it.
    if (!m_settings->flush())
        m_locator.ShowStatusBarNotification(shell::DisplayText("设置保存失败"));
}

void TimeSettingController::viewDidLoad() {
    DressSubPage(*this, m_locator, "时间设置");
    view()->setBackgroundColor(TableBackColour(m_locator));
    m_table = MakeSubPageTable(*view(), this, this);
    m_table->reloadData();
}

void TimeSettingController::viewWillAppear(bool) {
    // An input page may have changed a value.
    if (m_table) m_table->reloadData();
}

ui::ViewPtr TimeSettingController::viewForHeaderInSection(ui::TableView& table, int) {
    return GreyHeader(table, 20);
}

ui::TableViewCellPtr TimeSettingController::cellForRowAtIndexPath(ui::TableView& table,
                                                                  ui::IndexPath path) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("AboutCtrlCell");
    if (!cell) cell = ui::MakeView<ui::TableViewCell>("AboutCtrlCell");
    cell->setBackgroundColor(CellBackColour());
    cell->textLabel().setText(shell::DisplayText(RowTitle(path.row)));
    cell->textLabel().setTextColor(CellTextColour());
    cell->textLabel().setFont(ui::Font::SystemFont(15));
    uint64_t value = 0;
    if (m_settings) value = path.row == 0 ? m_settings->nHQReflushTime : m_settings->nJYLockTime;
    cell->detailTextLabel().setText(std::to_string(int32_t(value)));
    cell->detailTextLabel().setFont(ui::Font::SystemFont(15));
    cell->detailTextLabel().setTextColor(DetailTextColour(m_locator));
    ui::SetCellAccessory(*cell, ui::CellAccessoryType::kDisclosureIndicator);
    return cell;
}

void TimeSettingController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    ui::NavigationController* nav = navigationController();
    if (!nav) return;
    auto input = std::make_shared<SettingInputController>(m_locator, uint32_t(path.row));
    input->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(std::move(input), true);
}

}  // namespace settings
