#include "zav_alert_view.h"

#include <algorithm>
#include <cmath>

#include "runloop/run_loop.h"
#include "ui/image_view.h"
#include "ui/text.h"

namespace quotes {
namespace {

const ui::Color kButtonGrey = ui::Color::FromBytes(249, 249, 249);
const ui::Color kSureBlue = ui::Color::FromBytes(0, 122, 255);
const ui::Color kAlertSeparator = ui::Color::FromBytes(245, 245, 245);
constexpr int kRowGap = 7;

std::shared_ptr<ZavAlertView> Make(std::string title, std::string sure, std::string quit) {
    auto card = ui::MakeView<ZavAlertView>();
    card->TitleMessage = std::move(title);
    card->sureMessage = std::move(sure);
    card->quitmessage = std::move(quit);
    return card;
}

void PlainButton(ui::Button& button, const std::string& title, ui::Color titleColour,
                 ui::Color background, double fontSize) {
    button.setTitle(title, ui::kControlStateNormal);
    button.setTitleColor(titleColour, ui::kControlStateNormal);
    button.setBackgroundImage(ImageWithColor(background), ui::kControlStateNormal);
    button.setClipsToBounds(true);
    button.setTitleFont(ui::Font::SystemFont(fontSize));
}

}  // namespace

std::shared_ptr<ZavAlertView> ZavAlertView::WithTips(std::string title, std::string sure,
                                                     std::string quit,
                                                     std::vector<ListItemPtr> tips) {
    auto card = Make(std::move(title), std::move(sure), std::move(quit));
    card->detailTips = std::move(tips);
    card->Setup();
    return card;
}

std::shared_ptr<ZavAlertView> ZavAlertView::WithMessage(std::string title, std::string sure,
                                                        std::string quit, std::string message) {
    auto card = Make(std::move(title), std::move(sure), std::move(quit));
    card->detailmeassage = std::move(message);
    card->Setup();
    return card;
}

std::shared_ptr<ZavAlertView> ZavAlertView::WithImage(std::string title, std::string sure,
                                                      std::string quit, ui::ImagePtr image) {
    auto card = Make(std::move(title), std::move(sure), std::move(quit));
    card->detailImage = std::move(image);
    card->Setup();
    return card;
}

std::shared_ptr<ZavAlertView> ZavAlertView::WithButtons(std::string title, std::string sure,
                                                        std::string quit) {
    auto card = Make(std::move(title), std::move(sure), std::move(quit));
    card->Setup();
    return card;
}

std::shared_ptr<ZavAlertView> ZavAlertView::WithSingle(std::string title, std::string single,
                                                       std::string message) {
    auto card = Make(std::move(title), {}, {});
    card->singleMessage = std::move(single);
    card->detailmeassage = std::move(message);
    card->Setup();
    return card;
}

// The metrics and the frame must be known before the card is shown: they
// come from the body, so the body is stored first.
void ZavAlertView::Setup() {
    suit();
    setFrame(alertFrameWithinScreen());
    setBackgroundColor(bgColor.value_or(ui::Color::White()));
    setCornerRadius(4);
    setClipsToBounds(true);
}

void ZavAlertView::suit() {
    const double f = PopupScaleFactor();
    itemFont = 14 * f;
    margin = 20 * f;
    Smargin = 20 * f;
    itemHeight = 30 * f;
    buttonheight = 49 * f;
    titleheight = 44 * f;
    sureFont = 18 * f;
}

ui::Rect ZavAlertView::alertFrameWithinScreen() {
    const ui::Size screen = MainScreenSize();
    const double SW = screen.width, SH = screen.height;
    if (Alertsize.height != 0)
        return {screenCenterX() - Alertsize.width / 2, screenCenterY() - Alertsize.height / 2,
                Alertsize.width, Alertsize.height};
    if (!detailTips.empty()) {
        const double n = double(detailTips.size());
        bool tallSeen = false;
        for (const ListItemPtr& item : detailTips) {
            if (!item || !item->isheight) continue;
            tallSeen = true;
            Iheight = ui::MeasureText(item->contents, ui::Font::SystemFont(itemFont),
                                      SW - 2 * Smargin, ui::LineBreakMode::kWordWrap)
                          .height;
            Iheight = std::min(Iheight, 400.0);
        }
        const bool lastTall = detailTips.back() && detailTips.back()->isheight;
        const double height =
            lastTall ? (n - 1) * itemHeight + titleheight + buttonheight + Smargin + Iheight
                     : n * itemHeight + titleheight + buttonheight + Smargin;
        const double y = screenCenterY() - SH / 4 - (tallSeen ? Iheight : 0);
        return {margin, y, SW - 2 * margin, height};
    }
    if (!detailmeassage.empty()) {
        const double T =
            std::min(400.0, ui::MeasureText(detailmeassage, ui::Font::SystemFont(itemFont), 400,
                                            ui::LineBreakMode::kWordWrap)
                                .height);
        return {margin, screenCenterY() - SH / 7, SW - 2 * margin,
                T + titleheight + buttonheight + 4 * Smargin};
    }
    const double S = SW - 2 * margin - 4 * Smargin;
    return {margin, screenCenterY() - (S + titleheight + buttonheight + 2 * Smargin) / 2,
            SW - 2 * margin, S + titleheight + buttonheight + 4 * Smargin};
}

ui::Font ZavAlertView::RowFont() const {
    return itemsFont.value_or(ui::Font::SystemFont(itemFont));
}

// The parts are built on the first layout pass, from the card's size;
// later passes keep them.
void ZavAlertView::layoutSubviews() {
    if (m_built) return;
    m_built = true;
    const double W = bounds().width(), H = bounds().height();
    BuildButtons(W, H);
    initContenView(W, H);
    auto title = ui::MakeView<ui::Label>(ui::Rect{0, 0, W, titleheight});
    title->setText(TitleMessage);
    title->setTextAlignment(ui::TextAlignment::kCenter);
    title->setTextColor(BigitemColor.value_or(ui::Color::Black()));
    title->setFont(Bigitemfont.value_or(ui::Font::BoldSystemFont(sureFont)));
    TitleLab = title.get();
    addSubview(title);
    for (double y : {titleheight - 1, H - buttonheight - 1}) {
        auto line = ui::MakeView<ui::View>(ui::Rect{0, y, W, 1});
        line->setBackgroundColor(kAlertSeparator);
        addSubview(line);
    }
}

void ZavAlertView::BuildButtons(double W, double H) {
    std::weak_ptr<View> weak = weak_from_this();
    auto wire = [weak](ui::Button& button) {
        button.addTarget(
            [weak](ui::Button& pressed) {
                if (auto self = weak.lock())
                    static_cast<ZavAlertView&>(*self).BtnClick(pressed.tag());
            },
            ui::kControlEventTouchUpInside);
    };
    if (!singleMessage.empty()) {
        auto single = ui::MakeView<ui::Button>(ui::Rect{0, H - buttonheight, W, buttonheight});
        PlainButton(*single, singleMessage, BigitemColor.value_or(kSureBlue),
                    QuitColor.value_or(kButtonGrey), sureFont);
        single->setTag(kSingleTag);
        wire(*single);
        singleBtn = single.get();
        addSubview(single);
        return;
    }
    auto quit = ui::MakeView<ui::Button>(ui::Rect{0, H - buttonheight, W / 2, buttonheight});
    PlainButton(*quit, quitmessage, BigitemColor.value_or(ui::Color::Black()),
                QuitColor.value_or(kButtonGrey), sureFont);
    quit->setTag(kQuitTag);
    wire(*quit);
    quitBtn = quit.get();
    addSubview(quit);
    auto sure = ui::MakeView<ui::Button>(ui::Rect{W / 2, H - buttonheight, W / 2, buttonheight});
    PlainButton(*sure, sureMessage, BigitemColor.value_or(kSureBlue),
                SureColor.value_or(kButtonGrey), sureFont);
    sure->setTag(kSureTag);
    wire(*sure);
    sureBtn = sure.get();
    addSubview(sure);
}

void ZavAlertView::initContenView(double W, double H) {
    if (!detailmeassage.empty()) {
        auto label = ui::MakeView<ui::Label>(ui::Rect{20, 40, W - 40, H - 100});
        label->setText(detailmeassage);
        label->setTextColor(ui::Color::Black());
        label->setNumberOfLines(0);
        label->setLineBreakMode(ui::LineBreakMode::kWordWrap);
        label->setFont(ui::Font::SystemFont(itemFont));
        label->setTextAlignment(singleMessage.empty() ? ui::TextAlignment::kLeft
                                                      : ui::TextAlignment::kCenter);
        messageLab = label.get();
        addSubview(label);
        return;
    }
    if (!detailTips.empty()) {
        const double n = double(detailTips.size());
        const double R = (H - titleheight - buttonheight - 2 * Smargin) / n;
        for (size_t i = 0; i < detailTips.size(); ++i) {
            const ListItemPtr& item = detailTips[i];
            if (!item) continue;
            const double y = titleheight + Smargin / 2 + double(i) * itemHeight;
            const RowText text = MakeRowText(*item, kRowGap, RowFont());
            if (item->isdrag) {
                dragItem = item;
                auto button = ui::MakeView<ui::Button>(ui::Rect{Smargin, y, W - 2 * Smargin, R});
                auto label = ui::MakeView<RowLabel>(ui::Rect{0, 0, W - 2 * Smargin, R});
                label->setRowText(text);
                label->setUserInteractionEnabled(false);
                button->addSubview(label);
                std::weak_ptr<View> weak = weak_from_this();
                RowLabel* rowLabel = label.get();
                button->addTarget(
                    [weak, rowLabel](ui::Button& pressed) {
                        if (auto self = weak.lock())
                            static_cast<ZavAlertView&>(*self).itemsBtnClick(pressed, *rowLabel);
                    },
                    ui::kControlEventTouchUpInside);
                addSubview(button);
            } else {
                const double h = item->isheight ? Iheight : R;
                auto label = ui::MakeView<RowLabel>(ui::Rect{Smargin, y, W - 2 * Smargin, h});
                label->setRowText(text);
                label->setNumberOfLines(0);
                label->setLineBreakMode(ui::LineBreakMode::kWordWrap);
                addSubview(label);
            }
        }
        return;
    }
    if (detailImage) {
        const double side = MainScreenSize().width - 2 * margin - 2 * Smargin;
        auto image = ui::MakeView<ui::ImageView>(detailImage);
        image->setFrame({Smargin, titleheight + Smargin, side, side});
        addSubview(image);
    }
}

void ZavAlertView::itemsBtnClick(ui::Button& button, RowLabel& label) {
    ListItemPtr item = dragItem;
    if (!item) return;
    std::weak_ptr<View> weakCard = weak_from_this();
    std::weak_ptr<View> weakLabel = label.weak_from_this();
    OpenChoices(button, item, {}, [weakCard, weakLabel, item](const std::string& choice) {
        auto card = std::static_pointer_cast<ZavAlertView>(weakCard.lock());
        if (auto l = std::static_pointer_cast<RowLabel>(weakLabel.lock()))
            l->setRowText(
                MakeRowText(*item, kRowGap, card ? card->RowFont() : ui::Font::SystemFont(14)));
        if (card && card->delegate && card->delegate->respondsToDragSelect())
            card->delegate->dragSelect(*card, choice);
    });
}

void ZavAlertView::BtnClick(int tag) {
    if (delegate) {
        if (tag != kQuitTag && tag != kSingleTag) {
            if (delegate->respondsToSureClick())
                delegate->ZavAlertSureBtnClick();
            else if (delegate->respondsToClickedIndex())
                delegate->clickedButtonAtIndex(*this, 1);
        } else {
            if (delegate->respondsToQuitClick())
                delegate->ZavAlertQuitBtnClick();
            else if (delegate->respondsToClickedIndex())
                delegate->clickedButtonAtIndex(*this, 0);
        }
    }
    ZavAlertHide();
}

void ZavAlertView::ZavAlertShow() {
    if (ui::View* window = KeyWindowRoot()) showInSuperview(*window, {});
}

void ZavAlertView::showInSuperview(ui::View& superview, std::function<void()> completion) {
    setAlpha(0);
    // While the card shows, the other views of the window ignore touches.
    for (const ui::ViewPtr& view : superview.subviews())
        view->setUserInteractionEnabled(view->className() == "ZavAlertView");
    std::weak_ptr<View> weak = weak_from_this();
    m_backdrop = ui::MakeView<TapCatcher>("AlertBackdrop", [weak] {
        if (auto self = weak.lock()) static_cast<ZavAlertView&>(*self).ZavAlertHide();
    });
    const ui::Size screen = MainScreenSize();
    m_backdrop->setFrame({0, 0, screen.width, screen.height});
    // No blur in the toolkit: the blurred backdrop is an extra-light veil.
    m_backdrop->setBackgroundColor(iseffe ? ui::Color::FromWhite(0.97, 0.8)
                                          : ui::Color::FromWhite(0.1, 0.5));
    m_backdrop->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                    ui::kAutoresizingFlexibleHeight);
    superview.addSubview(m_backdrop);
    superview.addSubview(shared_from_this());
    m_hiding = false;
    View::animate(
        kShowDuration, [this] { setAlpha(1); },
        [completion](bool) {
            if (completion) completion();
        });
    // The pop: up to 1.05, down to 0.98, back to 1.
    const double d = kPopDuration;
    auto self = shared_from_this();
    View::animate(
        d / 2, [self] { self->setTransform(ui::AffineTransform::Scale(1.05, 1.05)); },
        [self, d](bool) {
            View::animate(
                0.35 * d, [self] { self->setTransform(ui::AffineTransform::Scale(0.98, 0.98)); },
                [self, d](bool) {
                    View::animate(0.15 * d,
                                  [self] { self->setTransform(ui::AffineTransform::Identity()); });
                });
        });
}

void ZavAlertView::ZavAlertHide() { hideWithCompletion({}); }

void ZavAlertView::hideWithCompletion(std::function<void()> completion) {
    if (m_hiding || !superview()) return;
    m_hiding = true;
    auto self = std::static_pointer_cast<ZavAlertView>(shared_from_this());
    View::animate(
        kHideDuration,
        [self] {
            self->setAlpha(0);
            if (self->m_backdrop && !self->iseffe) self->m_backdrop->setAlpha(0);
            self->setTransform(ui::AffineTransform::Scale(0.95, 0.95));
        },
        [self, completion](bool) {
            if (ui::View* parent = self->superview())
                for (const ui::ViewPtr& view : parent->subviews())
                    view->setUserInteractionEnabled(true);
            self->setTransform(ui::AffineTransform::Identity());
            if (self->m_backdrop) self->m_backdrop->removeFromSuperview();
            self->m_backdrop.reset();
            self->removeFromSuperview();
            self->m_hiding = false;
            if (completion) completion();
        });
}

void ZavAlertView::hideWithDelay(double seconds) {
    std::weak_ptr<View> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        int64_t(std::llround(seconds * 1000)),
        [weak] {
            if (auto self = weak.lock()) static_cast<ZavAlertView&>(*self).ZavAlertHide();
        },
        this);
}

bool ZavAlertView::keyCommand(const ui::KeyEvent& key) {
    if (key.code != ui::KeyCode::kReturn || m_hiding || !superview()) return false;
    for (ui::Button* button : {sureBtn, singleBtn})
        if (ui::PressButton(button)) return true;
    return false;
}

}  // namespace quotes
