#include "multizh_manager_cell.h"

#include <cmath>

#include "device/main_screen.h"
#include "frame_theme.h"

namespace trade {

ZavMultizhManagerCell::ZavMultizhManagerCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(reuseIdentifier) {
    const double width = std::floor(platform::GetMainScreen().width);
    const double quarter = std::floor(width / 4);
    auto make = [this](double x, double w, double font, ui::TextAlignment align) {
        auto label = std::make_shared<ui::Label>();
        label->setFrame(ui::Rect(x, 8, w, 28));
        label->setBackgroundColor(ui::Color::Clear());
        label->setTextColor(ui::Color::Black());
        label->setFont(ui::Font::Named("Effra", font));
        label->setTextAlignment(align);
        contentView().addSubview(label);
        return label;
    };
    m_addLabel = make(15, platform::GetMainScreen().width - 30, 15, ui::TextAlignment::kCenter);
    m_addLabel->setText(shell::DisplayText("+添加新账号"));
    m_addLabel->setHidden(true);
    m_JYTypeLabel = make(20, quarter, 14, ui::TextAlignment::kLeft);
    m_QSNamelabel = make(quarter + 20, quarter, 14, ui::TextAlignment::kLeft);
    m_QSNamelabel->setText("Morvane");
    m_ZJZHlabel = make(quarter + 20 + quarter, quarter + 20, 14, ui::TextAlignment::kLeft);
    m_check = make(width - 36, 24, 18, ui::TextAlignment::kCenter);
    m_check->setText("✓");
    m_check->setTextColor(ui::Color::FromBytes(0, 122, 255));
    m_check->setHidden(true);
    m_delButton = std::make_shared<ui::Button>();
}

void ZavMultizhManagerCell::setCellType(int type) {
    const bool add = type != 0;
    m_addLabel->setHidden(!add);
    m_JYTypeLabel->setHidden(add);
    m_QSNamelabel->setHidden(add);
    m_ZJZHlabel->setHidden(add);
}

void ZavMultizhManagerCell::setLabelTextColor(ui::Color colour) {
    m_JYTypeLabel->setTextColor(colour);
    m_QSNamelabel->setTextColor(colour);
    m_ZJZHlabel->setTextColor(colour);
}

}  // namespace trade
