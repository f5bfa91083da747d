#include "search_row_cell.h"

namespace quotes {

bool SearchRowCell::Become(Look look) {
    if (look == m_look) return false;
    for (const auto& sub : std::vector<ui::ViewPtr>(contentView().subviews()))
        sub->removeFromSuperview();
    for (auto& slot : m_slots) slot.reset();
    m_look = look;
    return true;
}

template <class T>
T& SearchRowCell::Slot(int slot, const ui::Rect& frame) {
    auto& view = m_slots[slot];
    if (!view || !std::dynamic_pointer_cast<T>(view)) {
        if (view) view->removeFromSuperview();
        view = ui::MakeView<T>(frame);
        contentView().addSubview(view);
    }
    view->setFrame(frame);
    view->setHidden(false);
    return static_cast<T&>(*view);
}

ui::Label& SearchRowCell::LabelAt(int slot, const ui::Rect& frame, const std::string& text,
                                  const ui::Font& font, ui::Color colour,
                                  ui::TextAlignment alignment) {
    ui::Label& label = Slot<ui::Label>(slot, frame);
    label.setText(text);
    label.setFont(font);
    label.setTextColor(colour);
    label.setTextAlignment(alignment);
    label.setBackgroundColor(ui::Color::Clear());
    return label;
}

ui::ImageView& SearchRowCell::ImageAt(int slot, const ui::Rect& frame, ui::ImagePtr image) {
    ui::ImageView& view = Slot<ui::ImageView>(slot, frame);
    view.setHidden(image == nullptr);
    view.setImage(std::move(image));
    return view;
}

ui::View& SearchRowCell::ViewAt(int slot, const ui::Rect& frame) {
    return Slot<ui::View>(slot, frame);
}

ui::Button& SearchRowCell::ButtonAt(int slot, const ui::Rect& frame) {
    return Slot<ui::Button>(slot, frame);
}

void SearchRowCell::Hide(int slot) {
    if (m_slots[slot]) m_slots[slot]->setHidden(true);
}

}  // namespace quotes
