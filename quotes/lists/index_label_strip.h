// One cell of the index strip above the self-selected list: a security
// (in practice a market index) as three centred lines, its name, its last
// price and its change with the change percentage, coloured by direction.
// The list fills the cells from its quote answers; a tap on a filled cell
// asks the delegate to open that security's stock page. The cell does no
// requests of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/label.h"
#include "ui/view.h"

namespace core {
class ZAVCoreSDKDelegate;
class ColourInfo;
class PositionInfo;
}  // namespace core

namespace quotes {

class CustomMarketLabelProtocol {
public:
    virtual ~CustomMarketLabelProtocol() = default;
    virtual void GotoGG(uint64_t setCode, const std::string& gpCode, const std::string& name,
                        uint64_t target) = 0;
};

class CustomMarketLabel : public ui::View {
public:
    // rightMargin: the cell ends with a thin line on its right edge.
    CustomMarketLabel(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator,
                      bool rightMargin = false);
    std::string className() const override { return "CustomMarketLabel"; }

    // Fills the three lines; the texts are shown as given, the flag (a
    // signed 16-bit value) picks the direction: above 0 rising (a "+"
    // before the change and the percentage), 0 unchanged, below 0 falling.
    void setLabelName(const std::string& name, const std::string& price, const std::string& change,
                      const std::string& percent, int16_t flag);
    // Colours of the current skin again, keeping the last direction.
    void UpdateScheme();

    std::optional<std::string> gpCode;
    uint64_t setCode = 0;
    uint64_t target = 0;
    CustomMarketLabelProtocol* fdelegate = nullptr;  // not owned

    const ui::Label& nameLabel() const { return *m_name; }
    const ui::Label& midLabel() const { return *m_price; }
    const ui::Label& leftLabel() const { return *m_change; }
    const ui::View* marginLine() const { return m_line.get(); }
    int flag() const { return m_nflag; }

    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    ui::Color Colour(int property, ui::Color fallback) const;
    ui::Color DirectionColour(const char* key, int code) const;
    void ColourLines();

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::ColourInfo> m_colours;
    std::shared_ptr<core::PositionInfo> m_sizes;
    std::shared_ptr<ui::Label> m_name, m_price, m_change;
    std::shared_ptr<ui::View> m_line;
    int m_nflag = 0;
};

}  // namespace quotes
