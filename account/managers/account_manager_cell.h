// A row of the trade account managers: check mark of the active account,
// broker, account, host-type badge and the bind icon, over a swipeable cell
// whose right-hand buttons the manager sets. The row carries a copy of its
// record for the actions.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "trade_account_record.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/swipeable_cell.h"

namespace shell {
class ZavServiceLocator;
}

namespace account {

// How a listed account stands in the trade core.
enum class AccountRowState { kActive, kLoggedIn, kNotLoggedIn };

class ZavAccountManagerTableViewCell : public ui::SwipeableTableViewCell {
public:
    static constexpr double kCheckSize = 14;

    ZavAccountManagerTableViewCell(const std::string& reuseIdentifier, double width, double height,
                                   shell::ZavServiceLocator* locator);
    std::string className() const override { return "ZavAccountManagerTableViewCell"; }

    // Fills every part of the row from the record (nothing of the record
    // shown before stays): broker tag (the broker id when the catalogue
    // lacks it), account, badge, the copies, and the state's looks.
    void Fill(const ZavAccountInfoStruct& record, const std::string& brokerName,
              AccountRowState state, ui::Color text, ui::Color detail);

    ui::ImageView* currentOnLine() const { return m_currentOnLine.get(); }
    ui::Label* qsLabel() const { return m_qsLabel.get(); }
    ui::Label* idLabel() const { return m_idLabel.get(); }
    ui::Button* accountType() const { return m_accountType.get(); }
    ui::Button* bind() const { return m_bind.get(); }

    // The bind icon's action in place of the one it had (none: no action).
    void setBindAction(std::function<void(ui::Button&)> action);

    std::string accountTypeString, branchID, hostType, qsid, khh;

    // The greyed text of an account not logged in.
    static ui::Color NotLoggedInColor() { return ui::Color::FromBytes(184, 184, 184); }

private:
    static constexpr double kBadgeGap = 2;
    static constexpr double kTextGap = 8;

    // Widths by the texts shown, within the row's width.
    void LayoutTexts();
    // Sets the one-line label at x as wide as its text, at most room, and as
    // tall as its line; answers the frame.
    static ui::Rect FitLine(ui::Label& label, double x, double room);

    std::shared_ptr<ui::ImageView> m_currentOnLine;
    std::shared_ptr<ui::Label> m_qsLabel, m_idLabel;
    std::shared_ptr<ui::Button> m_accountType, m_bind;
    int m_bindTarget = -1;
};

}  // namespace account
