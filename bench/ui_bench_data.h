// Data the screens' benchmarks draw: candles of a K-line chart with their
// moving averages, and a 10,000-row quote table's data source.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/table_view.h"

namespace ui_bench {

struct Candle {
    double open, close, high, low, volume;
};

// A price wandering smoothly from 3000, the same every run.
inline std::vector<Candle> MakeCandles(int n) {
    std::vector<Candle> out;
    double price = 3000;
    for (int i = 0; i < n; ++i) {
        double open = price;
        double close = price + 30 * std::sin(i * 0.37) + 12 * std::cos(i * 1.3);
        out.push_back({open, close, std::max(open, close) + 10 + i % 7,
                       std::min(open, close) - 10 - i % 5,
                       1000 + 800 * std::fabs(std::sin(i * 0.21))});
        price = close;
    }
    return out;
}

// The moving average of the closes over a number of days.
inline std::vector<double> Average(const std::vector<Candle>& c, int days) {
    std::vector<double> out;
    double sum = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        sum += c[i].close;
        if (i >= size_t(days)) sum -= c[i - size_t(days)].close;
        out.push_back(sum / double(std::min(i + 1, size_t(days))));
    }
    return out;
}

constexpr int kQuoteRows = 10000;

// Quote rows: a code with a name, and a price.
class QuoteRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRowsInSection(ui::TableView&, int) override { return kQuoteRows; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override {
        ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("quote");
        if (!cell) cell = ui::MakeView<ui::TableViewCell>("quote");
        cell->textLabel().setText("600" + std::to_string(100 + ip.row % 900) + " 青松银行");
        cell->detailTextLabel().setText(std::to_string(10 + ip.row % 37) + ".25");
        return cell;
    }
};

}  // namespace ui_bench
