// One selectable text cell of the charts' segment bars: a coloured view
// holding one centred label whose colours follow the cell's check state and
// style, whose font shrinks to fit the cell, and which reports taps to its
// owner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chart_colour_scheme.h"
#include "ui/color.h"
#include "ui/label.h"
#include "ui/view.h"

namespace charts {

// The owner of segment cells (and the owner of a segment bar): told of a
// tap with the cell's index (or the bar's tag) and a request number.
class CheckViewDelegate {
public:
    virtual ~CheckViewDelegate() = default;
    virtual void OnClick(int32_t index, int32_t reqid) = 0;
};

class EFxtCheckView : public ui::View {
public:
    static constexpr int kLabelTag = 10;

    // A cell of a frame with its title (shown through the display
    // conversion), check state, index, request number, colour scheme and
    // style (the vertical bars' second colour set).
    static std::shared_ptr<EFxtCheckView> initWithParam(const ui::Rect& frame,
                                                        const std::string& title, int32_t selflag,
                                                        int32_t index, int32_t reqid,
                                                        std::shared_ptr<EZavGetData> getdata,
                                                        bool vertflag);
    EFxtCheckView();
    ~EFxtCheckView() override;
    std::string className() const override { return "EFxtCheckView"; }
    std::string accessibilityText() const override;

    // Checks (non-zero) or unchecks the cell and recolours it; always 1.
    int32_t setCheck(int32_t flag);
    int32_t getCheck() const { return bSelected ? 1 : 0; }
    // Moves the cell, stretches the label over it and fits its font.
    void setFrame(const ui::Rect& frame);

    // Width (height) of the title in the base font plus 15, truncated.
    int32_t GetTotalSize() const;
    int32_t GetLabelTextHeight() const;
    // y at which the title's text begins when centred vertically.
    int32_t GetLabelTop() const;
    std::string GetTitle() const;
    // The label's text as given, without the display conversion.
    void SetTitle(const std::string& text);
    // The label's text through the display conversion; always 1.
    int32_t setWindowText(const std::string& text);
    int32_t setTextColor(ui::Color colour);
    // A new request number and name: stored, shown and reported; the
    // current number changes nothing.
    void UpdateInfo(int32_t reqid, const std::string& name);
    // The label's font: the system font of that size (2 more on a phone
    // whose longer side is 736 points).
    void SetFontSize(int32_t size);

    CheckViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(CheckViewDelegate* delegate) { m_delegate = delegate; }
    int32_t m_nindex() const { return m_index; }
    void setM_nindex(int32_t index) { m_index = index; }
    int32_t reqid() const { return m_nreqid; }
    bool vertflag() const { return m_bvertflag; }
    ui::Label* checkLabel() const { return m_checkLabel.get(); }

    // The base font: 14 points on a 736-point phone, else 12.
    static double BaseFontSize();

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    void Construct(const ui::Rect& frame, const std::string& title, int32_t selflag, int32_t index,
                   int32_t reqid, std::shared_ptr<EZavGetData> getdata, bool vertflag);
    void ApplyColours();
    ui::Size BaseTextSize() const;

    std::shared_ptr<ui::Label> m_checkLabel;
    bool bSelected = false;
    bool m_bvertflag = false;
    std::shared_ptr<EZavGetData> m_eGetData;
    int32_t m_index = 0;
    int32_t m_nreqid = 0;
    CheckViewDelegate* m_delegate = nullptr;
};

}  // namespace charts
