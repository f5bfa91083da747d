// Headless frame time of a quote list: a grid view of 30 securities by 12
// columns (a frozen name column, a pinned header row, 360 text cells of
// which those in view exist) on a 375 x 667 point screen at scale 2,
// scrolled one step a frame, up and down or sideways. Each frame lays the
// grid out (cells leaving the view go to the pool, cells coming in are
// filled again) and draws it: into a recording (the view tree's own cost)
// and with QPainter on Qt's offscreen platform (what a frame on the screen
// costs). The goal is a frame under 3 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ui/bitmap.h"
#include "ui/grid_view.h"
#include "ui/test_driver.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace ui;

constexpr int kRows = 30;
constexpr int kColumns = 12;

// Figures made up from the row and column; rising ones red, falling green.
class Quotes : public GridViewDataSource {
public:
    int numberOfRowsInGridView(GridView&) override { return kRows; }
    int numberOfColumnsInGridView(GridView&) override { return kColumns; }
    double widthForColumn(GridView&, int column) override { return column == 0 ? 96 : 78; }
    GridViewCellPtr cellForIndex(GridView& grid, GridIndex i) override {
        GridViewCellPtr cell = grid.dequeueReusableCellWithIdentifier("q");
        if (!cell) cell = MakeView<GridViewCell>("q");
        Label& label = cell->textLabel();
        const double change = std::sin(i.row * 1.7 + i.column * 0.3) * 5;
        char text[32];
        if (i.column == 0)
            std::snprintf(text, sizeof text, "证券%02d", i.row);
        else
            std::snprintf(text, sizeof text, "%.2f", 10 + i.row * 0.37 + change);
        label.setText(text);
        label.setTextAlignment(i.column == 0 ? TextAlignment::kLeft : TextAlignment::kRight);
        label.setTextColor(change >= 0 ? Color::FromBytes(220, 40, 40)
                                       : Color::FromBytes(20, 150, 60));
        return cell;
    }
    GridViewCellPtr headerCellForColumn(GridView& grid, int column) override {
        GridViewCellPtr cell = grid.dequeueReusableCellWithIdentifier("h");
        if (!cell) {
            cell = MakeView<GridViewCell>("h");
            cell->setBackgroundColor(Color::FromWhite(0.94));
        }
        cell->textLabel().setText(column == 0 ? "名称" : "栏目" + std::to_string(column));
        return cell;
    }
};

struct Screen {
    TestDriver driver{kScreen47Inch, 2};
    Quotes quotes;
    std::shared_ptr<GridView> grid;
    Screen() {
        auto root = MakeView<View>();
        root->setBackgroundColor(Color::White());
        grid = MakeView<GridView>(Rect(0, 64, 375, 603));
        grid->setRowHeight(44);
        grid->setDataSource(&quotes);
        root->addSubview(grid);
        driver.setRootView(root);
        driver.Render();
    }
    // One frame's step: down (or right) to the end, then back.
    void Step(bool sideways) {
        const Point max = grid->MaximumOffset();
        const double limit = sideways ? max.x : max.y;
        double at = sideways ? grid->contentOffset().x : grid->contentOffset().y;
        at += m_direction * 7;
        if (at > limit || at < 0) {
            m_direction = -m_direction;
            at = std::clamp(at, 0.0, limit);
        }
        grid->setContentOffset(sideways ? Point{at, 0} : Point{0, at});
    }

private:
    double m_direction = 1;
};

void BM_GridScrollFrameQPainter(benchmark::State& state) {
    Screen screen;
    const bool sideways = state.range(0) != 0;
    for (auto _ : state) {
        screen.Step(sideways);
        Bitmap bmp = RenderToBitmap(screen.driver);
        benchmark::DoNotOptimize(bmp.width());
    }
    state.counters["cells"] = double(screen.grid->visibleCellCount());
    state.SetLabel(sideways ? "sideways, QPainter offscreen" : "up and down, QPainter offscreen");
}
BENCHMARK(BM_GridScrollFrameQPainter)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

void BM_GridScrollFrameRecording(benchmark::State& state) {
    Screen screen;
    const bool sideways = state.range(0) != 0;
    for (auto _ : state) {
        screen.Step(sideways);
        auto recording = screen.driver.Record();
        benchmark::DoNotOptimize(recording->calls().size());
    }
    state.counters["cells"] = double(screen.grid->visibleCellCount());
    state.SetLabel(sideways ? "sideways, recording" : "up and down, recording");
}
BENCHMARK(BM_GridScrollFrameRecording)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
