#include "stock_search_screen.h"

#include "custom_setting.h"
#include "device/main_screen.h"
#include "page_style.h"
#include "position_info.h"
#include "screen_registry.h"
#include "ui/label.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"

namespace quotes {
namespace {

constexpr int kSearchBarTag = 988;
constexpr int kTableTag = 10001;

std::string Shown(const std::string& text) { return core::ZavUtil::F(text).value_or(text); }

std::shared_ptr<ui::Label> RowLabel(const ui::Rect& frame, const std::string& text,
                                    const ui::Font& font, ui::Color colour,
                                    ui::TextAlignment alignment) {
    auto label = ui::MakeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(ui::Color::Clear());
    return label;
}

}  // namespace

StockSearchScreen::StockSearchScreen(core::ZAVCoreSDKDelegate& locator,
                                     std::shared_ptr<StockSearchController> controller)
    : m_locator(locator), m_controller(std::move(controller)) {}

void StockSearchScreen::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const core::ColourInfo* colours = m_locator.GetColorInfo().get();
    const auto pos = m_locator.GetPosInfo();
    const auto settings = m_locator.GetCustomSetting();
    const double W = shell::MainScreenWidth();
    const double X = view()->frame().x();
    const double H = pos->Search_Height() + (m_controller->tradeMode() ? 10 : 0);
    const double edge = pos->Search_Edge();
    view()->setBackgroundColor(ui::Color::Clear());

    auto bar = ui::MakeView<ui::View>(ui::Rect{X, 0, W, H});
    bar->setTag(kSearchBarTag);
    bar->setBackgroundColor(
        shell::TableColour(colours, core::ColourProperty::Search_BackColor, ui::Color::White()));
    view()->addSubview(bar);
    const double w = W - 2 * edge, h = w * 64 / 608, y = (H - h) / 2;
    auto frame = ui::MakeView<ui::View>(ui::Rect{edge, y, w, h});
    // The pack carries no search-frame image: a rounded field in the
    // skin's tone stands in for it.
    frame->setBackgroundColor(m_locator.GetColorStyle() == 1 ? ui::Color::FromWhite(0.22)
                                                             : ui::Color::FromWhite(0.93));
    frame->setCornerRadius(h / 2);
    bar->addSubview(frame);

    const double x = 3 * edge + 16;
    m_input = ui::MakeView<CustomInputField>(ui::Rect{x, y + (h - 24) / 2, W - x - edge, 24});
    m_input->setFont(shell::zavFontOfSize(pos->Search_Font(), pos->Search_FontBold() != 0));
    m_input->setPlaceholder(Shown("请输入股票代码/首字母"));
    m_input->setTextColor(
        shell::TableColour(colours, core::ColourProperty::Search_TxtColor, ui::Color::Black()));
    m_keyboard = ui::MakeView<ZavKeyBoardView>(
        ui::Rect{0, 176, W, 216}, settings ? int(settings->bshowab) : 0,
        settings ? int(settings->bshowgg) : 0, settings ? int(settings->bshowqh) : 0,
        settings ? int(settings->bshownum) : 0);
    m_keyboard->theDelegate = this;
    m_keyboard->initKeyBoard();
    m_input->setInputView(m_keyboard);
    view()->addSubview(m_input);

    const double L = view()->bounds().height() - (m_controller->tradeMode() ? 114 : 50) - 10 - H +
                     (m_controller->tradeMode() ? 12 : 0);
    m_tableView = ui::MakeView<ui::TableView>(ui::Rect{X, H, W, L});
    m_tableView->setTag(kTableTag);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::kSingleLine);
    m_tableView->setSeparatorColor(shell::TableColour(
        colours, core::ColourProperty::Search_History_DivideColor, ui::Color::FromWhite(0.85)));
    view()->addSubview(m_tableView);

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_controller->onReload = [this, weak](bool toTop) {
        if (weak.lock()) Reload(toTop);
    };
    m_controller->onResignFocus = [this, weak] {
        if (weak.lock() && m_input) m_input->resignFirstResponder();
    };
    m_controller->LoadHistory();
}

void StockSearchScreen::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (m_tableView) m_tableView->reloadData();
}

void StockSearchScreen::Reload(bool toTop) {
    if (m_input && m_input->text() != m_controller->text()) m_input->setText(m_controller->text());
    if (!m_tableView) return;
    if (toTop) m_tableView->setContentOffset({0, 0});
    m_tableView->reloadData();
}

int StockSearchScreen::numberOfRowsInSection(ui::TableView& table, int) {
    const core::ColourInfo* colours = m_locator.GetColorInfo().get();
    table.setBackgroundColor(shell::TableColour(colours,
                                                m_controller->showsHistory()
                                                    ? core::ColourProperty::Search_History_BackColor
                                                    : core::ColourProperty::table_BackColor,
                                                ui::Color::White()));
    return int(m_controller->RowCount());
}

double StockSearchScreen::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const auto pos = m_locator.GetPosInfo();
    switch (m_controller->KindOfRow(size_t(path.row))) {
        case StockSearchController::RowKind::kHistoryTitle:
            return pos->Search_History_Height1();
        case StockSearchController::RowKind::kClearHistory:
            return pos->Search_History_Height3();
        default:
            return pos->Search_History_Height2();
    }
}

ui::TableViewCellPtr StockSearchScreen::cellForRowAtIndexPath(ui::TableView& table,
                                                              ui::IndexPath path) {
    const core::ColourInfo* colours = m_locator.GetColorInfo().get();
    const auto pos = m_locator.GetPosInfo();
    auto colour = [&](core::ColourProperty p) {
        return shell::TableColour(colours, p, ui::Color::Black());
    };
    auto font = [](double size, double bold) { return shell::zavFontOfSize(size, bold != 0); };
    const size_t row = size_t(path.row);
    const bool last = row + 1 == m_controller->RowCount();
    const std::string id = std::string("Cell0") + (last ? "1" : "0");
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(id, ui::TableViewCell::Style::kSubtitle);
    ui::View& content = cell->contentView();
    for (const auto& sub : std::vector<ui::ViewPtr>(content.subviews())) sub->removeFromSuperview();
    const double width =
        content.bounds().width() > 0 ? content.bounds().width() : table.bounds().width();
    const ui::Color historyBack = colour(core::ColourProperty::Search_History_BackColor);
    switch (m_controller->KindOfRow(row)) {
        case StockSearchController::RowKind::kHistoryTitle:
            content.addSubview(RowLabel(
                {15, 1, width, pos->Search_History_Height1() - 1}, Shown("以下为历史查询记录"),
                font(pos->Search_History_Font1(), pos->Search_History_Font1Bold()),
                colour(core::ColourProperty::Search_History_NoteTxtColor),
                ui::TextAlignment::kLeft));
            cell->setBackgroundColor(historyBack);
            content.setBackgroundColor(historyBack);
            cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
            break;
        case StockSearchController::RowKind::kClearHistory:
            content.addSubview(RowLabel(
                {15, 1, width, pos->Search_History_Height3() - 1}, Shown("点击清除历史查询记录"),
                font(pos->Search_History_Font3(), pos->Search_History_Font3Bold()),
                colour(core::ColourProperty::Search_History_CtrlTxtColor),
                ui::TextAlignment::kCenter));
            cell->setBackgroundColor(historyBack);
            content.setBackgroundColor(historyBack);
            break;
        case StockSearchController::RowKind::kEntry: {
            const platform::Dictionary& entry = *m_controller->EntryOfRow(row);
            const double h = pos->Search_History_Height2() - 1;
            const ui::Color back = m_controller->showsHistory() ? historyBack : ui::Color::Clear();
            cell->setBackgroundColor(back);
            content.setBackgroundColor(back);
            const double W = shell::MainScreenWidth();
            const platform::MainScreen screen = platform::GetMainScreen();
            const bool wide = W == 768;
            const double typeWidth = (screen.IsPhoneClass() && screen.LongSide() == 736) ? 120
                                     : !screen.IsPhoneClass()                            ? 100
                                     : screen.LongSide() == 667                          ? 120
                                                                                         : 100;
            content.addSubview(RowLabel(
                {10, 1, 105, h}, Shown(entry["ZQNAME"].StringValue()),
                font(pos->Search_History_Font2(), pos->Search_History_Font2Bold()),
                colour(core::ColourProperty::Search_History_TxtColor), ui::TextAlignment::kLeft));
            content.addSubview(
                RowLabel({wide ? 220.0 : 120.0, 1, 90, h}, entry["ZQCODE"].StringValue(),
                         font(pos->Search_History_FontCode1(), pos->Search_History_FontCode1Bold()),
                         colour(core::ColourProperty::Search_History_SubTxtColor),
                         ui::TextAlignment::kLeft));
            content.addSubview(RowLabel(
                {wide ? 250.0 : 150.0, 1, typeWidth, h}, Shown(entry["ZQTYPE"].StringValue()),
                font(pos->Search_History_FontType(), pos->Search_History_FontTypeBold()),
                colour(core::ColourProperty::Search_History_TypeTxtColor),
                ui::TextAlignment::kRight));
            break;
        }
        case StockSearchController::RowKind::kNone:
            break;
    }
    return cell;
}

void StockSearchScreen::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (m_controller->KindOfRow(size_t(path.row)) ==
        StockSearchController::RowKind::kClearHistory) {
        m_controller->OnClearHis();
        return;
    }
    m_controller->SelectRow(size_t(path.row));
}

void StockSearchScreen::ShowKeyValue(const std::string& text, uint8_t keyboardType) {
    m_controller->SetText(m_input ? m_input->text() : m_controller->text());
    m_controller->ShowKeyValue(text, keyboardType);
}

void StockSearchScreen::DeleteWithKeyType(uint8_t keyboardType) {
    m_controller->SetText(m_input ? m_input->text() : m_controller->text());
    m_controller->DeleteWithKeyType(keyboardType);
}

void StockSearchScreen::DidSelectKey(int16_t code, ZavKeyBoardView&) {
    m_controller->DidSelectKey(code);
}

void RegisterSearchScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                          ScreenPresenter present) {
    screens.Register(kSearchScreenKey, [&screens, &locator, present](const shell::ScreenRequest&) {
        auto controller = StockSearchController::Create(locator);
        controller->vcdelegate = SearchPageRouter(screens, present);
        return std::make_shared<StockSearchScreen>(locator, controller);
    });
}

}  // namespace quotes
