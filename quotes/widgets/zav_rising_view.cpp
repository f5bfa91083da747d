#include "zav_rising_view.h"

#include <cmath>

#include "ui/image_view.h"
#include "ui/label.h"

namespace quotes {
namespace {

const ui::Color kZavRisingViewButtonGrey = ui::Color::FromBytes(249, 249, 249);
constexpr int kZavRisingViewRowGap = 5;
// The drop-down menu of the panel is coloured as the trade screens show it.
const MenuColors kMenuColors{ui::Color::FromBytes(31, 87, 142), ui::Color::FromBytes(19, 71, 122),
                             ui::Color::White()};

std::shared_ptr<ZavRisingView> Make(std::string sure, std::string quit) {
    auto panel = ui::MakeView<ZavRisingView>();
    panel->sureMessage = std::move(sure);
    panel->quitmessage = std::move(quit);
    return panel;
}

}  // namespace

std::shared_ptr<ZavRisingView> ZavRisingView::WithTips(std::string sure, std::string quit,
                                                       std::vector<ListItemPtr> tips) {
    auto panel = Make(std::move(sure), std::move(quit));
    panel->detailTips = std::move(tips);
    panel->Setup();
    return panel;
}

std::shared_ptr<ZavRisingView> ZavRisingView::WithMessage(std::string sure, std::string quit,
                                                          std::string message, ui::ImagePtr icon) {
    auto panel = Make(std::move(sure), std::move(quit));
    panel->MainMessage = std::move(message);
    panel->centerImage = std::move(icon);
    panel->Setup();
    return panel;
}

std::shared_ptr<ZavRisingView> ZavRisingView::WithButtons(std::string sure, std::string quit) {
    auto panel = Make(std::move(sure), std::move(quit));
    panel->Setup();
    return panel;
}

void ZavRisingView::Setup() {
    suit();
    setFrame(alertFrameWithinScreen());
}

void ZavRisingView::suit() {
    const double f = PopupScaleFactor();
    itemFont = 12 * f;
    margin = 10 * f;
    itemHeight = 23 * f;
    buttonHeight = 44 * f;
    hookHeight = 39 * f;
    sureFont = 18 * f;
    ViewHeight = 180 * f;
}

ui::Rect ZavRisingView::alertFrameWithinScreen() {
    const ui::Size screen = MainScreenSize();
    if (detailTips && !detailTips->empty()) {
        const double lines = std::ceil(double(detailTips->size()) / 2);
        ViewHeight1 = buttonHeight + itemHeight * lines + 4 * margin;
        return {0, screen.height, screen.width, ViewHeight1};
    }
    if (!detailTips && !MainMessage.empty()) return {0, screen.height, screen.width, ViewHeight};
    return {};
}

void ZavRisingView::layoutSubviews() {
    if (m_built || bounds().IsEmpty()) return;
    m_built = true;
    const double W = bounds().width(), H = bounds().height();
    setBackgroundColor(bgColor.value_or(ui::Color::White()));
    std::weak_ptr<View> weak = weak_from_this();
    auto make = [&](const std::string& title, ui::Color titleColour, int tag, const ui::Rect& r) {
        auto button = ui::MakeView<ui::Button>(r);
        button->setTitle(title, ui::kControlStateNormal);
        button->setTitleColor(titleColour, ui::kControlStateNormal);
        button->setTitleFont(ui::Font::BoldSystemFont(sureFont));
        button->setBackgroundImage(ImageWithColor(subbgColor.value_or(kZavRisingViewButtonGrey)),
                                   ui::kControlStateNormal);
        button->setBackgroundImage(ImageWithColor(ClickColor.value_or(kZavRisingViewButtonGrey)),
                                   ui::kControlStateHighlighted);
        button->setTag(tag);
        button->addTarget(
            [weak](ui::Button& pressed) {
                if (auto self = weak.lock())
                    static_cast<ZavRisingView&>(*self).BtnClick(pressed.tag());
            },
            ui::kControlEventTouchUpInside);
        addSubview(button);
        return button.get();
    };
    if (sureMessage.empty() || quitmessage.empty()) {
        sureBtn = make(sureMessage.empty() ? quitmessage : sureMessage,
                       SureColor.value_or(ui::Color::Black()), kQuitTag,
                       {0, H - buttonHeight, W, buttonHeight});
        sureBtn->setClipsToBounds(true);
    } else {
        quitBtn = make(quitmessage, QuitColor.value_or(ui::Color::Black()), kQuitTag,
                       {0, H - buttonHeight, W / 2, buttonHeight});
        sureBtn = make(sureMessage, SureColor.value_or(ui::Color::Black()), kSureTag,
                       {W / 2, H - buttonHeight, W / 2, buttonHeight});
    }
    initContenView(W);
    auto line = ui::MakeView<ui::View>(ui::Rect{0, H - buttonHeight - 0.5, W, 0.5});
    line->setBackgroundColor(lineColor.value_or(ui::Color::FromBytes(245, 245, 245)));
    addSubview(line);
}

void ZavRisingView::initContenView(double W) {
    const double SW = MainScreenSize().width;
    const ui::Font font = ui::Font::SystemFont(itemFont);
    if (!detailTips) {
        const double top = (ViewHeight - buttonHeight - hookHeight - margin - itemHeight) / 2;
        auto icon = ui::MakeView<ui::ImageView>(centerImage);
        icon->setFrame({(SW - hookHeight) / 2, top, hookHeight, hookHeight});
        addSubview(icon);
        auto label =
            ui::MakeView<ui::Label>(ui::Rect{0, top + hookHeight + margin, SW, 3 * itemHeight});
        label->setText(MainMessage);
        label->setFont(font);
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setTextColor(textColor.value_or(ui::Color::Black()));
        label->setNumberOfLines(0);
        addSubview(label);
        return;
    }
    (void)W;
    for (size_t k = 0; k < detailTips->size(); ++k) {
        const ListItemPtr& item = (*detailTips)[k];
        if (!item) continue;
        const double c = double(k % 2), r = double(k / 2);
        const ui::Rect frame{2 * margin + c * (SW - 2 * margin) / 2, 2 * margin + r * itemHeight,
                             SW, itemHeight};
        auto label = ui::MakeView<RowLabel>(frame);
        label->setRowText(MakeRowText(*item, kZavRisingViewRowGap, font));
        if (!item->isdrag) {
            label->setNumberOfLines(0);
            label->setLineBreakMode(ui::LineBreakMode::kWordWrap);
            addSubview(label);
            continue;
        }
        dragItem = item;
        auto button = ui::MakeView<ui::Button>(frame);
        label->setFrame({0, 0, frame.width(), frame.height()});
        label->setUserInteractionEnabled(false);
        button->addSubview(label);
        std::weak_ptr<View> weakPanel = weak_from_this();
        std::weak_ptr<View> weakLabel = label;
        button->addTarget(
            [weakPanel, weakLabel, font](ui::Button& pressed) {
                auto panel = std::static_pointer_cast<ZavRisingView>(weakPanel.lock());
                if (!panel || !panel->dragItem) return;
                ListItemPtr chosenItem = panel->dragItem;
                OpenChoices(
                    pressed, chosenItem, kMenuColors,
                    [weakPanel, weakLabel, chosenItem, font](const std::string& choice) {
                        if (auto l = std::static_pointer_cast<RowLabel>(weakLabel.lock()))
                            l->setRowText(MakeRowText(*chosenItem, kZavRisingViewRowGap, font));
                        auto p = std::static_pointer_cast<ZavRisingView>(weakPanel.lock());
                        if (p && p->delegate && p->delegate->respondsToDragSelect())
                            p->delegate->dragSelect(*p, choice);
                    });
            },
            ui::kControlEventTouchUpInside);
        addSubview(button);
    }
}

void ZavRisingView::BtnClick(int tag) {
    ZavRisingHide();
    if (delegate && delegate->respondsToClickedIndex())
        delegate->clickedButtonAtIndex(*this, tag == kQuitTag ? 0 : 1);
}

void ZavRisingView::ZavRisingShow() {
    ui::View* window = KeyWindowRoot();
    if (!window) return;
    const ui::Size screen = MainScreenSize();
    window->addSubview(shared_from_this());
    for (const ui::ViewPtr& view : window->subviews())
        view->setUserInteractionEnabled(view->className() == "ZavRisingView");
    std::weak_ptr<View> weak = weak_from_this();
    m_backdrop = ui::MakeView<TapCatcher>("RisingBackdrop", [weak] {
        auto self = std::static_pointer_cast<ZavRisingView>(weak.lock());
        if (!self || self->m_hiding) return;
        self->ZavRisingHide();
        if (self->closedUnanswered) self->closedUnanswered();
    });
    m_backdrop->setFrame({0, 0, screen.width, screen.height});
    m_backdrop->setBackgroundColor(ui::Color::FromWhite(0.1, 0.5));
    m_backdrop->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                    ui::kAutoresizingFlexibleHeight);
    window->insertSubviewBelow(m_backdrop, this);
    m_hiding = false;
    const double h = RisenHeight();
    View::animate(kSlideDuration, [this, screen, h] {
        setFrame({0, screen.height - h, screen.width, h});
    });
}

void ZavRisingView::ZavRisingHide() {
    if (m_hiding || !superview()) return;
    m_hiding = true;
    const ui::Size screen = MainScreenSize();
    const double h = RisenHeight();
    auto self = std::static_pointer_cast<ZavRisingView>(shared_from_this());
    View::animate(
        kSlideDuration,
        [self, screen, h] {
            self->setFrame({0, screen.height, screen.width, h});
        },
        [self](bool) {
            if (ui::View* parent = self->superview())
                for (const ui::ViewPtr& view : parent->subviews())
                    view->setUserInteractionEnabled(true);
            if (self->m_backdrop) self->m_backdrop->removeFromSuperview();
            self->m_backdrop.reset();
            self->removeFromSuperview();
            self->m_hiding = false;
        });
}

bool ZavRisingView::keyCommand(const ui::KeyEvent& key) {
    if (key.code != ui::KeyCode::kReturn || m_hiding || !superview()) return false;
    return ui::PressButton(sureBtn);
}

}  // namespace quotes
