#include "ui/responder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ui/view.h"

namespace ui {

namespace {

Responder* g_current = nullptr;

void CollectFocusable(View& view, std::vector<Responder*>& out) {
    if (view.isHidden() || !view.isUserInteractionEnabled() || view.alpha() <= 0) return;
    if (auto* r = dynamic_cast<Responder*>(&view); r && r->canBecomeFocused()) out.push_back(r);
    for (const auto& child : view.subviews()) CollectFocusable(*child, out);
}

}  // namespace

Responder::~Responder() {
    if (g_current == this) g_current = nullptr;
}

Responder* Responder::Current() { return g_current; }

bool Responder::isFirstResponder() const { return g_current == this; }

bool Responder::TakeFocus() {
    if (g_current == this) return true;
    if (g_current && !g_current->resignFirstResponder()) return false;
    g_current = this;
    return true;
}

void Responder::ReleaseFocus() {
    if (g_current == this) g_current = nullptr;
}

bool IsReachable(const View& view) {
    for (const View* v = &view; v; v = v->superview())
        if (v->isHidden() || !v->isUserInteractionEnabled() || v->alpha() <= 0) return false;
    return true;
}

bool MoveFocus(View& root, bool backward) {
    std::vector<Responder*> order;
    CollectFocusable(root, order);
    if (order.empty()) return false;
    // Tab goes in reading order, top to bottom and then left to right, as
    // the user sees the views: the tree's order can differ (a table adds
    // its rows' cells in the order it makes them). Views with the same top,
    // to the point, go left to right.
    std::vector<std::pair<Point, Responder*>> placed;
    placed.reserve(order.size());
    for (Responder* r : order) {
        const Rect at = r->responderView().convertRectToView(r->responderView().bounds(), nullptr);
        placed.push_back({Point{at.x(), std::round(at.y())}, r});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
    });
    for (size_t i = 0; i < placed.size(); ++i) order[i] = placed[i].second;
    const int n = int(order.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (order[size_t(i)] == g_current) at = i;
    const int step = backward ? -1 : 1;
    int next = at < 0 ? (backward ? n - 1 : 0) : (at + step + n) % n;
    // A view that refuses the focus (its delegate says no) is passed over.
    for (int tried = 0; tried < n; ++tried, next = (next + step + n) % n) {
        Responder* r = order[size_t(next)];
        if (r == g_current) return true;
        if (r->becomeFirstResponder()) {
            r->focusedByTab();
            return true;
        }
    }
    return false;
}

}  // namespace ui
