#include "zxg_sync_sheet.h"

#include "ui/alert_view.h"
#include "zav_util.h"

namespace shell {
namespace {

std::string Shown(const std::string& text) { return core::ZavUtil::F(text).value_or(text); }

}  // namespace

void ZxgSyncSheet::Show(ui::View& in) {
    // The sheet's texts are shown as they stand.
    m_sheet = ui::MakeView<ui::ActionSheet>(
        ZxgCloudSync::kSheetTitle, this, ZxgCloudSync::kCancel, "",
        std::vector<std::string>{ZxgCloudSync::kButtons[0], ZxgCloudSync::kButtons[1],
                                 ZxgCloudSync::kButtons[2]});
    m_sheet->setTag(ZxgCloudSync::kSheetTag);
    m_sheet->showInView(in);
}

void ZxgSyncSheet::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    m_sync->actionSheetClicked(sheet.tag(), index, sheet.buttonTitleAtIndex(index));
}

std::shared_ptr<ui::AlertView> ShowShellAlert(const std::string& title, const std::string& message,
                                              const std::string& button) {
    auto alert = ui::MakeView<ui::AlertView>(Shown(title), Shown(message), nullptr, Shown(button));
    alert->show();
    return alert;
}

}  // namespace shell
