// The screens' side of the frame's cloud sync and social services: the
// sync choice sheet over a view, which hands the tapped button to the sync,
// and the alerts those services show, their texts converted for display.
#pragma once

#include <memory>
#include <string>

#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "zxg_cloud_sync.h"

namespace shell {

class ZxgSyncSheet : public ui::ActionSheetDelegate {
public:
    explicit ZxgSyncSheet(std::shared_ptr<ZxgCloudSync> sync) : m_sync(std::move(sync)) {}

    // Shows the sheet over the view's screen; the sheet is held while shown.
    void Show(ui::View& in);
    ui::ActionSheet* sheet() const { return m_sheet.get(); }

    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int) override { m_sheet.reset(); }

private:
    std::shared_ptr<ZxgCloudSync> m_sync;
    std::shared_ptr<ui::ActionSheet> m_sheet;
};

// An alert with one button; title, message and button pass through the
// traditional-Chinese display conversion.
std::shared_ptr<ui::AlertView> ShowShellAlert(const std::string& title, const std::string& message,
                                              const std::string& button);

}  // namespace shell
