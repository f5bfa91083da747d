#include "column_menu.h"

#include <cmath>
#include <cstdio>

#include "frame_theme.h"
#include "ui/draw_context.h"
#include "view_helpers.h"

namespace shell {

namespace {

constexpr const char* kGroup = "SCSCROLL";
constexpr double kSelectedScale = 1.15;
constexpr double kDefaultNormalSize = 14.0;
constexpr double kAnimation = 0.3;

double TitleFont() { return SetSize(kGroup, "Font"); }
double SelectedTitleFont() { return SetSize(kGroup, "Font2"); }

}  // namespace

// ---- MenuViewBtn ----

MenuViewBtn::MenuViewBtn() {
    setTitleFont(ui::Font::SystemFont(14));
    setTitleColor(normalColor(), ui::kControlStateNormal);
}

MenuViewBtn::MenuViewBtn(const std::vector<std::string>& titles, int32_t index) : MenuViewBtn() {
    if (index >= 0 && size_t(index) < titles.size())
        setTitle(titles[size_t(index)], ui::kControlStateNormal);
}

double MenuViewBtn::NomrmalSize() {
    if (m_normalSize == 0) m_normalSize = kDefaultNormalSize;
    return m_normalSize;
}

double MenuViewBtn::rate() {
    if (m_rate == 0) m_rate = kSelectedScale;
    return m_rate;
}

ui::Color MenuViewBtn::normalColor() {
    if (!m_normalColor) m_normalColor = SchemeColor(kGroup, "BtnTxtColor");
    return *m_normalColor;
}

ui::Color MenuViewBtn::selectedColor() {
    if (!m_selectedColor) m_selectedColor = SchemeColor(kGroup, "BtnTxtColor_Sel");
    return *m_selectedColor;
}

ui::Color MenuViewBtn::titlecolor() {
    if (!m_titlecolor) m_titlecolor = normalColor();
    return *m_titlecolor;
}

void MenuViewBtn::setSelectedState(bool selected) {
    setSelected(selected);
    if (selected)
        setTitleColor(selectedColor(), ui::kControlStateSelected);
    else
        setTitleColor(normalColor(), ui::kControlStateNormal);
}

void MenuViewBtn::setFontSize(double size) {
    setTitleFont(m_fontName.empty() ? ui::Font::SystemFont(size)
                                    : ui::Font::Named(m_fontName, size));
    m_fontSize = size;
}

void MenuViewBtn::setFontName(const std::string& name) {
    m_fontName = name;
    setFontSize(NomrmalSize());
}

void MenuViewBtn::selectedItemWithoutAnimation() {
    setSelectedState(true);
    const double s = rate();
    ui::View::animate(kAnimation, [this, s] { setTransform(ui::AffineTransform::Scale(s, s)); });
}

void MenuViewBtn::deselectedItemWithoutAnimation() {
    setSelectedState(false);
    ui::View::animate(kAnimation, [this] { setTransform(ui::AffineTransform::Identity()); });
}

void MenuViewBtn::setRGB() {
    // The toolkit's colours always carry four components, so a grey with
    // alpha blends exactly like the equal red-green-blue colour.
    const ui::Color n = normalColor();
    const ui::Color s = selectedColor();
    const double normal[4] = {n.r, n.g, n.b, n.a};
    const double selected[4] = {s.r, s.g, s.b, s.a};
    for (int c = 0; c < 4; ++c) {
        m_rgba[c] = normal[c];
        m_rgbaGAP[c] = selected[c] - normal[c];
    }
}

void MenuViewBtn::ChangSelectedColorWithRate(double r) {
    setRGB();
    double c[4];
    for (int i = 0; i < 4; ++i) c[i] = m_rgba[i] + (1 - r) * m_rgbaGAP[i];
    m_titlecolor = ui::Color::FromRgb(c[0], c[1], c[2], c[3]);
    setTitleColor(*m_titlecolor, ui::kControlStateNormal);
}

void MenuViewBtn::ChangSelectedColorAndScalWithRate(double r) {
    ChangSelectedColorWithRate(r);
    const double s = rate() - (rate() - 1) * r;
    setTransform(ui::AffineTransform::Scale(s, s));
}

void MenuViewBtn::setMiddleLine(std::shared_ptr<ui::View> line) {
    if (m_middleLine) m_middleLine->removeFromSuperview();
    m_middleLine = std::move(line);
    if (m_middleLine) addSubview(m_middleLine);
    setNeedsLayout();
}

void MenuViewBtn::layoutSubviews() {
    // The divider: flush with the right edge, 10 points from top and
    // bottom, 1 point wide.
    if (m_middleLine) {
        const ui::Rect b = bounds();
        m_middleLine->setFrame(ui::Rect(b.width() - 1, 10, 1, std::max(0.0, b.height() - 20)));
    }
}

// ---- FloodView ----

void FloodView::drawRect(const ui::Rect& rect) {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (ctx == nullptr) return;
    const double radius = isLine ? 2 : (isStroke ? 13 : 10);
    // A rectangle whose corners are tangent arcs of the radius: the arcs
    // meet the edges' middles, so a radius larger than half a side gives
    // a capsule.
    const ui::Rect b = bounds();
    ctx->BeginPath();
    ctx->AddRoundedRect(b, radius);
    if (isStroke) {
        ctx->SetLineWidth(1.5);
        ctx->SetStrokeColor(color);
        ctx->StrokePath();
    } else {
        ctx->SetFillColor(fillColor);
        ctx->FillPath();
    }
    (void)rect;
}

// ---- MenuView ----

MenuView::MenuView(int32_t style, const std::vector<std::string>& titles, bool hasMiddleLine) {
    m_normal = SchemeColor(kGroup, "BtnTxtColor");
    m_background = SchemeColor(kGroup, "BtnbackColor");
    m_selectedColour = SchemeColor(kGroup, "BtnTxtColor_Sel");
    m_capsule = SchemeColor(kGroup, "BtnbackColor_Sel");
    m_underline = SchemeColor(kGroup, "UnderlineColor");
    m_middleLineColour = SchemeColor(kGroup, "DivideColor");
    m_hasMiddleLine = hasMiddleLine;
    m_style = (style >= 1 && style <= 3) ? style : 0;
    loadWithScollviewAndBtnWithTitles(titles);
}

MenuView::~MenuView() {
    if (m_scroll) m_scroll->setDelegate(nullptr);
}

void MenuView::setBAutoLayout(bool autoLayout) {
    m_autoLayout = autoLayout;
    setNeedsLayout();
}

void MenuView::loadWithScollviewAndBtnWithTitles(const std::vector<std::string>& titles) {
    m_scroll = ui::MakeView<ui::ScrollView>();
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setBackgroundColor(m_background);
    m_scroll->setDelegate(this);
    addSubview(m_scroll);
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = ui::MakeView<MenuViewBtn>(titles, int32_t(i));
        button->setTag(int(i));
        button->setFontSize(TitleFont());
        button->setNormalColor(m_normal);
        button->setSelectedColor(m_selectedColour);
        MenuViewBtn* raw = button.get();
        button->addTarget([this, raw](ui::Button&) { click(*raw); },
                          ui::kControlEventTouchUpInside);
        button->setTitleColor(m_normal, ui::kControlStateNormal);
        button->setTitleColor(ui::Color::White(), ui::kControlStateSelected);
        m_scroll->addSubview(button);
        if (i + 1 < titles.size() && m_hasMiddleLine) {
            auto line = ui::MakeView<ui::View>();
            line->setBackgroundColor(m_middleLineColour);
            button->setMiddleLine(line);
        }
        m_buttons.push_back(std::move(button));
    }
    m_calcWidth = getCalcWidth(titles);
}

double MenuView::getCalcWidth(const std::vector<std::string>& titles) const {
    if (m_buttons.empty()) return 0;
    const ui::Font font = m_buttons.front()->titleFont();
    double sum = 0;
    for (const auto& title : titles)
        sum += sizeWithfont(title, font).width + (m_hasMiddleLine ? 24 : 16);
    return sum;
}

MenuViewBtn* MenuView::ButtonAt(int64_t index) const {
    if (index < 0 || size_t(index) >= m_buttons.size()) return nullptr;
    return m_buttons[size_t(index)].get();
}

int64_t MenuView::SubviewCount() const { return int64_t(m_buttons.size()) + (m_flood ? 1 : 0); }

void MenuView::layoutSubviews() {
    // The toolkit asks for a layout whenever a subview moves, the strip's
    // scrolling included; the titles are placed again only when the menu's
    // size or its spreading changed, as a layout pass of the phone's would.
    const ui::Size size = bounds().size;
    if (m_laidOut && size == m_laidOutSize && m_autoLayout == m_laidOutSpread) return;
    m_laidOut = true;
    m_laidOutSize = size;
    m_laidOutSpread = m_autoLayout;
    setBackgroundColor(m_background);
    const double menuWidth = bounds().width();
    const double n = double(m_buttons.size());
    const bool spread = m_calcWidth < menuWidth && m_autoLayout;
    const double extra = spread ? (menuWidth - m_calcWidth) / (n + 1) : 0;
    double sum = 0;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        MenuViewBtn& button = *m_buttons[i];
        button.setFontSize(TitleFont());
        button.setNormalColor(m_normal);
        button.setSelectedColor(m_selectedColour);
        button.setTitleColor(m_normal, ui::kControlStateNormal);
        button.setTitleColor(ui::Color::White(), ui::kControlStateSelected);
        if (button.middleLine()) button.middleLine()->setBackgroundColor(m_middleLineColour);

        const ui::Rect prev = i > 0 ? m_buttons[i - 1]->frame() : ui::Rect();
        const double w =
            sizeWithfont(button.titleForState(ui::kControlStateNormal), button.titleFont()).width;
        double width = w + (m_hasMiddleLine ? 24 : 16);
        double x = prev.x() + prev.width() + (m_hasMiddleLine ? 0 : 8);
        if (spread) {
            if (m_hasMiddleLine) {
                width += extra;
                x = prev.x() + prev.width();
            } else {
                x = prev.x() + prev.width() + extra;
            }
        }
        button.setTransform(ui::AffineTransform::Identity());
        button.setFrame(ui::Rect(x, 0, width, std::max(0.0, bounds().height() - 2)));
        if (i + 1 == m_buttons.size()) {
            m_scroll->setFrame(ui::Rect(0, 0, bounds().width(), bounds().height()));
            m_scroll->setContentSize(ui::Size(x + width + 8, 0));
            m_scroll->setContentInset(ui::EdgeInsets{});
        }
        if (i == 0) {
            button.setSelectedState(true);
            m_selected = &button;
            button.setFontSize(SelectedTitleFont());
        }
        sum += w + (m_hasMiddleLine ? 24 : 16);
    }
    m_sumWidth = sum;
    if (m_buttons.empty()) m_scroll->setFrame(ui::Rect(0, 0, bounds().width(), bounds().height()));

    // What the first drawing of the menu does: the first title blended
    // nearly to the selected colour (style 0), or the marker made under it.
    if (m_style == 0) {
        if (!m_buttons.empty() && m_selected == m_buttons.front().get())
            m_selected->ChangSelectedColorAndScalWithRate(0.1);
    } else {
        addProgressView();
    }
}

void MenuView::addProgressView() {
    if (m_flood || m_buttons.empty()) return;
    auto flood = ui::MakeView<FloodView>();
    const ui::Rect first = m_buttons.front()->frame();
    const double h = bounds().height();
    flood->setBackgroundColor(ui::Color::Clear());
    flood->color = m_selectedColour;
    if (m_style == 1) {
        flood->isLine = true;
        flood->fillColor = m_underline;
        flood->setFrame(ui::Rect(first.x(), h - 2, first.width(), 2));
    } else {
        flood->fillColor = m_capsule;
        const double markerHeight = h * 0.5 + 2;
        flood->setFrame(ui::Rect(first.x(), (h - markerHeight) * 0.5, first.width(), markerHeight));
        if (m_style == 3) {
            flood->isStroke = true;
            flood->color = m_capsule;
        }
    }
    m_flood = flood;
    m_scroll->addSubview(flood);
}

void MenuView::MoveMarkerTo(const MenuViewBtn& button) {
    if (!m_flood) return;
    FloodView* flood = m_flood.get();
    const ui::Rect target = button.frame();
    ui::View::animate(kAnimation, [flood, target] {
        ui::Rect f = flood->frame();
        flood->setFrame(ui::Rect(target.x(), f.y(), target.width(), f.height()));
    });
}

void MenuView::Choose(MenuViewBtn& button) {
    std::shared_ptr<MenuViewDelegate> delegate = m_delegate.lock();
    if (&button == m_selected) {
        if (delegate) delegate->ClickSelectedDelegateWithIndex(*this, button.tag());
        return;
    }
    if (delegate) delegate->MenuViewDelegateWithIndex(*this, button.tag());
    // The delegate may have rebuilt the host's menu; this one still stands
    // while its owner holds it.
    MenuViewBtn* old = m_selected;
    if (old != nullptr) {
        old->setSelectedState(false);
        old->setFontSize(TitleFont());
    }
    button.setSelectedState(true);
    MoveCodeWithIndex(button.tag());
    if (m_style != 0) {
        MoveMarkerTo(button);
    } else {
        button.selectedItemWithoutAnimation();
        if (old != nullptr) old->deselectedItemWithoutAnimation();
    }
    m_selected = &button;
    button.setFontSize(SelectedTitleFont());
}

void MenuView::click(MenuViewBtn& button) {
    // Holds the menu while the delegate runs: the host may drop it.
    auto self = shared_from_this();
    Choose(button);
}

void MenuView::setSelectedIndex(const std::string& title) {
    auto self = shared_from_this();
    for (const auto& button : m_buttons) {
        if (button->titleForState(ui::kControlStateNormal) != title) continue;
        const bool wasSelected = button.get() == m_selected;
        Choose(*button);
        if (wasSelected) return;
    }
}

void MenuView::setSelecteIndex(uint64_t index) {
    MenuViewBtn* button = index < m_buttons.size() ? ButtonAt(int64_t(index)) : nullptr;
    if (button == nullptr) return;
    auto self = shared_from_this();
    Choose(*button);
}

uint64_t MenuView::selecteIndex() const {
    return m_selected != nullptr ? uint64_t(m_selected->tag()) : 0;
}

void MenuView::selectWithIndex(int32_t index, int32_t otherIndex) {
    MenuViewBtn* button = ButtonAt(index);
    if (button == nullptr) return;
    m_selected = button;
    button->setSelectedState(true);
    if (MenuViewBtn* other = ButtonAt(otherIndex); other != nullptr && other != button)
        other->setSelectedState(false);
    MoveCodeWithIndex(m_selected->tag());
}

std::string MenuView::ScrollFinishedNoticeName() const {
    char name[64];
    std::snprintf(name, sizeof name, "scrollViewDidFinished<MenuView: %p>",
                  static_cast<const void*>(this));
    return name;
}

void MenuView::ObserveScrollFinished() {
    if (m_observation) return;
    m_observation = platform::NotificationCenter::Default().AddObserver(
        this, ScrollFinishedNoticeName(), [this](const platform::Notification& notice) {
            MoveCodeWithIndex(notice.userInfo["index"].IntValue());
        });
}

void MenuView::SelectedBtnMoveToCenterWithIndexMoving(int32_t index, double position) {
    ObserveScrollFinished();
    const int64_t nearest = int64_t(position + 0.5);
    MenuViewBtn* nearButton = ButtonAt(nearest);
    if (nearButton == nullptr) return;
    const int64_t n = SubviewCount();
    const double f = position - index;
    if (position < 0 || index >= n - 1 || !(f > 0 && f <= 1)) return;
    MenuViewBtn* current = ButtonAt(index);
    MenuViewBtn* next = ButtonAt(int64_t(index) + 1);
    if (m_selected != nullptr) {
        m_selected->setSelectedState(false);
        m_selected->setFontSize(TitleFont());
    }
    if (m_style == 0) {
        if (current) current->ChangSelectedColorAndScalWithRate(f);
        if (next) next->ChangSelectedColorAndScalWithRate(1 - f);
    } else if (position < double(n - 2) && current != nullptr && next != nullptr && m_flood) {
        double step = current->frame().width() + 8;
        if (m_scroll->contentSize().width < bounds().width() && m_autoLayout)
            step += (frame().width() - m_sumWidth) / double(n + 1);
        const ui::Rect c = current->frame();
        const ui::Rect nx = next->frame();
        ui::Rect marker = m_flood->frame();
        m_flood->setFrame(ui::Rect(c.x() + f * step, marker.y(),
                                   c.width() + f * (nx.width() - c.width()), marker.height()));
        current->ChangSelectedColorWithRate(f);
        next->ChangSelectedColorWithRate(1 - f);
    }
    m_selected = nearButton;
    nearButton->setSelectedState(true);
    nearButton->setFontSize(SelectedTitleFont());
}

void MenuView::SelectedBtnMoveToCenterWithIndex(int32_t /*index*/, double position) {
    ObserveScrollFinished();
    MenuViewBtn* target = ButtonAt(int64_t(position + 0.5));
    if (target == nullptr) return;
    MenuViewBtn* old = m_selected;
    if (old != nullptr) {
        old->setSelectedState(false);
        old->setFontSize(TitleFont());
    }
    target->setSelectedState(true);
    if (m_style != 0) {
        MoveMarkerTo(*target);
    } else {
        target->selectedItemWithoutAnimation();
        if (old != nullptr && old != target) old->deselectedItemWithoutAnimation();
    }
    m_selected = target;
    target->setSelectedState(true);
    target->setFontSize(SelectedTitleFont());
}

void MenuView::MoveCodeWithIndex(int32_t index) {
    MenuViewBtn* button = ButtonAt(index);
    if (button == nullptr) return;
    const double bx = button->convertPointToView(ui::Point(0, 0), nullptr).x;
    const double cx = center().x;
    const double o = m_scroll->contentOffset().x;
    const double target =
        (o + button->frame().x() > cx) ? bx - cx + o + button->frame().width() : 0;
    m_scroll->setContentOffset(ui::Point(target, 0), true);
}

void MenuView::setSelectedTitle(const std::string& title) {
    if (m_selected != nullptr) m_selected->setTitle(title, ui::kControlStateNormal);
}

void MenuView::scrollViewDidScroll(ui::ScrollView& scroll) {
    // Keeps the strip in range; only a real change is written back, so the
    // scroll this causes settles at once.
    const ui::Point offset = scroll.contentOffset();
    ui::Point wanted = offset;
    if (offset.x <= 0)
        wanted = ui::Point(0, 0);
    else if (offset.x + bounds().width() >= scroll.contentSize().width)
        wanted = ui::Point(std::max(0.0, scroll.contentSize().width - bounds().width()), 0);
    if (wanted.x != offset.x || wanted.y != offset.y) scroll.setContentOffset(wanted);
}

}  // namespace shell
