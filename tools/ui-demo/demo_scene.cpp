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

void CandleView::setCandles(int candles) {
    candles = std::clamp(candles, 10, 120);
    if (candles == m_candles) return;
    m_candles = candles;
    setNeedsDisplay();
}

void AddPinchZoom(const std::shared_ptr<CandleView>& chart) {
    std::weak_ptr<CandleView> weak = chart;
    auto startCandles = std::make_shared<int>(chart->candles());
    chart->setMultipleTouchEnabled(true);
    chart->addGestureRecognizer(std::make_shared<PinchGestureRecognizer>([=](GestureRecognizer& g) {
        auto view = weak.lock();
        if (!view) return;
        auto& pinch = static_cast<PinchGestureRecognizer&>(g);
        if (g.state() == GestureRecognizer::State::kBegan) *startCandles = view->candles();
        // Fingers all but together must not divide by nothing.
        view->setCandles(int(std::lround(*startCandles / std::max(pinch.scale(), 0.05))));
    }));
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
    AddPinchZoom(scene->chart);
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
