#include "ui/edit_menu.h"

#include <algorithm>

#include "ui/draw_context.h"

namespace ui {

namespace {
Color StripColor() { return Color::FromWhite(0.1, 0.9); }
}  // namespace

std::shared_ptr<EditMenu> EditMenu::Show(View& host, const Rect& target, std::vector<Item> items) {
    std::shared_ptr<EditMenu> menu(new EditMenu());
    const Rect bounds = host.bounds();
    menu->setFrame(bounds);
    menu->setBackgroundColor(Color::Clear());

    const double width = kItemWidth * double(items.size());
    double x = target.MidX() - width / 2;
    x = std::clamp(x, bounds.MinX(), std::max(bounds.MinX(), bounds.MaxX() - width));
    menu->m_pointsDown = target.MinY() - kArrow - kItemHeight >= bounds.MinY();
    const double y =
        menu->m_pointsDown ? target.MinY() - kArrow - kItemHeight : target.MaxY() + kArrow;
    menu->m_strip = Rect(x, y, width, kItemHeight);
    menu->m_arrowX = std::clamp(target.MidX(), x + kArrow, x + width - kArrow);

    std::weak_ptr<EditMenu> weak = menu;
    for (size_t i = 0; i < items.size(); ++i) {
        auto button = std::make_shared<Button>();
        button->setFrame(Rect(x + kItemWidth * double(i), y, kItemWidth, kItemHeight));
        button->setTitle(items[i].title, kControlStateNormal);
        button->setTitleColor(Color::White(), kControlStateNormal);
        button->setTitleFont(Font::SystemFont(14));
        button->addTarget(
            [weak, action = std::move(items[i].action)](Button&) {
                // Closed first: the command may remove the content under it.
                if (auto self = weak.lock()) self->Dismiss();
                if (action) action();
            },
            kControlEventTouchUpInside);
        menu->m_buttons.push_back(button);
        menu->addSubview(button);
    }
    host.addSubview(menu);
    return menu;
}

void EditMenu::Dismiss() { removeFromSuperview(); }

void EditMenu::touchesEnded(const TouchSet&, const Event&) { Dismiss(); }

void EditMenu::drawRect(const Rect&) {
    DrawContext* ctx = CurrentContext();
    if (!ctx) return;
    ctx->SetFillColor(StripColor());
    ctx->FillRect(m_strip);
    ctx->BeginPath();
    if (m_pointsDown) {
        ctx->MoveToPoint(m_arrowX - kArrow, m_strip.MaxY());
        ctx->AddLineToPoint(m_arrowX + kArrow, m_strip.MaxY());
        ctx->AddLineToPoint(m_arrowX, m_strip.MaxY() + kArrow);
    } else {
        ctx->MoveToPoint(m_arrowX - kArrow, m_strip.MinY());
        ctx->AddLineToPoint(m_arrowX + kArrow, m_strip.MinY());
        ctx->AddLineToPoint(m_arrowX, m_strip.MinY() - kArrow);
    }
    ctx->ClosePath();
    ctx->FillPath();
}

}  // namespace ui
