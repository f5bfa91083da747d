#include "kb_custom_text_field.h"

#include <algorithm>
#include <cctype>

#include "runloop/run_loop.h"

namespace trade {

namespace {

ui::View* g_keyboardWindow = nullptr;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Checks the candidate character by character; the first failing one refuses
// it. Bytes of a multi-byte character are all above 0x7f and fail every
// kind, as the whole character does.
bool CheckKind(const std::string& candidate, size_t currentLength, int type, int dots) {
    int points = 0, minus = 0, decimals = 0;
    bool afterPoint = false;
    for (size_t i = 0; i < candidate.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(candidate[i]);
        switch (type) {
            case 1:
            case 5:
                if (!IsDigit(c)) return false;
                break;
            case 2:
                if (!IsLetter(c)) return false;
                break;
            case 3:
                if (!IsDigit(c) && !IsLetter(c)) return false;
                break;
            case 4:
                if (c == '.') {
                    if (dots == 0 || ++points > 1) return false;
                    afterPoint = true;
                } else if (!IsDigit(c)) {
                    return false;
                } else if (afterPoint && dots > 0 && ++decimals > dots) {
                    return false;
                }
                break;
            case 6:
                if (!IsDigit(c) && !IsLetter(c) && c != '.' && c != '@') return false;
                break;
            case 7:
                if (c == '.') {
                    if (++points > 3) return false;
                } else if (!IsDigit(c)) {
                    return false;
                }
                break;
            case 8:
                if (c != '*') return false;
                break;
            case 9:
                if (c == '.') {
                    if (++points > 1) return false;
                } else if (c == '-') {
                    if (++minus > 1) return false;
                } else if (!IsDigit(c)) {
                    return false;
                }
                break;
            case 10:
                if (i == 0 && !IsDigit(c)) return false;
                if (c == '.') {
                    if (currentLength != 1) return false;
                } else if (!IsDigit(c)) {
                    return false;
                }
                // A digit and a point: the candidate ends there.
                if (i == 1 && c == '.') return candidate.size() == 2;
                break;
            default:
                return true;
        }
    }
    return true;
}

}  // namespace

KBCustomTextField::KBCustomTextField() = default;

KBCustomTextField::KBCustomTextField(const ui::Rect& frame) : ui::TextField(frame) {}

KBCustomTextField::~KBCustomTextField() { platform::RunLoop::Main().CancelDelayed(this); }

bool KBCustomTextField::becomeFirstResponder() {
    const bool result = ui::TextField::becomeFirstResponder();
    if (kbDelegate)
        kbDelegate->keyboardShow(*this);
    else
        modifyKeyView("Return-Key", ".", ".", "String");
    return result;
}

bool KBCustomTextField::resignFirstResponder() {
    const bool result = ui::TextField::resignFirstResponder();
    if (kbDelegate)
        kbDelegate->keyboardHide(*this);
    else
        modifyKeyView("Return-Key", "", "", "None");
    return result;
}

bool KBCustomTextField::CheckEditContent(std::string_view add, int type, int dots) const {
    if (add.empty()) return true;
    const std::string candidate = text() + std::string(add);
    // The limit counts characters, as the field shows them.
    size_t characters = 0;
    for (unsigned char c : candidate)
        if ((c & 0xC0) != 0x80) ++characters;
    if (nlimitlen >= 0 && characters > size_t(nlimitlen)) return false;
    if (IsSqlCommand(candidate)) return false;
    if (type == 0) return true;
    return CheckKind(candidate, text().size(), type, dots);
}

bool KBCustomTextField::IsSqlCommand(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"select", "update", "delete", "insert"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

void KBCustomTextField::SetTextFocus() {
    platform::RunLoop::Main().PostDelayed(
        500, [this] { becomeFirstResponder(); }, this);
}

void KBCustomTextField::SetKeyboardWindow(ui::View* window) { g_keyboardWindow = window; }

ui::View* KBCustomTextField::findKeyView(std::string_view name) const {
    return g_keyboardWindow ? findKeyView(name, *g_keyboardWindow) : nullptr;
}

ui::View* KBCustomTextField::findKeyView(std::string_view name, ui::View& view) {
    for (const ui::ViewPtr& sub : view.subviews()) {
        if (sub->className() == kKeyViewClass) {
            if (name.empty() || sub->accessibilityText() == name) return sub.get();
            continue;
        }
        if (ui::View* found = findKeyView(name, *sub)) return found;
    }
    return nullptr;
}

ui::View* KBCustomTextField::modifyKeyView(std::string_view name, std::string_view,
                                           std::string_view, std::string_view) {
    ui::View* key = findKeyView(name);
    if (key) key->setNeedsDisplay();
    return key;
}

}  // namespace trade
