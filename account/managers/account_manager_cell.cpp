#include "account_manager_cell.h"

#include <algorithm>
#include <cmath>

#include "frame_theme.h"
#include "zav_service_locator.h"

namespace account {

ZavAccountManagerTableViewCell::ZavAccountManagerTableViewCell(const std::string& reuseIdentifier,
                                                               double width, double height,
                                                               shell::ZavServiceLocator* locator)
    : ui::SwipeableTableViewCell(reuseIdentifier) {
    setFrame(ui::Rect(0, 0, width, height));
    const double m = height / 2;
    const double lh = height > 44 ? 20 : m;
    ui::View& content = contentView();

    m_currentOnLine = std::make_shared<ui::ImageView>(
        locator ? locator->GetZavSkinImg2("ZavController_Resource", "currentCheck") : nullptr);
    m_currentOnLine->setFrame(ui::Rect(20, m - 7, kCheckSize, kCheckSize));
    m_currentOnLine->setHidden(true);
    content.addSubview(m_currentOnLine);

    const double x = 20 + kCheckSize + 15;
    m_qsLabel = std::make_shared<ui::Label>();
    m_qsLabel->setFrame(ui::Rect(x, m - lh, 100, lh));
    m_qsLabel->setFont(ui::Font::SystemFont(18));
    m_qsLabel->setTextAlignment(ui::TextAlignment::kLeft);
    content.addSubview(m_qsLabel);

    m_idLabel = std::make_shared<ui::Label>();
    m_idLabel->setFrame(ui::Rect(x, m, 150, lh));
    m_idLabel->setFont(ui::Font::SystemFont(14));
    m_idLabel->setTextAlignment(ui::TextAlignment::kLeft);
    content.addSubview(m_idLabel);

    const ui::Color badge = ui::Color::FromBytes(133, 133, 133);
    m_accountType = std::make_shared<ui::Button>();
    m_accountType->setFrame(ui::Rect(x + 100 + kBadgeGap, m - lh, 30, m - 6));
    m_accountType->setTitleFont(ui::Font::SystemFont(12));
    m_accountType->setTitleColor(badge, ui::kControlStateNormal);
    m_accountType->setBorderWidth(0.5);
    m_accountType->setBorderColor(badge);
    m_accountType->setCornerRadius(5);
    content.addSubview(m_accountType);

    m_bind = std::make_shared<ui::Button>();
    m_bind->setFrame(ui::Rect(width - 20 - 25, m - 12.5, 25, 25));
    content.addSubview(m_bind);
}

void ZavAccountManagerTableViewCell::setBindAction(std::function<void(ui::Button&)> action) {
    if (m_bindTarget >= 0) m_bind->removeTarget(m_bindTarget);
    m_bindTarget = -1;
    if (action) m_bindTarget = m_bind->addTarget(std::move(action), ui::kControlEventTouchUpInside);
}

void ZavAccountManagerTableViewCell::Fill(const ZavAccountInfoStruct& record,
                                          const std::string& brokerName, AccountRowState state,
                                          ui::Color text, ui::Color detail) {
    m_qsLabel->setText(shell::DisplayText(brokerName));
    m_idLabel->setText(record.account);
    accountTypeString = record.accountType;
    branchID = record.branchID;
    hostType = record.hostType;
    qsid = record.qsid;
    khh = record.khh;
    m_accountType->setTitle(shell::DisplayText(HostTypeBadge(LeadingInt(record.hostType))),
                            ui::kControlStateNormal);
    const bool loggedIn = state != AccountRowState::kNotLoggedIn;
    m_qsLabel->setTextColor(loggedIn ? text : NotLoggedInColor());
    m_idLabel->setTextColor(loggedIn ? detail : NotLoggedInColor());
    m_currentOnLine->setHidden(state != AccountRowState::kActive);
    LayoutTexts();
}

void ZavAccountManagerTableViewCell::LayoutTexts() {
    // The broker's name takes the width its text needs and the badge stands
    // right after it; both and the account end before the bind icon, where
    // a text too long for the row ends in an ellipsis. Each label is as tall
    // as its line (descenders included), around the same middle.
    const double x = m_qsLabel->frame().x();
    const double right = m_bind->frame().x() - kTextGap;
    const ui::Rect badge = m_accountType->frame();
    const double room = std::max(0.0, right - x - kBadgeGap - badge.width());
    const ui::Rect qs = FitLine(*m_qsLabel, x, room);
    m_accountType->setFrame(
        ui::Rect(qs.MaxX() + kBadgeGap, badge.y(), badge.width(), badge.height()));
    FitLine(*m_idLabel, x, std::max(0.0, right - x));
}

ui::Rect ZavAccountManagerTableViewCell::FitLine(ui::Label& label, double x, double room) {
    const ui::Rect old = label.frame();
    const ui::Size line = label.sizeThatFits({room, old.height()});
    const double height = std::max(old.height(), std::ceil(line.height));
    const ui::Rect frame(x, old.MidY() - height / 2, std::min(std::ceil(line.width), room), height);
    label.setFrame(frame);
    return frame;
}

}  // namespace account
