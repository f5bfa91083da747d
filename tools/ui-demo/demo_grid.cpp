#include "demo_grid.h"

#include <cmath>
#include <cstdio>

namespace demo {

using namespace ui;

namespace {

const Color kRising = Color::FromBytes(222, 40, 40);
const Color kFalling = Color::FromBytes(20, 150, 60);
const Color kLevel = Color::FromWhite(0.2);

std::string Fixed(double value, int decimals, const char* suffix = "") {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, suffix);
    return text;
}

// Volumes and amounts in 万 (ten thousands) or 亿 (hundred millions).
std::string Large(double value) {
    if (value >= 1e8) return Fixed(value / 1e8, 2, "亿");
    if (value >= 1e4) return Fixed(value / 1e4, 1, "万");
    return Fixed(value, 0);
}

Color Direction(double value, double reference) {
    return value > reference ? kRising : value < reference ? kFalling : kLevel;
}

}  // namespace

std::vector<Quote> InventedQuotes() {
    static const char* const kNames[] = {
        "华屿科技", "江南银行", "北海能源", "东屿电气", "西湖医药", "南山钢铁",
        "青峰通信", "远洋航运", "金桥地产", "长河证券", "天元化工", "星辰软件",
        "瑞丰食品", "海川汽车", "明德教育", "嘉和保险", "宏图建设", "安泰电力",
        "云帆传媒", "鼎盛材料", "博远机械", "华信电子", "泰山水泥", "松江纺织",
        "龙腾矿业", "恒通物流", "新禾农业", "光华光电", "中和环保", "万象零售"};
    std::vector<Quote> out;
    for (int i = 0; i < 30; ++i) {
        Quote q;
        q.name = kNames[i];
        q.code = (i % 2 ? "000" : "600") + Fixed(100 + i * 37, 0);
        q.previousClose = 5 + std::fmod(i * 7.31, 60);
        // Changes between about -6 % and +6 %, a few unchanged.
        const double change = i % 7 == 3 ? 0 : std::sin(i * 1.91) * 0.06;
        q.last = std::round(q.previousClose * (1 + change) * 100) / 100;
        q.open = std::round(q.previousClose * (1 + change / 3) * 100) / 100;
        q.high = std::max({q.last, q.open}) * 1.012;
        q.low = std::min({q.last, q.open}) * 0.991;
        q.volume = 20000 + std::fmod(i * 91711.0, 900000);
        out.push_back(q);
    }
    return out;
}

QuoteGridPage::QuoteGridPage() : quotes(InventedQuotes()) { setTitle("行情表格"); }

QuoteGridPage::~QuoteGridPage() {
    if (grid) {
        grid->setDataSource(nullptr);
        grid->setDelegate(nullptr);
    }
}

const std::vector<std::string>& QuoteGridPage::ColumnTitles() {
    static const std::vector<std::string> titles = {"名称", "最新",   "涨跌",   "涨幅",
                                                    "昨收", "今开",   "最高",   "最低",
                                                    "振幅", "成交量", "成交额", "代码"};
    return titles;
}

void QuoteGridPage::viewDidLoad() {
    view()->setBackgroundColor(Color::White());
    grid = MakeView<GridView>(view()->bounds());
    grid->setRowHeight(40);
    grid->setDelegate(this);
    grid->setDataSource(this);
    view()->addSubview(grid);
}

void QuoteGridPage::viewDidLayoutSubviews() { grid->setFrame(view()->bounds()); }

int QuoteGridPage::numberOfRowsInGridView(GridView&) { return int(quotes.size()); }

int QuoteGridPage::numberOfColumnsInGridView(GridView&) { return int(ColumnTitles().size()); }

double QuoteGridPage::widthForColumn(GridView&, int column) { return column == 0 ? 92 : 76; }

GridViewCellPtr QuoteGridPage::cellForIndex(GridView& g, GridIndex i) {
    GridViewCellPtr cell = g.dequeueReusableCellWithIdentifier("quote");
    if (!cell) cell = MakeView<GridViewCell>("quote");
    const Quote& q = quotes[size_t(i.row)];
    Label& label = cell->textLabel();
    label.setFont(Font::SystemFont(i.column == 0 ? 16 : 15));
    label.setTextAlignment(i.column == 0 ? TextAlignment::kLeft : TextAlignment::kRight);
    const double change = q.last - q.previousClose;
    std::string text;
    Color color = kLevel;
    switch (i.column) {
        case 0:
            text = q.name;
            break;
        case 1:
            text = Fixed(q.last, 2);
            color = Direction(q.last, q.previousClose);
            break;
        case 2:
            text = Fixed(change, 2);
            color = Direction(change, 0);
            break;
        case 3:
            text = Fixed(change / q.previousClose * 100, 2, "%");
            color = Direction(change, 0);
            break;
        case 4:
            text = Fixed(q.previousClose, 2);
            break;
        case 5:
            text = Fixed(q.open, 2);
            color = Direction(q.open, q.previousClose);
            break;
        case 6:
            text = Fixed(q.high, 2);
            color = Direction(q.high, q.previousClose);
            break;
        case 7:
            text = Fixed(q.low, 2);
            color = Direction(q.low, q.previousClose);
            break;
        case 8:
            text = Fixed((q.high - q.low) / q.previousClose * 100, 2, "%");
            break;
        case 9:
            text = Large(q.volume);
            break;
        case 10:
            text = Large(q.volume * 100 * q.last);
            break;
        default:
            text = q.code;
            break;
    }
    label.setText(text);
    label.setTextColor(color);
    return cell;
}

GridViewCellPtr QuoteGridPage::headerCellForColumn(GridView& g, int column) {
    GridViewCellPtr cell = g.dequeueReusableCellWithIdentifier("title");
    if (!cell) {
        cell = MakeView<GridViewCell>("title");
        cell->setBackgroundColor(Color::FromWhite(0.94));
        cell->textLabel().setFont(Font::SystemFont(13));
        cell->textLabel().setTextColor(Color::FromWhite(0.4));
    }
    cell->textLabel().setText(ColumnTitles()[size_t(column)]);
    cell->textLabel().setTextAlignment(column == 0 ? TextAlignment::kLeft : TextAlignment::kRight);
    return cell;
}

EditTablePage::EditTablePage() {
    setTitle("编辑表格");
    const std::vector<Quote> quotes = InventedQuotes();
    sections.resize(2);
    for (size_t i = 0; i < 14; ++i) sections[i < 8 ? 0 : 1].push_back(quotes[i].name);
}

EditTablePage::~EditTablePage() {
    if (table) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void EditTablePage::viewDidLoad() {
    view()->setBackgroundColor(Color::White());
    table = MakeView<TableView>(view()->bounds());
    table->setDelegate(this);
    table->setDataSource(this);
    table->setEditing(true, false);
    view()->addSubview(table);
}

void EditTablePage::viewDidLayoutSubviews() { table->setFrame(view()->bounds()); }

int EditTablePage::numberOfSectionsInTableView(TableView&) { return int(sections.size()); }

int EditTablePage::numberOfRowsInSection(TableView&, int section) {
    return int(sections[size_t(section)].size());
}

std::string EditTablePage::titleForHeaderInSection(TableView&, int section) {
    return section == 0 ? "自选股" : "最近浏览";
}

TableViewCellPtr EditTablePage::cellForRowAtIndexPath(TableView& t, IndexPath ip) {
    TableViewCellPtr cell = t.dequeueReusableCellWithIdentifier("stock");
    if (!cell) cell = MakeView<TableViewCell>("stock");
    cell->textLabel().setText(sections[size_t(ip.section)][size_t(ip.row)]);
    return cell;
}

void EditTablePage::commitEditingStyle(TableView& t, TableViewCellEditingStyle, IndexPath ip) {
    auto& rows = sections[size_t(ip.section)];
    rows.erase(rows.begin() + ip.row);
    t.deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::kAutomatic);
}

void EditTablePage::moveRowAtIndexPath(TableView&, IndexPath from, IndexPath to) {
    auto& rows = sections[size_t(from.section)];
    std::string row = rows[size_t(from.row)];
    rows.erase(rows.begin() + from.row);
    rows.insert(rows.begin() + to.row, row);
}

}  // namespace demo
