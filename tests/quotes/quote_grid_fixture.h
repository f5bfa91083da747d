// The quote grid on a 375 x 667 phone over the generated pack: a grid of
// invented rows on a plain root view, an owner that records what the grid
// tells it, and helpers that read back what a row or title shows.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../shell_screens/screen_fixture.h"
#include "quote_grid_view.h"

// What the grid told its owner, in order.
struct GridOwner : quotes::EZavGridViewProtocol {
    struct Tap {
        unsigned row, col;
        bool operator==(const Tap&) const = default;
    };
    struct Sort {
        unsigned col, type;
        bool operator==(const Sort&) const = default;
    };
    std::vector<Tap> taps;
    std::vector<Sort> sorts;
    std::vector<bool> pulls;
    std::string headerCaption = "总计 20(条)", footerCaption = "第 1 页";

    void didSelectRow(quotes::EZavGridView&, unsigned row, unsigned col) override {
        taps.push_back({row, col});
    }
    void didSort(quotes::EZavGridView&, unsigned col, unsigned type) override {
        sorts.push_back({col, type});
    }
    std::string getRefreshHeaderDataSource(quotes::EZavGridView&) override { return headerCaption; }
    std::string getRefreshFooterDataSource(quotes::EZavGridView&) override { return footerCaption; }
    void reloadTableViewDataSource(quotes::EZavGridView&, bool direct) override {
        pulls.push_back(direct);
    }
};

// Row i of the invented list: a rising, falling or unchanged security in
// turn, with latest, change percentage, change, volume and amount texts.
inline quotes::QuoteGridRow InventedRow(int i) {
    char name[32], code[16];
    std::snprintf(name, sizeof(name), "样本%04d", i);
    std::snprintf(code, sizeof(code), "6%05d", 900 + i);
    quotes::QuoteGridRow row;
    row.name = name;
    row.code = code;
    row.setcode = 1;
    const int kind = (i - 1) % 3;  // 0 rising, 1 falling, 2 unchanged
    const double close = 10 + (i % 17) * 0.5, change = kind == 0 ? 0.12 : kind == 1 ? -0.3 : 0;
    char latest[16], percent[16], delta[16];
    std::snprintf(latest, sizeof(latest), "%.2f", close + change);
    std::snprintf(percent, sizeof(percent), "%.2f%%", change / close * 100);
    std::snprintf(delta, sizeof(delta), "%.2f", change);
    row.values = {latest, percent, delta, std::to_string(1000 + i * 37) + "万", "1.52亿", "2.31%",
                  "0.98", "12.40", "9.80"};
    return row;
}

inline std::vector<std::string> InventedHeader() {
    return {"名称", "最新", "涨幅", "涨跌", "成交量", "成交额", "换手率", "量比", "最高", "最低"};
}

class QuoteGridTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 667});
        m_root->setBackgroundColor(ui::Color::White());
        m_driver.setRootView(m_root);
    }

    // A grid filling the screen below a 64-point bar, with n invented rows
    // and a value column of 80 points for every title.
    // prepare runs before the grid is first shown.
    std::shared_ptr<quotes::EZavGridView> MakeGrid(
        int n, quotes::EZavGridView::Kind kind = quotes::EZavGridView::Kind::kPaged,
        const std::function<void(quotes::EZavGridView&)>& prepare = {}) {
        auto grid = std::make_shared<quotes::EZavGridView>(ui::Rect{0, 64, 375, 603}, m_locator,
                                                           false, kind);
        grid->header = InventedHeader();
        grid->colWidth.assign(grid->header.size(), 80);
        grid->colWidth[0] = 100;
        for (int i = 1; i <= n; ++i) grid->rows.push_back(InventedRow(i));
        grid->gridDelegate = &m_owner;
        if (prepare) prepare(*grid);
        m_root->addSubview(grid);
        grid->Flush();
        grid->RefreshDataSource();
        m_driver.RunTurn();
        return grid;
    }

    static quotes::EZavGridViewCell* Cell(const quotes::EZavGridView& grid, int row, int column) {
        return dynamic_cast<quotes::EZavGridViewCell*>(grid.table().cellAtIndex({row, column}));
    }
    // The text of value column c of table row r (the header row is
    // kHeaderRow); "(none)" when the cell is not in view.
    static std::string ValueText(const quotes::EZavGridView& grid, int row, int c) {
        auto* cell = Cell(grid, row, c + 1);
        return cell && cell->valueLabel() ? cell->valueLabel()->text() : "(none)";
    }

    GridOwner m_owner;
    std::shared_ptr<ui::View> m_root;
};
