// The photo browser's top bar: a back control on the left and a select
// check box on the right over a dark translucent strip. The browser wires
// both buttons to its own actions and keeps the box's selected state.
#pragma once

#include <memory>

#include "ui/button.h"

namespace chat {

class LGImagePickerSelectView : public ui::View {
public:
    // For a screen of that width.
    explicit LGImagePickerSelectView(double screenWidth);
    std::string className() const override { return "LGImagePickerSelectView"; }

    ui::Button& backBtn() { return *m_back; }
    ui::Button& selectBtn() { return *m_select; }
    // The back action to the back button, the select action to the box.
    void addTarget(ui::Button::Action back, ui::Button::Action select, unsigned events);

private:
    std::shared_ptr<ui::Button> m_back, m_select;
};

}  // namespace chat
