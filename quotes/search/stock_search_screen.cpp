#include "stock_search_screen.h"

#include <cmath>

#include "custom_setting.h"
#include "device/main_screen.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "popup_support.h"
#include "position_info.h"
#include "screen_registry.h"
#include "search_row_cell.h"
#include "trade_data.h"
#include "trade_display_helpers.h"
#include "ui/gesture.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/text.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"
#include "zxg_manager.h"

namespace quotes {
namespace {

constexpr int kSearchBarTag = 988;
constexpr int kTableTag = 10001;
// The skin group of the market mark and the add-to-self-selected picture.
constexpr char kTradeResourceGroup[] = "ZavJyCoreV2_Resource";

std::string Shown(const std::string& text) { return core::ZavUtil::F(text).value_or(text); }

}  // namespace

StockSearchScreen::StockSearchScreen(core::ZAVCoreSDKDelegate& locator,
                                     std::shared_ptr<StockSearchController> controller)
    : m_locator(locator), m_controller(std::move(controller)) {}

void StockSearchScreen::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const core::ColourInfo* colours = m_locator.GetColorInfo().get();
    const auto pos = m_locator.GetPosInfo();
    const auto settings = m_locator.GetCustomSetting();
    view()->setBackgroundColor(ui::Color::Clear());

    m_bar = ui::MakeView<ui::View>(ui::Rect{});
    m_bar->setTag(kSearchBarTag);
    m_bar->setBackgroundColor(
        shell::TableColour(colours, core::ColourProperty::Search_BackColor, ui::Color::White()));
    view()->addSubview(m_bar);
    m_fieldFrame = ui::MakeView<ui::View>(ui::Rect{});
    // The pack carries no search-frame image: a rounded field in the
    // skin's tone stands in for it.
    m_fieldFrame->setBackgroundColor(m_locator.GetColorStyle() == 1 ? ui::Color::FromWhite(0.22)
                                                                    : ui::Color::FromWhite(0.93));
    m_bar->addSubview(m_fieldFrame);

    m_input = ui::MakeView<CustomInputField>(ui::Rect{});
    m_input->setFont(shell::zavFontOfSize(pos->Search_Font(), pos->Search_FontBold() != 0));
    m_input->setPlaceholder(Shown("请输入股票代码/首字母"));
    m_input->setTextColor(
        shell::TableColour(colours, core::ColourProperty::Search_TxtColor, ui::Color::Black()));
    m_keyboard = ui::MakeView<ZavKeyBoardView>(
        ui::Rect{0, 176, shell::MainScreenWidth(), 216}, settings ? int(settings->bshowab) : 0,
        settings ? int(settings->bshowgg) : 0, settings ? int(settings->bshowqh) : 0,
        settings ? int(settings->bshownum) : 0);
    m_keyboard->theDelegate = this;
    m_keyboard->setBackgroundColor(ui::Color::Gray());
    m_keyboard->initKeyBoard();
    m_input->setInputView(m_keyboard);
    m_input->setDelegate(this);
    // Text put into the field in place (a paste) is cut at 10 characters;
    // the keys go through the search and keep the hidden code typeable.
    m_input->nlimitlen = 10;
    // Escape, Return and the arrows are the list's and the pop-up's.
    m_input->passesGestureKeys = true;
    view()->addSubview(m_input);

    m_tableView = ui::MakeView<ui::TableView>(ui::Rect{});
    m_tableView->setTag(kTableTag);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::kSingleLine);
    m_tableView->setSeparatorColor(shell::TableColour(
        colours, core::ColourProperty::Search_History_DivideColor, ui::Color::FromWhite(0.85)));
    view()->addSubview(m_tableView);
    m_loadBounds = ScreenFollowingFrame(view()->bounds());
    PlaceViews();

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_controller->onReload = [this, weak](bool toTop) {
        if (weak.lock()) Reload(toTop);
    };
    m_controller->onResignFocus = [this, weak] {
        if (weak.lock() && m_input) m_input->resignFirstResponder();
    };
    m_controller->LoadHistory();
}

void StockSearchScreen::PlaceViews() {
    const auto pos = m_locator.GetPosInfo();
    const double W = shell::MainScreenWidth();
    const double X = view()->frame().x();
    const double H = pos->Search_Height() + (m_controller->tradeMode() ? 10 : 0);
    const double edge = pos->Search_Edge();
    m_placedFor = MainScreenSize();

    m_bar->setFrame(ui::Rect{X, 0, W, H});
    const double w = W - 2 * edge, h = w * 64 / 608, y = (H - h) / 2;
    m_fieldFrame->setFrame(ui::Rect{edge, y, w, h});
    m_fieldFrame->setCornerRadius(h / 2);
    const double x = 3 * edge + 16;
    m_input->setFrame(ui::Rect{x, y + (h - 24) / 2, W - x - edge, 24});
    const double height = m_loadBounds.Now().height();
    const double L = height - (m_controller->tradeMode() ? 114 : 50) - 10 - H +
                     (m_controller->tradeMode() ? 12 : 0);
    m_tableView->setFrame(ui::Rect{X, H, W, L});
}

void StockSearchScreen::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!m_tableView || m_placedFor == MainScreenSize()) return;
    PlaceViews();
    // The rows are built in the screen's width.
    m_tableView->reloadData();
}

void StockSearchScreen::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Clears the short-sell switch and asks the trade mode's lists anew;
    // the table is reloaded either way.
    m_controller->viewWillAppear();
}

ui::ImagePtr StockSearchScreen::Picture(const std::string& name) {
    const auto key = std::make_pair(core::ZavUtil::GetSkinScheme(), name);
    auto found = m_pictures.find(key);
    if (found == m_pictures.end())
        found = m_pictures.emplace(key, m_locator.GetZavSkinImg2(kTradeResourceGroup, name)).first;
    return found->second;
}

void StockSearchScreen::Reload(bool toTop) {
    if (m_input && m_input->text() != m_controller->text()) m_input->setText(m_controller->text());
    if (m_input && m_input->placeholder() != Shown(m_controller->placeholder()))
        m_input->setPlaceholder(Shown(m_controller->placeholder()));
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
        case StockSearchController::RowKind::kCreditTitle:
            return 50;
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
    const size_t row = size_t(path.row);
    const auto kind = m_controller->KindOfRow(row);
    const bool last = row + 1 == m_controller->RowCount();
    const std::string id = std::string("Cell") +
                           (kind == StockSearchController::RowKind::kCreditTitle ? "1" : "0") +
                           (last ? "1" : "0");
    ui::TableViewCellPtr taken = table.dequeueReusableCellWithIdentifier(id);
    auto cell = std::dynamic_pointer_cast<SearchRowCell>(taken);
    if (!cell) {
        cell = std::make_shared<SearchRowCell>(id, ui::TableViewCell::Style::kSubtitle);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kDefault);
    }
    ui::View& content = cell->contentView();
    const double width =
        content.bounds().width() > 0 ? content.bounds().width() : table.bounds().width();
    const ui::Color historyBack = colour(core::ColourProperty::Search_History_BackColor);
    switch (kind) {
        case StockSearchController::RowKind::kHistoryTitle:
        case StockSearchController::RowKind::kClearHistory: {
            // The history's title and its clear-history row: one note each.
            const bool title = kind == StockSearchController::RowKind::kHistoryTitle;
            cell->Become(SearchRowCell::Look::kNote);
            cell->textLabel().setText("");
            cell->LabelAt(
                0,
                {15, 1, width,
                 (title ? pos->Search_History_Height1() : pos->Search_History_Height3()) - 1},
                Shown(title ? "以下为历史查询记录" : "点击清除历史查询记录"),
                title ? shell::zavFontOfSize(pos->Search_History_Font1(),
                                             pos->Search_History_Font1Bold() != 0)
                      : shell::zavFontOfSize(pos->Search_History_Font3(),
                                             pos->Search_History_Font3Bold() != 0),
                colour(title ? core::ColourProperty::Search_History_NoteTxtColor
                             : core::ColourProperty::Search_History_CtrlTxtColor),
                title ? ui::TextAlignment::kLeft : ui::TextAlignment::kCenter);
            cell->setBackgroundColor(historyBack);
            content.setBackgroundColor(historyBack);
            cell->setSelectionStyle(title ? ui::TableViewCell::SelectionStyle::kNone
                                          : ui::TableViewCell::SelectionStyle::kDefault);
            break;
        }
        case StockSearchController::RowKind::kCreditTitle:
            BuildCreditTitle(*cell);
            break;
        case StockSearchController::RowKind::kEntry:
            if (m_controller->CreditSellState())
                BuildCreditEntry(*cell, row, *m_controller->EntryOfRow(row));
            else
                BuildSecurityRow(*cell, row, *m_controller->EntryOfRow(row));
            break;
        case StockSearchController::RowKind::kNone:
            break;
    }
    return cell;
}

namespace {

// Slots of a security row's views.
enum SecuritySlot {
    kNameSlot,
    kCodeSlot,
    kTypeSlot,
    kMarkSlot,
    kAddedSlot,
    kAddAreaSlot,
    kAddImageSlot
};
// Slots of the credit-sell rows' views.
enum CreditSlot { kCreditCodeSlot, kCreditAmountSlot, kCreditButtonSlot };

}  // namespace

void StockSearchScreen::BuildSecurityRow(SearchRowCell& cell, size_t row,
                                         const platform::Dictionary& entry) {
    const core::ColourInfo* colours = m_locator.GetColorInfo().get();
    const auto pos = m_locator.GetPosInfo();
    auto colour = [&](core::ColourProperty p) {
        return shell::TableColour(colours, p, ui::Color::Black());
    };
    const bool fresh = cell.Become(SearchRowCell::Look::kSecurity);
    ui::View& content = cell.contentView();
    const double h = pos->Search_History_Height2() - 1;
    const ui::Color back = m_controller->showsHistory()
                               ? colour(core::ColourProperty::Search_History_BackColor)
                               : ui::Color::Clear();
    cell.setBackgroundColor(back);
    content.setBackgroundColor(back);
    cell.setSelectionStyle(ui::TableViewCell::SelectionStyle::kDefault);
    // The cell's own label carries the name for the platform (it is drawn
    // by the row's name label).
    cell.textLabel().setText("");
    const std::string name = Shown(entry["ZQNAME"].StringValue());
    const double W = shell::MainScreenWidth();
    const platform::MainScreen screen = platform::GetMainScreen();
    const bool wide = W == 768;
    const double typeWidth = (screen.IsPhoneClass() && screen.LongSide() == 736) ? 120
                             : !screen.IsPhoneClass()                            ? 100
                             : screen.LongSide() == 667                          ? 120
                                                                                 : 100;
    // The Hong Kong mark after the name.
    if (trade::IsGgSetCode(int(entry["ZQSETCODE"].IntegerValue()))) {
        const auto mark = Picture("mkthk");
        const double x = std::floor(ui::MeasureText(name, ui::Font::Named("Effra", 14)).width) + 20;
        const ui::Size size = mark ? mark->size() : ui::Size{};
        cell.ImageAt(kMarkSlot, {x, 12, size.width / 2, size.height / 2}, mark);
    } else {
        cell.Hide(kMarkSlot);
    }
    cell.LabelAt(
        kNameSlot, {10, 1, 105, h}, name,
        shell::zavFontOfSize(pos->Search_History_Font2(), pos->Search_History_Font2Bold() != 0),
        colour(core::ColourProperty::Search_History_TxtColor), ui::TextAlignment::kLeft);
    cell.LabelAt(kCodeSlot, {wide ? 220.0 : 120.0, 1, 90, h}, entry["ZQCODE"].StringValue(),
                 shell::zavFontOfSize(pos->Search_History_FontCode1(),
                                      pos->Search_History_FontCode1Bold() != 0),
                 colour(core::ColourProperty::Search_History_SubTxtColor),
                 ui::TextAlignment::kLeft);
    cell.LabelAt(
        kTypeSlot, {wide ? 250.0 : 150.0, 1, typeWidth, h}, Shown(entry["ZQTYPE"].StringValue()),
        shell::zavFontOfSize(pos->Search_History_FontType(),
                             pos->Search_History_FontTypeBold() != 0),
        colour(core::ColourProperty::Search_History_TypeTxtColor), ui::TextAlignment::kRight);

    // The self-selected mark: "已添加", or the add control.
    const auto zxg = m_locator.GetZXGProtocol();
    if (!zxg) {
        cell.Hide(kAddedSlot);
        cell.Hide(kAddAreaSlot);
        cell.Hide(kAddImageSlot);
        return;
    }
    if (zxg->IsInZXG(platform::Value(entry))) {
        cell.LabelAt(kAddedSlot, {W - 70, 1, 60, h}, Shown("已添加"),
                     shell::zavFontOfSize(pos->Search_History_FontAdded(),
                                          pos->Search_History_FontAddedBold() != 0),
                     colour(core::ColourProperty::Search_History_AddedTxtColor),
                     ui::TextAlignment::kRight);
        cell.Hide(kAddAreaSlot);
        cell.Hide(kAddImageSlot);
        return;
    }
    cell.Hide(kAddedSlot);
    const int tag = int(row) + 20001;
    const auto picture = Picture("zxg_add");
    const ui::Size size = picture ? picture->size() : ui::Size{};
    ui::View& area = cell.ViewAt(kAddAreaSlot, {W - 60, 1, 100, h});
    ui::ImageView& image = cell.ImageAt(
        kAddImageSlot,
        {W - 40, (pos->Search_History_Height2() - size.height) / 2, size.width, size.height},
        picture);
    area.setTag(tag);
    image.setTag(tag);
    if (fresh) {
        std::weak_ptr<StockSearchController> weak = m_controller;
        auto tapped = [weak](ui::GestureRecognizer& g) {
            if (auto controller = weak.lock(); controller && g.view())
                controller->AddToSelfSelected(g.view()->tag());
        };
        for (ui::View* part : {&area, static_cast<ui::View*>(&image)}) {
            part->setBackgroundColor(ui::Color::Clear());
            part->setUserInteractionEnabled(true);
            part->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(tapped));
        }
    }
    (void)content;
}

// The trade colour set's code colour.
static ui::Color TradeCodeColour(core::ZAVCoreSDKDelegate& locator) {
    const auto data = locator.GetEGetData();
    const core::Colour* c = data && data->clientinfos()
                                ? data->clientinfos()->ColourNamed("BK_TABLE_Color_CODE")
                                : nullptr;
    return c ? ui::Color(c->r, c->g, c->b, c->a) : ui::Color::FromWhite(0.4);
}

void StockSearchScreen::BuildCreditTitle(SearchRowCell& cell) {
    cell.Become(SearchRowCell::Look::kCreditTitle);
    ui::View& content = cell.contentView();
    const bool shortSell = m_controller->showsShortSellList();
    const ui::Font font = ui::Font::Named("Effra", 14);
    const ui::Color code = TradeCodeColour(m_locator);
    const double width =
        content.bounds().width() > 0 ? content.bounds().width() : shell::MainScreenWidth();
    cell.textLabel().setText("");
    cell.LabelAt(0, {15, 1, width, 30},
                 Shown(shortSell ? "以下为融券卖出标的" : "以下为可卖出股份信息"), font, code,
                 ui::TextAlignment::kLeft);
    cell.LabelAt(1, {15, 21, 90, 29}, Shown("证券名称"), font, code, ui::TextAlignment::kLeft);
    cell.LabelAt(2, {85, 21, 90, 29}, Shown("证券代码"), font, code, ui::TextAlignment::kLeft);
    cell.LabelAt(3, {150, 21, 90, 29}, Shown(shortSell ? "可融数量" : "可卖数量"), font, code,
                 ui::TextAlignment::kLeft);
    const ui::Color back =
        shell::TableColour(m_locator.GetColorInfo().get(),
                           core::ColourProperty::Search_History_BackColor, ui::Color::White());
    cell.setBackgroundColor(back);
    content.setBackgroundColor(back);
    cell.setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
}

void StockSearchScreen::BuildCreditEntry(SearchRowCell& cell, size_t row,
                                         const platform::Dictionary& entry) {
    const bool fresh = cell.Become(SearchRowCell::Look::kCreditEntry);
    const auto pos = m_locator.GetPosInfo();
    ui::View& content = cell.contentView();
    const double h = pos->Search_History_Height2() - 1;
    const ui::Font font = ui::Font::Named("Effra", 14);
    const ui::Color code = TradeCodeColour(m_locator);
    const double width =
        content.bounds().width() > 0 ? content.bounds().width() : shell::MainScreenWidth();
    cell.setBackgroundColor(ui::Color::Clear());
    content.setBackgroundColor(ui::Color::Clear());
    cell.setSelectionStyle(ui::TableViewCell::SelectionStyle::kDefault);
    // Here the cell's own label shows the name.
    cell.textLabel().setText(Shown(entry["ZQNAME"].StringValue()));
    cell.textLabel().setFont(
        shell::zavFontOfSize(pos->Search_History_Font2(), pos->Search_History_Font2Bold() != 0));
    cell.LabelAt(kCreditCodeSlot, {85, 1, 60, h}, entry["ZQCODE"].StringValue(), font, code,
                 ui::TextAlignment::kLeft);
    std::string amount = Shown("%@股");
    if (const size_t at = amount.find("%@"); at != std::string::npos)
        amount.replace(at, 2, entry["KMSL"].StringValue());
    cell.LabelAt(kCreditAmountSlot, {150, 1, 150, h}, amount, font, code, ui::TextAlignment::kLeft);
    ui::Button& sell = cell.ButtonAt(kCreditButtonSlot, {width - 90, 2, 80, 36});
    sell.setTitle(Shown(m_controller->showsShortSellList() ? "融券卖出" : "担保品卖出"),
                  ui::kControlStateNormal);
    sell.setTag(int(row) + 20000);
    if (fresh) {
        sell.setTitleFont(font);
        sell.setTitleColor(ui::Color::White(), ui::kControlStateNormal);
        const auto image = shell::ZavimageNamed("sure_blue.png");
        if (image) {
            sell.setBackgroundImage(image, ui::kControlStateNormal);
            sell.setBackgroundImage(image, ui::kControlStateHighlighted);
        } else {
            // The pack carries no button picture: the button's blue alone.
            sell.setBackgroundColor(ui::Color::FromRgb(0.16, 0.45, 0.85));
            sell.setCornerRadius(4);
        }
        std::weak_ptr<StockSearchController> weak = m_controller;
        sell.addTarget(
            [weak](ui::Button& button) {
                if (auto controller = weak.lock()) controller->OnRqmc(size_t(button.tag() - 20000));
            },
            ui::kControlEventTouchUpInside);
    }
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

bool StockSearchScreen::canChooseRowByKeys(ui::TableView&, ui::IndexPath path) {
    const auto kind = m_controller->KindOfRow(size_t(path.row));
    return kind != StockSearchController::RowKind::kHistoryTitle &&
           kind != StockSearchController::RowKind::kCreditTitle &&
           kind != StockSearchController::RowKind::kNone;
}

bool StockSearchScreen::keyCommand(const ui::KeyEvent& key) {
    if (key.code != ui::KeyCode::kReturn || key.modifiers != ui::kModifierNone) return false;
    // The results of a query typed: Return opens the first one, as a tap on
    // it would.
    const std::string query = m_input ? m_input->text() : m_controller->text();
    if (!query.empty() && !m_controller->showsHistory() && m_tableView &&
        m_tableView->tapFirstRowForKeys())
        return true;
    if (!m_input || !m_input->isFirstResponder() || !m_keyboard) return false;
    DidSelectKey(0, *m_keyboard);
    return true;
}

bool StockSearchScreen::textFieldShouldBeginEditing(ui::TextField&) {
    m_controller->OnFieldEditing();
    return true;
}

bool StockSearchScreen::shouldChangeCharactersInRange(ui::TextField& field, size_t location,
                                                      size_t length, const std::string& text) {
    m_controller->OnFieldEditing();
    return m_input ? m_input->AcceptsChange(location, length, text)
                   : ui::TextFieldDelegate::shouldChangeCharactersInRange(field, location, length,
                                                                          text);
}

// The keyboard came up or went away: the return key of the client's own
// keyboard is its 确定 key, so the field adds and removes no button of its
// own for it.
void StockSearchScreen::textFieldDidBeginEditing(ui::TextField&) {
    if (m_input) m_input->addCustomButton("Return-Key", Shown("确定"));
}

void StockSearchScreen::textFieldDidEndEditing(ui::TextField&) {
    if (m_input) m_input->delCustomButton("Return-Key");
}

void StockSearchScreen::clearFocus() {
    if (m_input) m_input->resignFirstResponder();
}

void StockSearchScreen::dissmisspop() {
    if (presentingViewController() != nullptr) dismissViewControllerAnimated(true);
}

std::optional<platform::Dictionary> StockSearchScreen::GetGpInfoFrom3DTouch(ui::Point point) {
    if (!m_tableView) return std::nullopt;
    const ui::Point inTable = view()->convertPointToView(point, m_tableView.get());
    const auto path = m_tableView->indexPathForRowAtPoint(inTable);
    if (!path) return std::nullopt;
    return m_controller->PreviewRow(size_t(path->row));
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

ZavSearchController::ZavSearchController(core::ZAVCoreSDKDelegate& locator,
                                         std::shared_ptr<StockSearchController> controller)
    : StockSearchScreen(locator, std::move(controller)), m_appDelegate(locator) {}

void ZavSearchController::viewDidLoad() {
    StockSearchScreen::viewDidLoad();
    shell::navitem::setNewTitle(navigationItem(), Shown("股票查询"));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    shell::navitem::setSkinBackButton(navigationItem(), m_appDelegate, [this, weak] {
        if (weak.lock()) buttonBack();
    });
}

void ZavSearchController::viewDidAppear(bool animated) {
    StockSearchScreen::viewDidAppear(animated);
    // Back over the search (from a stock page it opened), the query stays
    // in view, chosen whole: the next key starts a new one.
    controller().StartOverOnNextKey();
    if (field() == nullptr) return;
    if (!field()->isFirstResponder()) field()->becomeFirstResponder();
    if (controller().startsOver()) field()->selectAll();
}

bool ZavSearchController::keyCommand(const ui::KeyEvent& key) {
    if (key.code != ui::KeyCode::kEscape) return StockSearchScreen::keyCommand(key);
    buttonBack();
    return true;
}

void ZavSearchController::buttonBack() {
    ui::NavigationController* nav = navigationController();
    if (nav != nullptr && nav->viewControllers().size() > 1 &&
        nav->viewControllers().front().get() != this) {
        nav->popViewControllerAnimated(true);
        return;
    }
    if (core::MainToolBarProtocol* root = m_appDelegate.GetMainToolBarProtocol())
        root->CloseSearchController();
}

void ZavSearchController::PushPage(std::shared_ptr<ui::ViewController> page,
                                   const ScreenPresenter& elsewhere) {
    if (!page) return;
    ui::NavigationController* nav = navigationController();
    if (nav == nullptr) {
        if (elsewhere) elsewhere(std::move(page));
        return;
    }
    if (nav->topViewController() != this) return;
    // The stock-code keyboard goes with the search it types into.
    clearFocus();
    page->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(std::move(page), true);
}

void RegisterSearchScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                          ScreenPresenter present) {
    screens.Register(kSearchScreenKey, [&screens, &locator, present](const shell::ScreenRequest&) {
        auto controller = StockSearchController::Create(locator);
        auto search = std::make_shared<ZavSearchController>(locator, controller);
        std::weak_ptr<ZavSearchController> weak = search;
        controller->vcdelegate =
            SearchPageRouter(screens, [weak, present](std::shared_ptr<ui::ViewController> page) {
                if (auto screen = weak.lock()) screen->PushPage(std::move(page), present);
            });
        return search;
    });
}

}  // namespace quotes
