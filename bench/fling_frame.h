// One frame of a fling over a long list, as the scrolling benchmarks
// measure it: the list 40 points further (back to the top past its end),
// laid out, and what changed painted.
#pragma once

#include <benchmark/benchmark.h>

#include "ui/bitmap.h"
#include "ui/scroll_view.h"
#include "ui/test_driver.h"

namespace bench_pack {

inline void FlingFrame(ui::ScrollView& list, ui::TestDriver& driver, ui::Bitmap& bitmap) {
    double y = list.contentOffset().y + 40;
    if (y > list.contentSize().height - list.bounds().height()) y = 0;
    list.setContentOffset(ui::Point(0, y));
    driver.RunTurn();
    benchmark::DoNotOptimize(ui::RenderChanges(driver, bitmap).size());
}

}  // namespace bench_pack
