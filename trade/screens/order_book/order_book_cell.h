// One row of the order book beside the order form: the level name, the
// level price in the colour of its direction and the level volume (with a
// ten-thousand or thousand unit for Hong Kong connect securities). The
// labels are made on the first layout pass; until then the setters that
// need them are ignored.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "order_book_level.h"
#include "ui/label.h"
#include "ui/table_view.h"

namespace trade {

class ZavAStockManager;

// The font size of the book's rows for the main screen's longer side.
double OrderBookLabelFont();

class PKTableViewCell : public ui::TableViewCell {
public:
    explicit PKTableViewCell(std::string reuseIdentifier = "PKCELL");
    std::string className() const override { return "PKTableViewCell"; }

    void layoutSubviews() override;

    // Stores the level and, once laid out, shows its price and volume.
    void setFuturesTrade(const FUTURESTRADE& record);
    // Stores the direction and its colour for the next setFuturesTrade.
    void setM_isUp(int32_t direction);

    // Rows are reused in any order when the table reloads, so a laid-out
    // cell shows its new name at once.
    void setNameStr(std::string name);
    void setNumDigitsFormat(std::string format) { m_numDigitsFormat = std::move(format); }
    void setManager(std::shared_ptr<const ZavAStockManager> manager) {
        m_manager = std::move(manager);
    }
    void setStockTYPE(int32_t type) { m_stockType = type; }
    void setType(int32_t type) { m_type = type; }

    const std::string& nameStr() const { return m_nameStr; }
    const std::string& priceStr() const { return m_priceStr; }
    const std::string& amountStr() const { return m_amountStr; }
    int32_t type() const { return m_type; }
    int32_t m_isUp() const { return m_direction; }
    ui::Label* nameLabel() const { return m_nameLabel.get(); }
    ui::Label* priceLabel() const { return m_priceLabel.get(); }
    ui::Label* amountLabel() const { return m_amountLabel.get(); }
    double labelFont() const { return m_labelFont; }

private:
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_priceLabel;
    std::shared_ptr<ui::Label> m_amountLabel;
    std::string m_nameStr;
    std::string m_priceStr;
    std::string m_amountStr;
    std::optional<ui::Color> m_priceColor;
    double m_labelFont = 12;
    int32_t m_type = 0;
    FUTURESTRADE m_record;
    std::string m_numDigitsFormat = "%.2f";
    int32_t m_direction = 2;
    std::shared_ptr<const ZavAStockManager> m_manager;
    int32_t m_stockType = 0;
};

}  // namespace trade
