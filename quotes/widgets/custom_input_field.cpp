#include "custom_input_field.h"

#include <algorithm>

#include "ui/utf8_steps.h"

namespace quotes {

PhysicalKeyHandler* CustomInputField::Handler() const {
    return dynamic_cast<PhysicalKeyHandler*>(inputView());
}

bool CustomInputField::keyDown(const ui::KeyEvent& key) {
    if (passesGestureKeys && ui::IsGestureKey(key)) return false;
    return TextField::keyDown(key);
}

bool CustomInputField::AcceptsChange(size_t location, size_t length,
                                     const std::string& text) const {
    if (nlimitlen < 0) return true;
    std::string after = this->text();
    if (location > after.size()) return false;
    after.replace(location, std::min(length, after.size() - location), text);
    size_t characters = 0;
    for (size_t i = 0; i < after.size(); i = ui::utf8::NextCharacter(after, i)) ++characters;
    return characters <= size_t(nlimitlen);
}

bool CustomInputField::acceptsInputMethod() const {
    return Handler() == nullptr && TextField::acceptsInputMethod();
}

void CustomInputField::commitText(const std::string& text) {
    PhysicalKeyHandler* handler = Handler();
    if (!handler) {
        TextField::commitText(text);
        return;
    }
    for (size_t i = 0; i < text.size();) {
        const size_t next = ui::utf8::NextCharacter(text, i);
        ui::KeyEvent key;
        key.code = ui::KeyCode::kCharacter;
        key.text = text.substr(i, next - i);
        handler->HandlePhysicalKey(key);
        i = next;
    }
}

}  // namespace quotes
