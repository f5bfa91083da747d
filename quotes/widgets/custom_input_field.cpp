#include "custom_input_field.h"

#include "ui/utf8_steps.h"

namespace quotes {

PhysicalKeyHandler* CustomInputField::Handler() const {
    return dynamic_cast<PhysicalKeyHandler*>(inputView());
}

bool CustomInputField::keyDown(const ui::KeyEvent& key) {
    if (PhysicalKeyHandler* handler = Handler(); handler && handler->HandlePhysicalKey(key))
        return true;
    return TextField::keyDown(key);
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
