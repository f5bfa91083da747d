#include "ui/keyboard_avoidance.h"

#include <algorithm>
#include <map>

#include "ui/scroll_view.h"
#include "ui/text_field.h"

namespace ui {

namespace {

std::map<int, KeyboardObserver>& Observers() {
    static std::map<int, KeyboardObserver> observers;
    return observers;
}
int g_nextObserver = 1;

}  // namespace

int AddKeyboardObserver(KeyboardObserver observer) {
    int id = g_nextObserver++;
    Observers().emplace(id, std::move(observer));
    return id;
}

void RemoveKeyboardObserver(int id) { Observers().erase(id); }

void PostKeyboardChange(const KeyboardChange& change) {
    // An observer may add or remove observers: tell those present now that
    // are still present when their turn comes.
    std::vector<int> ids;
    for (const auto& entry : Observers()) ids.push_back(entry.first);
    for (int id : ids) {
        auto it = Observers().find(id);
        if (it == Observers().end()) continue;
        KeyboardObserver observer = it->second;
        observer(change);
    }
}

KeyboardAvoidance::KeyboardAvoidance(std::shared_ptr<ScrollView> scroll)
    : m_scroll(std::move(scroll)) {
    m_observer = AddKeyboardObserver([this](const KeyboardChange& change) {
        auto scroll = m_scroll.lock();
        if (!scroll || scroll->rootView() != change.root) return;
        if (change.shown)
            KeyboardShown(change.frame);
        else
            KeyboardHidden();
    });
}

KeyboardAvoidance::~KeyboardAvoidance() { RemoveKeyboardObserver(m_observer); }

void KeyboardAvoidance::KeyboardShown(const Rect& frameInRoot) {
    auto scroll = m_scroll.lock();
    if (!scroll) return;
    if (!m_active) {
        m_savedInset = scroll->contentInset();
        m_savedOffset = scroll->contentOffset();
    }
    // How much of the scroll view the keyboard covers, from its foot.
    const Rect b = scroll->bounds();
    const Point keyboardTop = scroll->convertPointFromView({0, frameInRoot.MinY()}, nullptr);
    const double covered = std::clamp(b.MaxY() - keyboardTop.y, 0.0, b.height());
    EdgeInsets inset = m_savedInset;
    inset.bottom += covered;
    scroll->setContentInset(inset);
    m_active = true;

    TextField* field = TextField::FirstResponder();
    if (!field || !field->isDescendantOfView(scroll.get())) return;
    // The field in the content's coordinates, and the part of the content
    // left visible above the keyboard.
    const Rect f = field->convertRectToView(field->bounds(), scroll.get());
    const double visible = b.height() - covered;
    Point offset = scroll->contentOffset();
    if (f.MaxY() > offset.y + visible) offset.y = f.MaxY() - visible;
    if (f.MinY() < offset.y) offset.y = f.MinY();
    const Point min = scroll->MinimumOffset(), max = scroll->MaximumOffset();
    offset.y = std::clamp(offset.y, min.y, max.y);
    scroll->setContentOffset(offset);
}

void KeyboardAvoidance::KeyboardHidden() {
    auto scroll = m_scroll.lock();
    if (!scroll || !m_active) return;
    m_active = false;
    scroll->setContentInset(m_savedInset);
    const Point min = scroll->MinimumOffset(), max = scroll->MaximumOffset();
    scroll->setContentOffset(
        {std::clamp(m_savedOffset.x, min.x, max.x), std::clamp(m_savedOffset.y, min.y, max.y)});
}

}  // namespace ui
