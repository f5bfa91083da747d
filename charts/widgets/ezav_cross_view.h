// The cross-hair overlay of the stock charts: a transparent view laid over
// the intraday or K-line drawing that strokes the cursor's vertical line
// (and in some modes the horizontal one) and places two labels: the
// history button of the K-line day chart and the volume read-out of the
// intraday chart. The chart computes and formats every number; the view
// only draws lines and positions its labels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chart_colour_scheme.h"
#include "ui/color.h"
#include "ui/label.h"
#include "ui/view.h"

namespace charts {

// What the cross-hair asks of the K-line chart that owns it.
class CrossDelegate {
public:
    virtual ~CrossDelegate() = default;
    // The history button was tapped while the cross-hair was shown.
    virtual void OnHisZst() = 0;
    // The chart's period index; 4 is the day period.
    virtual int32_t GetPeriod() = 0;
};

class EZavCrossView : public ui::View {
public:
    // Tags of the two labels.
    static constexpr int kHisButtonTag = 100;
    static constexpr int kVolLabelTag = 1101;

    // The overlay with the chart's grid row height and colour scheme
    // (null: every scheme colour reads as transparent).
    static std::shared_ptr<EZavCrossView> initWithFrame(const ui::Rect& frame, float perRowHeight,
                                                        std::shared_ptr<EZavGetData> getdata);
    EZavCrossView();
    ~EZavCrossView() override;
    std::string className() const override { return "EZavCrossView"; }

    // Sets the frame and viewWidth and moves both labels for the cursor.
    void setFrame(const ui::Rect& frame);
    // Moves the labels for the current cursor, shows or hides them and
    // marks the view for redrawing.
    void refreshShow();
    // Text and text colour of the volume read-out (the intraday chart).
    void SetVol(const std::string& text);
    void setvolColor(ui::Color colour);
    // The history button's tap: reaches the delegate only while shown.
    void OnHisZst();
    void drawRect(const ui::Rect& rect) override;

    void setM_crossdelegate(CrossDelegate* delegate) { m_crossdelegate = delegate; }
    CrossDelegate* m_crossdelegateRef() const { return m_crossdelegate; }
    const std::shared_ptr<EZavGetData>& eGetData() const { return m_eGetData; }
    void setEGetData(std::shared_ptr<EZavGetData> getdata) { m_eGetData = std::move(getdata); }
    ui::Label* hisButton() const { return m_hisButton.get(); }
    ui::Label* volLabel() const { return m_volLabel.get(); }

    // The cursor and the layout the chart hands over (named as the
    // charts name them).
    float xPos = 0;
    float yPos = 0;
    float perRowHeight = 0;
    float viewWidth = 0;
    float titleHeight = 0;
    bool showFlag = false;
    // 1 intraday, 2 K-line at creation, 3 K-line laid out, 4 intraday in
    // its index-caption mode; anything else draws nothing.
    int32_t typeFlag = 0;
    // The K-line chart's panes, or the intraday chart's price and volume
    // panes (then the index-caption pattern covers those), in the chart's
    // coordinates.
    ui::Rect topRect, midRect, btmRect;
    bool m_btwomode = false;
    bool m_bzstflag = false;
    // Kept for the K-line chart; not used here.
    float dPer = 0;

private:
    void Construct(const ui::Rect& frame, float rowHeight, std::shared_ptr<EZavGetData> getdata);
    ui::Color SchemeColour(std::string_view field) const;
    void PlaceVolLabel();

    std::shared_ptr<EZavGetData> m_eGetData;
    CrossDelegate* m_crossdelegate = nullptr;
    std::shared_ptr<ui::Label> m_hisButton;
    std::shared_ptr<ui::Label> m_volLabel;
};

}  // namespace charts
