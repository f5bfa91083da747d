// A row of the stock search's result list. A reused row keeps the views of
// its look (history title, clear-history row, security, the credit-sell
// title and entry) and only takes new texts, frames and colours: reloading
// the list after every key makes no views and measures no unchanged text.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view.h"

namespace quotes {

class SearchRowCell : public ui::TableViewCell {
public:
    enum class Look { kNone, kNote, kSecurity, kCreditTitle, kCreditEntry };

    using TableViewCell::TableViewCell;

    // Empties the content when the look changes; true when it did (the
    // row's views are to be made again).
    bool Become(Look look);
    Look look() const { return m_look; }

    // A label of the content by slot, made on first use: clear background,
    // the frame, text, font, colour and alignment given.
    ui::Label& LabelAt(int slot, const ui::Rect& frame, const std::string& text,
                       const ui::Font& font, ui::Color colour, ui::TextAlignment alignment);
    // An image view by slot (hidden without an image).
    ui::ImageView& ImageAt(int slot, const ui::Rect& frame, ui::ImagePtr image);
    // A plain view by slot.
    ui::View& ViewAt(int slot, const ui::Rect& frame);
    ui::Button& ButtonAt(int slot, const ui::Rect& frame);
    // Hides the view of a slot when there is one.
    void Hide(int slot);

    static constexpr int kSlots = 8;

private:
    template <class T>
    T& Slot(int slot, const ui::Rect& frame);

    Look m_look = Look::kNone;
    std::shared_ptr<ui::View> m_slots[kSlots];
};

}  // namespace quotes
