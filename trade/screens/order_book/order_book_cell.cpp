#include "order_book_cell.h"

#include <cmath>
#include <cstdio>

#include "device/main_screen.h"
#include "order_entry_style.h"
#include "stock_order_manager.h"
#include "ui/font.h"
#include "value/saturated.h"

namespace trade {

namespace {

constexpr int kBookNameTag = 101;
constexpr int kBookPriceTag = 102;
constexpr int kBookAmountTag = 103;
constexpr char kBookEmpty[] = "- -";

// The book's volumes are the quote server's numbers: taken whole within
// a long long's range.
std::string BookWhole(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof(text), format, platform::SaturatedWhole<long long>(value));
    return text;
}

// Hong Kong connect volumes: whole ten-thousands above 99999, else whole
// thousands.
std::string BookConnectVolume(double volume) {
    const long long whole = platform::SaturatedWhole<long long>(volume);
    char text[48];
    if (volume > 99999)
        std::snprintf(text, sizeof(text), "%lld万股", whole / 10000);
    else
        std::snprintf(text, sizeof(text), "%lld千股", whole / 1000);
    return text;
}

std::shared_ptr<ui::Label> BookLabel(ui::View& parent, int tag, const ui::Rect& frame,
                                     const std::string& text, double size, ui::Color colour,
                                     ui::TextAlignment alignment) {
    if (ui::View* found = parent.viewWithTag(tag)) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(found->shared_from_this()))
            return label;
    }
    auto label = std::make_shared<ui::Label>();
    label->setTag(tag);
    label->setFrame(frame);
    label->setText(text);
    label->setFont(ui::Font::SystemFont(size));
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    parent.addSubview(label);
    return label;
}

}  // namespace

double OrderBookLabelFont() {
    const platform::MainScreen screen = platform::GetMainScreen();
    const double L = screen.LongSide();
    if (L < 568) return 12 * 0.8450704225352113;
    if (L == 667) return 12 * 1.1742957746478873 - 2;
    if (L == 736) return 12 * 1.295774647887324 - 2;
    if (screen.idiom == platform::InterfaceIdiom::kPad) return 12 * 1.8028169014084507;
    return 12;
}

PKTableViewCell::PKTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(std::move(reuseIdentifier)) {}

void PKTableViewCell::layoutSubviews() {
    // The labels are made once; the rows never change their columns later.
    if (m_nameLabel) return;
    m_labelFont = OrderBookLabelFont();
    m_priceStr = kBookEmpty;
    m_amountStr = kBookEmpty;
    m_priceColor = ui::Color::White();
    const double W = frame().size.width;
    const double H = frame().size.height;
    const int32_t kind = m_manager ? m_manager->stype_h : 0;
    const double A = kind == 2 ? 10 : 0;
    const double B = (kind == 31 || kind == 32) ? 10 : 0;
    ui::View& content = contentView();
    content.setFrame(ui::Rect(0, 0, W, H));
    m_nameLabel =
        BookLabel(content, kBookNameTag, ui::Rect(0, 0, W / 3 - A, H), m_nameStr, m_labelFont,
                  TradeSetColour("TradeBar", "SubTxtColor"), ui::TextAlignment::kLeft);
    m_priceLabel =
        BookLabel(content, kBookPriceTag, ui::Rect(W / 3 - A, 0, W / 3 + B, H), m_priceStr,
                  m_labelFont, TradeSetColour("TradeBar", "TxtColor"), ui::TextAlignment::kCenter);
    m_priceLabel->setFont(ui::Font::Named("Arial", m_labelFont));
    m_amountLabel = BookLabel(content, kBookAmountTag, ui::Rect(2 * W / 3 - A, 0, W / 3 + A, H),
                              m_amountStr, m_labelFont, TradeSetColour("TradeBar", "TxtColor"),
                              kind == 2 ? ui::TextAlignment::kCenter : ui::TextAlignment::kRight);
    m_amountLabel->setFont(ui::Font::Named("Arial", m_labelFont));
    // A volume longer than its third of the row is drawn smaller, whole,
    // rather than cut to its first digits.
    m_amountLabel->setAdjustsFontSizeToFitWidth(true);
    m_amountLabel->setMinimumFontSize(m_labelFont * 0.6);
}

void PKTableViewCell::setNameStr(std::string name) {
    m_nameStr = std::move(name);
    if (m_nameLabel) m_nameLabel->setText(m_nameStr);
}

void PKTableViewCell::setFuturesTrade(const FUTURESTRADE& record) {
    if (!m_amountLabel) return;
    m_record = record;
    const double p = m_type == 1 ? record.buyContractPrice : record.sellContractPrice;
    const double v = m_type == 1 ? record.buyDelegateNum : record.sellDelegateNum;
    if (m_manager) {
        if (m_manager->stype_h == kKindHongKong) {
            if (p != 0) {
                m_priceStr = FormatLevelPrice(m_numDigitsFormat, p);
                m_amountStr = BookConnectVolume(v);
            } else {
                m_priceStr = kBookEmpty;
                m_amountStr = kBookEmpty;
            }
        } else {
            m_priceStr = FormatLevelPrice(m_numDigitsFormat, p);
            m_amountStr = BookWhole("%lld", v);
            if (p == 0) {
                m_priceStr = kBookEmpty;
                m_amountStr = kBookEmpty;
            }
        }
    }
    if (!m_amountStr.empty() && !m_priceStr.empty() && m_priceColor) {
        m_amountLabel->setText(m_amountStr);
        m_priceLabel->setText(m_priceStr);
        m_priceLabel->setTextColor(*m_priceColor);
    }
}

void PKTableViewCell::setM_isUp(int32_t direction) {
    if (!m_amountLabel) return;
    m_direction = direction;
    m_priceColor = TradeSetColour("Default", direction == 0   ? "Up"
                                             : direction == 1 ? "Down"
                                                              : "Level");
}

}  // namespace trade
