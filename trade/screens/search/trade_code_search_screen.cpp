#include "trade_code_search_screen.h"

#include "device/main_screen.h"
#include "runloop/run_loop.h"
#include "page_style.h"
#include "ui/label.h"
#include "zav_core_sdk_delegate.h"

namespace trade {
namespace {

constexpr double kRowHeight = 44;
constexpr double kSellHeaderHeight = 50;
// Lists end this far above the screen's bottom, as on the system's bars.
constexpr double kListBottom = 126 + 20;

std::shared_ptr<ui::Label> HeaderLabel(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame,
                                       const std::string& text) {
    auto label = ui::MakeView<ui::Label>(frame);
    label->setText(ShownText(text));
    label->setFont(ui::Font::Named("Effra", 14));
    label->setTextColor(TradeSearchColour(locator, "BK_TABLE_Color_CODE"));
    label->setTextAlignment(ui::TextAlignment::kLeft);
    label->setBackgroundColor(ui::Color::Clear());
    return label;
}

}  // namespace

TradeCodeSearchScreen::TradeCodeSearchScreen(core::ZAVCoreSDKDelegate& locator,
                                             TradeAccountRegistry& registry,
                                             TradeSearchSettings settings)
    : m_locator(locator),
      m_search(std::make_shared<TradeCodeSearch>(locator, registry, settings)) {}

void TradeCodeSearchScreen::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    SetPushedBackButton(m_locator, *this);
    const TradeSearchSettings& s = m_search->settings();
    const double H = view()->bounds().height();
    m_bar.Build(m_locator, *view(),
                m_search->sellSide() ? "请输入查询代码" : "请输入查询代码/首字母",
                H - kListBottom - s.menuHeight, this);
    m_bar.table->setDataSource(this);
    m_bar.table->setDelegate(this);
    m_bar.join->addTarget([this](ui::Button&) { m_search->buttonJoin(); },
                          ui::kControlEventTouchUpInside);
    // At a desk Return is 进入: the code typed goes to the order form (the
    // keyboard's 确定 only closes the keyboard).
    setDefaultButton(m_bar.join);
    m_bar.input->onEditingChanged = [this](ui::TextField& field) {
        m_search->TextChanged(field.text());
    };
    if (m_search->sellSide()) {
        const double W = view()->bounds().width(), pull = m_bar.table->bounds().height();
        m_refresh =
            ui::MakeView<ui::PullRefreshView>(ui::Rect(0, -pull, W, pull), "whiteArrow.png",
                                              TradeSearchColour(m_locator, "BK_TABLE_Color_CODE"),
                                              ui::ActivityIndicatorStyle::kWhite);
        m_refresh->setDelegate(this);
        m_bar.table->addSubview(m_refresh);
        // A few holdings, or none after a refused query, leave the list
        // shorter than its view: it must still take a pull.
        m_bar.table->setAlwaysBounceVertical(true);
    }

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_search->onReload = [this, weak](bool toTop) {
        if (weak.lock()) Reload(toTop);
    };
    m_search->onResignFocus = [this, weak] {
        if (weak.lock()) killtextfocus();
    };
    m_search->onAlert = [this, weak](const std::string& message) {
        if (weak.lock()) ShowAlert(message);
    };
    m_search->onRefreshEnded = [this, weak] {
        if (!weak.lock() || !m_refresh) return;
        m_loading = false;
        m_refresh->refreshScrollViewDataSourceDidFinishedLoading(*m_bar.table);
    };
    m_search->Load();
}

void TradeCodeSearchScreen::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    m_search->viewDidAppear2(true);
    if (m_bar.table) m_bar.table->reloadData();
}

void TradeCodeSearchScreen::showKeyboard() {
    // Shown again with the query it had: the query stays in view, chosen
    // whole, and the next key starts a new one.
    m_search->StartOverOnNextKey();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().Post([this, weak] {
        if (!weak.lock() || !m_bar.input) return;
        m_bar.input->becomeFirstResponder();
        if (m_search->startsOver()) m_bar.input->selectAll();
    });
}

void TradeCodeSearchScreen::killtextfocus() {
    if (m_bar.input) m_bar.input->resignFirstResponder();
}

void TradeCodeSearchScreen::cleandata() { m_search->cleandata(); }

void TradeCodeSearchScreen::changeScheme() {
    m_bar.ApplyScheme(m_locator);
    if (m_bar.table) m_bar.table->reloadData();
}

void TradeCodeSearchScreen::OnFlush() {
    m_search->viewDidAppear2(true);
    if (m_bar.table) m_bar.table->reloadData();
}

void TradeCodeSearchScreen::Reload(bool toTop) {
    if (m_bar.input && m_bar.input->text() != m_search->text())
        m_bar.input->setText(m_search->text());
    if (!m_bar.table) return;
    if (toTop) m_bar.table->setContentOffset({0, 0});
    m_bar.table->reloadData();
}

void TradeCodeSearchScreen::ShowAlert(const std::string& message) {
    m_alert = std::make_shared<ui::AlertView>(ShownText("提示"), ShownText(message), nullptr,
                                              ShownText("确定"));
    m_alert->show();
}

// ---- The list ----------------------------------------------------------------------------

int TradeCodeSearchScreen::numberOfRowsInSection(ui::TableView&, int) {
    return int(m_search->RowCount());
}

double TradeCodeSearchScreen::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    return m_search->KindOfRow(size_t(path.row)) == TradeCodeSearch::RowKind::kSellHeader
               ? kSellHeaderHeight
               : kRowHeight;
}

ui::TableViewCellPtr TradeCodeSearchScreen::cellForRowAtIndexPath(ui::TableView& table,
                                                                  ui::IndexPath path) {
    ui::TableViewCellPtr cell = FreshCell(table);
    ui::View& content = cell->contentView();
    const double W = view()->bounds().width();
    const size_t row = size_t(path.row);
    const size_t index = m_search->EntryIndexOfRow(row);
    switch (m_search->KindOfRow(row)) {
        case TradeCodeSearch::RowKind::kClearHistory: {
            auto label = HeaderLabel(m_locator, {15, 1, W, 39}, "点击清除历史查询记录");
            label->setTextAlignment(ui::TextAlignment::kCenter);
            content.addSubview(label);
            break;
        }
        case TradeCodeSearch::RowKind::kSellHeader:
            content.addSubview(
                HeaderLabel(m_locator, {15, 0, W, 25},
                            m_search->credit() ? "以下为可卖出标的信息" : "以下为可卖出股份信息"));
            content.addSubview(HeaderLabel(m_locator, {15, 25, W / 4 - 15, 25}, "证券名称"));
            content.addSubview(HeaderLabel(m_locator, {W / 4, 25, W / 4, 25}, "证券代码"));
            content.addSubview(HeaderLabel(m_locator, {W / 2, 25, W / 4, 25}, "可卖数量"));
            content.addSubview(HeaderLabel(m_locator, {3 * W / 4, 25, W / 4, 25}, "操作"));
            break;
        case TradeCodeSearch::RowKind::kEntry: {
            const platform::Dictionary& entry = m_search->list()[index];
            AddNameLabel(m_locator, content, entry, W, true);
            AddCodeLabel(m_locator, content, {160, 1, 100, 39}, entry["ZQCODE"].StringValue());
            std::weak_ptr<ui::ViewController> weak = weak_from_this();
            AddSelfSelectedButton(
                m_locator, content, entry, W, int(row) + kAddSelfSelectedTag,
                [this, weak](int tag) {
                    if (weak.lock()) m_search->AddToSelfSelected(size_t(tag - kAddSelfSelectedTag));
                });
            break;
        }
        case TradeCodeSearch::RowKind::kHolding:
            BuildHolding(content, index, W);
            break;
        case TradeCodeSearch::RowKind::kNone:
            break;
    }
    return cell;
}

void TradeCodeSearchScreen::BuildHolding(ui::View& content, size_t index, double W) {
    if (index >= m_search->list().size()) return;
    const platform::Dictionary& entry = m_search->list()[index];
    AddNameLabel(m_locator, content, entry, W, false);
    AddCodeLabel(m_locator, content, {W / 4, 1, W / 4, 40}, entry["ZQCODE"].StringValue());
    AddCodeLabel(m_locator, content, {W / 2, 1, W / 4, 40}, entry["KMSL"].StringValue());
    const bool collateral = entry["DICTFLAG"].IntegerValue() == kHoldingsDictFlag;
    std::string title = ShownText("卖出");
    if (m_search->credit()) title = collateral ? "担保品卖出" : "融券卖出";
    auto sell = ui::MakeView<ui::Button>(ui::Rect{3 * W / 4, 10, W / 4 - 15, 24});
    sell->setTag(kAddSelfSelectedTag + int(index));
    sell->setTitle(title, ui::kControlStateNormal);
    sell->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    sell->setTitleFont(ui::Font::Named("Effra", shell::MainScreenWidth() == 320 ? 12 : 14));
    const auto picture = m_locator.GetZavSkinImg2(
        kTradeResourceGroup, m_search->credit() && collateral ? "sure2" : "sure1");
    sell->setBackgroundImage(picture, ui::kControlStateNormal);
    sell->setBackgroundImage(picture, ui::kControlStateHighlighted);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    sell->addTarget(
        [this, weak](ui::Button& b) {
            if (weak.lock()) m_search->OnSell(size_t(b.tag() - kAddSelfSelectedTag));
        },
        ui::kControlEventTouchUpInside);
    content.addSubview(sell);
}

void TradeCodeSearchScreen::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (m_search->sellSide()) return;
    table.deselectRowAtIndexPath(path, true);
    m_search->SelectRow(size_t(path.row));
}

void TradeCodeSearchScreen::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (m_refresh) m_refresh->refreshScrollViewDidScroll(scroll);
}

void TradeCodeSearchScreen::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    if (m_refresh) m_refresh->refreshScrollViewDidEndDragging(scroll);
}

void TradeCodeSearchScreen::pullRefreshDidTrigger(ui::PullRefreshView&) {
    m_loading = true;
    OnFlush();
}

// ---- Keys ------------------------------------------------------------------------------

void TradeCodeSearchScreen::ShowKeyValue(const std::string& text, uint8_t) {
    m_search->SetText(m_bar.input ? m_bar.input->text() : m_search->text());
    m_search->ShowKeyValue(text);
}

void TradeCodeSearchScreen::DeleteWithKeyType(uint8_t) {
    m_search->SetText(m_bar.input ? m_bar.input->text() : m_search->text());
    m_search->DeleteWithKeyType();
}

void TradeCodeSearchScreen::DidSelectKey(int16_t code, quotes::ZavKeyBoardView&) {
    m_search->DidSelectKey(code);
}

}  // namespace trade
