#include "credit_buy_search_screen.h"

#include "credit_buy_list.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "runloop/run_loop.h"
#include "stock_search_controller.h"
#include "trade_account_registry.h"
#include "zav_core_sdk_delegate.h"
#include "zxg_manager.h"

namespace trade {

CreditBuySearchScreen::CreditBuySearchScreen(core::ZAVCoreSDKDelegate& locator,
                                             TradeAccountRegistry& registry,
                                             TradeSearchSettings settings)
    : m_locator(locator), m_registry(registry), m_settings(settings) {
    m_filteredNames.reserve(100);
}

void CreditBuySearchScreen::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    SetPushedBackButton(m_locator, *this);
    const double H = view()->bounds().height() - 44 - 50 - m_settings.menuHeight - 20;
    m_bar.Build(m_locator, *view(), "请输入查询代码", H - 32, this);
    m_bar.table->setDataSource(this);
    m_bar.table->setDelegate(this);
    m_bar.join->addTarget([this](ui::Button&) { buttonJoin(); }, ui::kControlEventTouchUpInside);
    // At a desk Return is 进入, as in the trade code search.
    setDefaultButton(m_bar.join);
    m_bar.input->onEditingChanged = [this](ui::TextField& field) {
        m_text = field.text();
        Reload(true);
    };
}

void CreditBuySearchScreen::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    initTableData();
    Reload(true);
}

void CreditBuySearchScreen::initTableData() {
    m_filteredNames.clear();
    const JYQSInfo* broker = m_registry.GetCurrentQSInfo();
    const std::string file = CreditBuyListFile(m_settings.stockType, broker ? broker->qsid : 0);
    if (file.empty()) return;
    const std::optional<std::string> text =
        platform::ReadWholeFile(platform::Folders::Caches() + "/" + file);
    if (text) m_filteredNames = ReadCreditBuyList(*text);
}

void CreditBuySearchScreen::showKeyboard() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().Post([this, weak] {
        if (weak.lock() && m_bar.input) m_bar.input->becomeFirstResponder();
    });
}

void CreditBuySearchScreen::killtextfocus() {
    if (m_bar.input) m_bar.input->resignFirstResponder();
}

void CreditBuySearchScreen::cleandata() {
    m_text.clear();
    killtextfocus();
    m_filteredNames.clear();
    Reload(true);
}

void CreditBuySearchScreen::changeScheme() {
    m_bar.ApplyScheme(m_locator);
    if (m_bar.table) m_bar.table->reloadData();
}

void CreditBuySearchScreen::setText(const std::string& text) {
    m_text = text;
    Reload(true);
}

void CreditBuySearchScreen::Reload(bool toTop) {
    if (m_bar.input && m_bar.input->text() != m_text) m_bar.input->setText(m_text);
    if (!m_bar.table) return;
    if (toTop) m_bar.table->setContentOffset({0, 0});
    m_bar.table->reloadData();
}

std::vector<size_t> CreditBuySearchScreen::Rows() const {
    return MatchingEntries(m_filteredNames, m_text);
}

void CreditBuySearchScreen::buttonJoin() {
    if (m_text.size() < 5) {
        m_alert = std::make_shared<ui::AlertView>(
            ShownText("提示"), ShownText("请输入正确的证券代码"), nullptr, ShownText("确定"));
        m_alert->show();
        return;
    }
    if (!m_delegate) return;
    if (m_settings.stockType == 2)
        m_delegate->OnSearchBuySell1(m_text);
    else
        m_delegate->OnSearchBuySellCode(m_settings.hostType, m_settings.buysellflag, m_text);
}

void CreditBuySearchScreen::buttonPressedAction1(int tag) {
    const auto zxg = m_locator.GetZXGProtocol();
    const int position = tag - kAddSelfSelectedTag;
    if (!zxg || position < 0 || size_t(position) >= m_filteredNames.size()) return;
    zxg->AddZXG(platform::Value(m_filteredNames[size_t(position)]));
    Reload(false);
}

// ---- The list ----------------------------------------------------------------------------

int CreditBuySearchScreen::numberOfRowsInSection(ui::TableView&, int) { return int(Rows().size()); }

ui::TableViewCellPtr CreditBuySearchScreen::cellForRowAtIndexPath(ui::TableView& table,
                                                                  ui::IndexPath path) {
    ui::TableViewCellPtr cell = FreshCell(table);
    const std::vector<size_t> rows = Rows();
    if (path.row < 0 || size_t(path.row) >= rows.size()) return cell;
    const size_t p = rows[size_t(path.row)];
    const platform::Dictionary& entry = m_filteredNames[p];
    ui::View& content = cell->contentView();
    const double W = view()->bounds().width();
    AddNameLabel(m_locator, content, entry, W, true);
    AddCodeLabel(m_locator, content, {160, 1, 100, 39}, entry["ZQCODE"].StringValue());
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    AddSelfSelectedButton(m_locator, content, entry, W, kAddSelfSelectedTag + int(p),
                          [this, weak](int tag) {
                              if (weak.lock()) buttonPressedAction1(tag);
                          });
    return cell;
}

void CreditBuySearchScreen::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const std::vector<size_t> rows = Rows();
    if (path.row < 0 || size_t(path.row) >= rows.size() || !m_delegate) return;
    const platform::Array chosen{platform::Value(m_filteredNames[rows[size_t(path.row)]])};
    if (m_settings.stockType == 1)
        m_delegate->OnSearchBuySell(m_settings.hostType, m_settings.buysellflag, chosen);
    else
        m_delegate->OnSearchBuySell2(chosen);
}

// ---- Keys ------------------------------------------------------------------------------

void CreditBuySearchScreen::ShowKeyValue(const std::string& key, uint8_t) {
    if (onTradeActivity) onTradeActivity();
    m_text = key == "999999" || key == "399001" ? key : m_text + key;
    Reload(true);
}

void CreditBuySearchScreen::DeleteWithKeyType(uint8_t) {
    if (m_text.empty()) return;
    quotes::DropLastCharacter(m_text);
    Reload(true);
}

void CreditBuySearchScreen::DidSelectKey(int16_t code, quotes::ZavKeyBoardView&) {
    switch (code) {
        case 0:
        case 3:
            killtextfocus();
            break;
        case 1:
            setText("999999");
            break;
        case 2:
            setText("399001");
            break;
        case 12:
            setText("HSI");
            break;
        case 13:
            setText("GEM");
            break;
        case 11:
            // The field empties; the list is redrawn only by the next edit.
            m_text.clear();
            if (m_bar.input) m_bar.input->setText("");
            break;
        default:
            break;
    }
}

}  // namespace trade
