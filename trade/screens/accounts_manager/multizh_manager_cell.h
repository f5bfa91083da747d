// A row of the multi-account lists: kind, firm and account of a saved
// account, or the "add an account" row.
#pragma once

#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/table_view.h"

namespace trade {

class ZavMultizhManagerCell : public ui::TableViewCell {
public:
    explicit ZavMultizhManagerCell(const std::string& reuseIdentifier);

    // 0 an account row; any other value the add row.
    void setCellType(int type);
    void setJyType(const std::string& text) { m_JYTypeLabel->setText(text); }
    void setZjzhText(const std::string& text) { m_ZJZHlabel->setText(text); }
    void setLabelTextColor(ui::Color colour);
    void setButtonTag(int tag) { m_delButton->setTag(tag); }
    // The current account's check mark.
    void setChecked(bool checked) { m_check->setHidden(!checked); }

    ui::Label* addLabel() const { return m_addLabel.get(); }
    ui::Label* jyTypeLabel() const { return m_JYTypeLabel.get(); }
    ui::Label* qsNameLabel() const { return m_QSNamelabel.get(); }
    ui::Label* zjzhLabel() const { return m_ZJZHlabel.get(); }
    bool checked() const { return !m_check->isHidden(); }
    int buttonTag() const { return m_delButton->tag(); }

private:
    std::shared_ptr<ui::Label> m_addLabel, m_JYTypeLabel, m_QSNamelabel, m_ZJZHlabel, m_check;
    // Carries the row's tag; not shown.
    std::shared_ptr<ui::Button> m_delButton;
};

}  // namespace trade
