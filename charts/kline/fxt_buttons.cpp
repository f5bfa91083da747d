// The K-line chart's overlay controls: the function buttons, the close
// control of the full-screen chart, the zoom controls with their larger
// touch areas, and the choosers (indicator, period, adjustment) they open.
#include <algorithm>

#include "data_fxt_draw_view.h"
#include "device/main_screen.h"
#include "ezav_fxt_view.h"
#include "fxt_paths.h"
#include "ui/button.h"
#include "ui/gesture.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/text.h"

namespace charts {

// The pop-tip bubble of a chooser: it covers the chart so that a tap
// anywhere outside the choice panel dismisses it, and holds the panel near
// the button that opened it, with a pointer from the panel's edge to the
// button (none when the panel had to be pushed over the button).
class FxtPopTip : public ui::View {
public:
    FxtPopTip(EZavFxtView* chart, std::shared_ptr<myZavActionView> panel,
              const EZavFxtView::PopTipPlace& place)
        : ui::View(chart->bounds()), m_chart(chart), m_panel(std::move(panel)), m_place(place) {
        setBackgroundColor(ui::Color::Clear());
        m_panel->setFrame(place.panel);
        m_panel->setBackgroundColor(ui::Color::White());
        m_panel->setClipsToBounds(true);
        addSubview(m_panel);
    }
    std::string className() const override { return "FxtPopTip"; }
    const EZavFxtView::PopTipPlace& place() const { return m_place; }
    void drawRect(const ui::Rect&) override {
        ui::DrawContext* ctx = ui::CurrentContext();
        if (!ctx) return;
        // The bubble: the panel's outline and the pointer, white with a grey
        // rim so that it stands out on the white skin too.
        const ui::Rect& r = m_place.panel;
        ctx->BeginPath();
        ctx->AddRect(r);
        if (m_place.pointer != EZavFxtView::PopTipPlace::kNone) {
            const bool up = m_place.pointer == EZavFxtView::PopTipPlace::kUp;
            const double base = up ? r.y() : r.y() + r.height();
            const double half = EZavFxtView::PopTipPlace::kPointerHalfWidth;
            ctx->MoveToPoint(m_place.tip.x - half, base);
            ctx->AddLineToPoint(m_place.tip.x, m_place.tip.y);
            ctx->AddLineToPoint(m_place.tip.x + half, base);
            ctx->ClosePath();
        }
        ctx->SetFillColor(ui::Color::White());
        ctx->SetStrokeColor(ui::Color::FromRgb(0.6, 0.6, 0.6));
        ctx->SetLineWidth(1);
        ctx->FillAndStrokePath();
    }
    // The tap that dismisses the bubble is not the chart's: it goes no
    // further.
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}
    void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
    void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override {
        // The chart drops the bubble: keep it alive until this returns.
        const auto keep = shared_from_this();
        m_chart->CloseChoosers();
    }

private:
    EZavFxtView* m_chart;
    std::shared_ptr<myZavActionView> m_panel;
    EZavFxtView::PopTipPlace m_place;
};

EZavFxtView::PopTipPlace EZavFxtView::PlacePopTip(const ui::Rect& anchor, const ui::Size& panel,
                                                  const ui::Size& bounds) {
    PopTipPlace place;
    const double L = PopTipPlace::kPointerLength, half = PopTipPlace::kPointerHalfWidth;
    const double cx = anchor.x() + anchor.width() * 0.5;
    const double x =
        std::clamp(cx - panel.width * 0.5, 0.0, std::max(0.0, bounds.width - panel.width));
    const double below = anchor.y() + anchor.height();
    double y;
    if (below + L + panel.height <= bounds.height) {
        y = below + L;
        place.pointer = PopTipPlace::kUp;
        place.tip = {cx, below};
    } else if (anchor.y() - L - panel.height >= 0) {
        y = anchor.y() - L - panel.height;
        place.pointer = PopTipPlace::kDown;
        place.tip = {cx, anchor.y()};
    } else {
        y = std::min(below, std::max(0.0, bounds.height - panel.height));
    }
    place.panel = {x, y, panel.width, panel.height};
    // The pointer's foot stays on the panel's edge: a button near a corner
    // gets a slanted pointer rather than one beside the panel.
    if (place.pointer != PopTipPlace::kNone) {
        const double lo = x + half, hi = x + panel.width - half;
        if (lo > hi) {
            place.pointer = PopTipPlace::kNone;
        } else {
            place.tip.x = std::clamp(cx, lo, hi);
        }
    }
    return place;
}

namespace {

std::shared_ptr<ui::Button> FunctionButton(const std::string& title, double fontSize,
                                           ui::Color colour, const ui::Rect& frame) {
    auto button = ui::MakeView<ui::Button>(frame);
    button->setTitle(title, ui::kControlStateNormal);
    button->setTitleColor(colour, ui::kControlStateNormal);
    button->setTitleFont(ui::Font::SystemFont(fontSize));
    button->setAlpha(0);
    return button;
}

}  // namespace

void EZavFxtView::layoutButton() {
    const double fontSize = ChartScreen::Is736Phone() ? 14 : 12;
    const ui::Font font = ui::Font::SystemFont(fontSize);
    const ui::Size cell = ui::MeasureText(Shown("分时"), font);
    const float W = float(int(cell.width + 5)), H = float(int(cell.height + 5));
    const float Wf = float(int(ui::MeasureText(Shown("不复权"), font).width + 5));
    const float X = float(int(m_calc.drawWidth)), T = float(int(titleHeight));
    const ui::Color graph = UiColour("HQ_GRAPHCOLOR");
    auto button = [&](std::shared_ptr<ui::View>& field, const std::string& title,
                      const ui::Rect& frame, std::function<void()> action) {
        auto b = FunctionButton(title, fontSize, graph, frame);
        b->addTarget([action = std::move(action)](ui::Button&) { action(); },
                     ui::kControlEventTouchUpInside);
        field = b;
        addSubview(b);
    };
    if (m_bhaszstbut && !zstButton)
        button(zstButton, Shown("分时"),
               {X + (m_nrightblank - W) * 0.5f, (2 * titleHeight - H) * 0.5f, W, H}, [this] {
                   if (m_delegateRef) m_delegateRef->switchToZst();
               });
    float x = X, y = 0;
    int n = 0;
    auto column = [&](bool wanted, std::shared_ptr<ui::View>& field, const std::string& title,
                      float w, std::function<void()> action) {
        if (!wanted || field) return;
        button(field, title, {x - w, y, w, T}, std::move(action));
        if (n % 2 == 0) {
            y += T;
        } else {
            y = 0;
            x -= w + 7;
        }
        ++n;
    };
    column(m_bhaszbbut, zbButton, Shown("指标"), W, [this] { OpenChooser(1); });
    column(m_bhasperiodbut, periodButton, Shown("周期"), W, [this] { OpenChooser(2); });
    column(m_bhashisbut, hisButton, Shown("历史"), W, [this] { OnHisZst(); });
    column(m_bhasfqbut, fqButton, kFqNames[size_t(std::clamp(fqFlag, 0, 2))], Wf,
           [this] { OpenChooser(3); });
    if (!closeButton) {
        auto close = ui::MakeView<ui::Button>(ui::Rect(x - Wf, y, Wf, T));
        close->addTarget([this](ui::Button&) { OnExitFullScreen(); },
                         ui::kControlEventTouchUpInside);
        close->setAlpha(0);
        if (auto image = ui::Image::Named("sclose")) {
            const ui::Size s = image->size();
            auto inner = ui::MakeView<ui::ImageView>(
                ui::Rect((Wf - s.width) * 0.5, (T - s.height) * 0.5, s.width, s.height));
            inner->setImage(image);
            inner->setTag(101);
            close->addSubview(inner);
        }
        closeButton = close;
        addSubview(close);
    }
    const platform::MainScreen screen = platform::GetMainScreen();
    float g1 = 8, g2 = 7;
    if (ChartScreen::Is736Phone()) {
        g1 = 32;
        g2 = 21;
    } else if (ChartScreen::IsPad() || screen.LongSide() >= 660) {
        g1 = 29;
        g2 = 13;
    }
    const bool plain = !m_eGetData || m_eGetData->m_nstyle == 0;
    const float side = m_jiajianheight;
    const float zy = m_zqsegment ? float(m_zqsegment->frame().y()) : 0.0f;
    const float addX = viewWidth - g2 - side, subX = addX - g1 - side;
    auto zoom = [&](std::shared_ptr<ui::View>& field, const char* image, int tag, int areaTag,
                    float zx, void (EZavFxtView::*action)()) {
        if (field) return;
        auto view = ui::MakeView<ui::ImageView>(ui::Rect());
        view->setImage(ui::Image::Named(image));
        view->setTag(tag);
        view->setAlpha(0);
        view->setUserInteractionEnabled(true);
        view->setFrame({zx, zy, side, side});
        auto tap = [this, action](ui::GestureRecognizer&) { (this->*action)(); };
        view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(tap));
        auto area = ui::MakeView<ui::Label>(view->frame());
        area->setBackgroundColor(ui::Color::Clear());
        area->setUserInteractionEnabled(true);
        area->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(tap));
        area->setTag(areaTag);
        addSubview(area);
        addSubview(view);
        field = view;
    };
    zoom(psubview, plain ? "jian.png" : "jian_b.png", 735, 1123, subX, &EZavFxtView::OnSubView);
    zoom(paddview, plain ? "jia.png" : "jia_b.png", 736, 1228, addX, &EZavFxtView::OnAddView);
}

void EZavFxtView::OpenChooser(int32_t tag) {
    CloseChoosers();
    const bool v7 = m_eGetData && m_eGetData->fiosversion >= 7.0f;
    int32_t row = 0;
    const char* title = "";
    float width = 150, height = v7 ? 200 : 220;
    ui::View* anchor = nullptr;
    if (tag == 1) {
        row = m_calc.m_btwomode ? m_calc.zbIndex : m_calc.zbIndex - 1;
        title = "指标选择";
        width = v7 ? 200 : 230;
        anchor = zbButton.get();
    } else if (tag == 2) {
        row = periodIndex;
        title = "周期选择";
        anchor = periodButton.get();
    } else {
        row = fqFlag;
        title = "复权选择";
        anchor = fqButton.get();
    }
    pickIndex = int16_t(tag);
    nSelectIndex = int16_t(row);
    // Below the button that opened it (above when there is no room),
    // kept inside the chart.
    const ui::Rect a = anchor ? anchor->frame() : ui::Rect(viewWidth * 0.5, 0, 0, 0);
    const PopTipPlace place =
        PlacePopTip(a, {width, height}, {double(viewWidth), double(viewHeight)});
    m_actionview->setFrame(place.panel);
    m_actionview->SetInfo(Shown(title), this, width, height, row, tag, myZavActionView::kListMode,
                          0);
    auto bubble = ui::MakeView<FxtPopTip>(this, m_actionview, place);
    addSubview(bubble);
    visiblePopTipViews.push_back(bubble);
}

void EZavFxtView::CloseChoosers() {
    while (!visiblePopTipViews.empty()) {
        visiblePopTipViews.front()->removeFromSuperview();
        visiblePopTipViews.erase(visiblePopTipViews.begin());
    }
}

void EZavFxtView::OnHisZst() {
    const KLineCalc& c = m_calc;
    if (c.cursor >= 1 && uint32_t(c.cursor) <= uint32_t(c.m_AnalyseData.size()) - 1 &&
        !c.m_AnalyseData.empty() && m_delegateRef)
        m_delegateRef->switchToHisZst(c.m_AnalyseData[size_t(c.cursor)].date);
}

int32_t EZavFxtView::PeriodSegmentIndex(int32_t period) {
    if (period >= 0 && period <= 6) return period + 2;
    if (period == 10) return 9;
    if (period == 11) return 10;
    return period;
}

}  // namespace charts
