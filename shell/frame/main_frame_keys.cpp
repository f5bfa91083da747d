// The main frame at a desk: a digit or letter typed on a quote screen (a
// quote tab's own page, or a quote screen pushed over it), which nothing on
// the screen took, opens the stock search with that key, as the first key
// of the search's own keyboard would; Escape closes the account drawer.
#include <cctype>

#include "main_frame.h"
#include "ui/responder.h"
#include "zav_vc_protocol.h"

namespace shell {

namespace {

bool IsSearchKey(const ui::KeyEvent& key) {
    return key.code == ui::KeyCode::kCharacter && key.modifiers == ui::kModifierNone &&
           key.text.size() == 1 && std::isalnum(static_cast<unsigned char>(key.text[0])) != 0;
}

// The first view of a tree that can take the focus and does.
ui::Responder* FocusFirst(ui::View& view) {
    if (view.isHidden() || !view.isUserInteractionEnabled() || view.alpha() <= 0) return nullptr;
    if (auto* r = dynamic_cast<ui::Responder*>(&view);
        r != nullptr && r->canBecomeFocused() && r->becomeFirstResponder())
        return r;
    for (const ui::ViewPtr& sub : view.subviews())
        if (ui::Responder* r = FocusFirst(*sub)) return r;
    return nullptr;
}

// The field of the search that takes the keys: the one being edited, or
// the first the search can focus (its text kept, the key added at its end).
ui::Responder* SearchField(ui::View& search) {
    if (ui::Responder* focused = ui::Responder::Current()) {
        for (ui::View* v = &focused->responderView(); v != nullptr; v = v->superview())
            if (v == &search) return focused;
    }
    search.layoutIfNeeded();
    return FocusFirst(search);
}

}  // namespace

bool MainFrame::OnQuoteTab() const {
    if (!m_tabHost || !m_options.services.layout) return false;
    const int selected = m_tabHost->selectedTabIndex();
    const auto& items = m_options.services.layout->frameItems;
    for (size_t i = 0; i < items.size(); ++i) {
        if (TabOfItem(i) != selected || !items[i]) continue;
        // The trade tab, the settings tab and a custom item's own page are
        // no quote screens.
        return items[i]->itemID != "Trade" && items[i]->templateName != "ViewLayout" &&
               items[i]->templateName != "Custom";
    }
    return false;
}

bool MainFrame::QuoteScreenInFront() const {
    std::shared_ptr<ui::NavigationController> nav = GetCurTabController();
    if (!nav || nav->viewControllers().empty() || presentedViewController() != nullptr ||
        nav->presentedViewController() != nullptr)
        return false;
    ui::ViewController* top = nav->topViewController();
    if (top == nullptr || top->presentedViewController() != nullptr) return false;
    return top == nav->viewControllers().front().get() ||
           dynamic_cast<QuoteScreen*>(top) != nullptr;
}

bool MainFrame::keyCommand(const ui::KeyEvent& key) {
    // Escape closes the account drawer, as a tap beside it does.
    if (key.code == ui::KeyCode::kEscape && key.modifiers == ui::kModifierNone && m_drawerOpen) {
        btnFakeClick();
        return true;
    }
    if (!IsSearchKey(key) || m_drawerOpen || m_bShowPopupView) return false;
    if (!m_bShowSearchVC) {
        if (!OnQuoteTab() || !QuoteScreenInFront()) return false;
        PopSearchController();
    }
    if (!m_bShowSearchVC || !m_navsearchvc) return false;
    ui::Responder* field = SearchField(*m_navsearchvc->view());
    return field != nullptr && field->keyDown(key);
}

}  // namespace shell
