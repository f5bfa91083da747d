#include "demo_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/activity_indicator.h"
#include "ui/draw_context.h"
#include "ui/gesture.h"
#include "ui/status_banner.h"

namespace demo {

namespace {

using namespace ui;

}  // namespace

void CandleView::drawRect(const Rect&) {
    DrawContext& ctx = *CurrentContext();
    const Rect& b = bounds();
    ctx.SetStrokeColor(Color::FromBytes(90, 100, 120));
    ctx.SetLineWidth(0.5);
    for (int i = 1; i < 4; ++i) {
        ctx.MoveToPoint(0, b.height() * i / 4);
        ctx.AddLineToPoint(b.width(), b.height() * i / 4);
    }
    ctx.StrokePath();
    double price = 50;
    int n = m_candles;
    double w = b.width() / n;
    for (int i = 0; i < n; ++i) {
        double open = price, close = price + 8 * std::sin(i * 0.7) + (i % 3 - 1) * 3;
        double high = std::max(open, close) + 4, low = std::min(open, close) - 4;
        auto y = [&](double v) { return b.height() - v / 100 * b.height(); };
        Color c = close >= open ? Color::FromBytes(230, 60, 50) : Color::FromBytes(40, 180, 90);
        ctx.SetStrokeColor(c);
        ctx.SetFillColor(c);
        ctx.StrokeLine({i * w + w / 2, y(high)}, {i * w + w / 2, y(low)});
        ctx.FillRect(Rect(i * w + w * 0.15, y(std::max(open, close)), w * 0.7,
                          std::max(1.0, std::fabs(y(open) - y(close)))));
        price = close;
    }
    ctx.SetTextColor(Color::White());
    ctx.DrawText("日K 上证指数 " + std::to_string(n), {4, 2}, Font::SystemFont(11));
}

double CandleView::FingerDistance(const Event& event) const {
    TouchSet touches = event.touchesForView(this);
    if (touches.size() < 2) return 0;
    Point a = touches[0]->locationInView(this), b = touches[1]->locationInView(this);
    return std::hypot(a.x - b.x, a.y - b.y);
}

void CandleView::touchesBegan(const TouchSet&, const Event& event) {
    m_startDistance = FingerDistance(event);
    m_startCandles = m_candles;
}

void CandleView::touchesMoved(const TouchSet&, const Event& event) {
    double distance = FingerDistance(event);
    if (m_startDistance <= 0 || distance <= 0) return;
    // Fingers apart zoom in: fewer, wider candles.
    int candles =
        std::clamp(int(std::lround(m_startCandles * m_startDistance / distance)), 10, 120);
    if (candles == m_candles) return;
    m_candles = candles;
    setNeedsDisplay();
}

std::unique_ptr<Scene> MakeScene(double width) {
    auto scene = std::make_unique<Scene>();
    auto root = MakeView<View>();
    root->setBackgroundColor(kBackground);
    scene->root = root;

    auto title = MakeView<Label>(Rect(0, 20, width, 44));
    title->setText("行情演示 · 点击与双击");
    title->setFont(Font::BoldSystemFont(18));
    title->setTextColor(Color::White());
    title->setTextAlignment(TextAlignment::kCenter);
    root->addSubview(title);

    scene->chart = MakeView<CandleView>(Rect(10, 70, width - 20, 200));
    scene->chart->setBackgroundColor(Color::FromBytes(28, 36, 56));
    scene->chart->setClipsToBounds(true);
    scene->chart->setMultipleTouchEnabled(true);
    root->addSubview(scene->chart);

    scene->counter = MakeView<Label>(Rect(20, 290, width - 40, 30));
    scene->counter->setText("已点击 0 次");
    scene->counter->setTextColor(Color::White());
    scene->counter->setTextAlignment(TextAlignment::kCenter);
    root->addSubview(scene->counter);

    scene->button = MakeView<Button>(Rect(width / 2 - 80, 330, 160, 44));
    scene->button->setBackgroundColor(kButtonColor);
    scene->button->setTitle("买入", kControlStateNormal);
    scene->button->setTitle("松开买入", kControlStateHighlighted);
    scene->button->setTitleFont(Font::BoldSystemFont(17));
    root->addSubview(scene->button);
    Scene* s = scene.get();
    auto banner = MakeView<StatusBarBanner>();
    scene->button->addTarget(
        [s, banner](Button&) {
            ++s->presses;
            std::string count = std::to_string(s->presses);
            s->counter->setText(std::string("已点击 ").append(count).append(" 次"));
            banner->Show(*s->root, std::string("委托已提交 #").append(count), nullptr, 2.0);
        },
        kControlEventTouchUpInside);

    scene->square = MakeView<View>(Rect(width / 2 - 40, 400, 80, 80));
    scene->square->setBackgroundColor(Color::FromBytes(60, 140, 230));
    auto turn = std::make_shared<TapGestureRecognizer>([](GestureRecognizer& g) {
        View* v = g.view();
        View::animate(0.4, [v] { v->setTransform(v->transform().Rotated(M_PI / 4)); });
    });
    turn->setNumberOfTapsRequired(2);
    scene->square->addGestureRecognizer(turn);
    root->addSubview(scene->square);

    auto spinner = MakeView<ActivityIndicator>(ActivityIndicatorStyle::kWhite);
    spinner->setCenter({width / 2, 510});
    spinner->startAnimating();
    root->addSubview(spinner);
    return scene;
}

}  // namespace demo
