// One selectable text cell of the quote side's segment bar: a label with
// its title and, in the plain mode, an underline that shows while the cell
// is checked. In the option board's modes (flags 1 to 9) the cell is a
// header or value cell whose colours follow the flag and which has no
// checked look. Every tap reports the cell's index and request number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "colour_info.h"
#include "position_info.h"
#include "ui/label.h"
#include "ui/view.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

// What a segment cell tells its owner, and what a segment bar tells its own.
class SegmentDelegate {
public:
    virtual ~SegmentDelegate() = default;
    virtual void OnClick(int32_t index, int32_t reqid) = 0;
    virtual int32_t GetSegNum() = 0;
    // A tap on a contract row of the option board; owners that show such
    // rows answer it.
    virtual void GotoGg(const std::string& /*code*/, int32_t /*setcode*/,
                        const std::string& /*name*/) {}
};

class CheckView : public ui::View {
public:
    static constexpr int kLabelTag = 10;

    CheckView(const ui::Rect& frame, const std::string& title, int32_t selflag, int32_t index,
              int32_t reqid, core::ZAVCoreSDKDelegate& locator);
    std::string className() const override { return "CheckView"; }
    std::string accessibilityText() const override { return GetTitle(); }

    int32_t getCheck() const { return bSelected ? 1 : 0; }
    // 0 and nothing changed in an option-board mode; else 1.
    int32_t setCheck(int32_t flag);
    int32_t setWindowText(const std::string& text);
    int32_t setTextColor(ui::Color colour);
    void setFrame(const ui::Rect& frame);
    void UpdateInfo(int32_t reqid, const std::string& name);
    int32_t GetLabelTop() const;
    // Width the title needs: the device's pad plus the text's width.
    int32_t GetTotalSize() const;
    int32_t GetLabelTextHeight() const;
    std::string GetTitle() const { return m_checkLabel->text(); }
    void SetTitle(const std::string& text) { m_checkLabel->setText(text); }
    void UpdateScheme();
    void CenterTxt();
    void setFontSize(int32_t size);
    void SetTxqqFlag(int32_t flag);

    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

    SegmentDelegate* delegate = nullptr;
    int32_t m_nindex = 0;
    bool bcolorflag = false;
    int32_t txqqFlag() const { return m_ntxqqflag; }
    bool centred() const { return m_bcenterflag; }
    ui::Label* checkLabel() const { return m_checkLabel.get(); }
    ui::View* underline() const { return m_selview.get(); }

    // The label inset and the width pad of the main screen's device class.
    static int32_t LabelInset();
    static int32_t WidthPad();

private:
    ui::Color Colour(core::ColourProperty p, ui::Color fallback) const;
    void PlainColours();
    void PlaceUnderline(bool centredOffset);
    ui::Font LabelFont() const;

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::ColourInfo> m_ColourInfo;
    std::shared_ptr<core::PositionInfo> m_PosInfo;
    std::shared_ptr<ui::Label> m_checkLabel;
    std::shared_ptr<ui::View> m_selview;
    bool bSelected = false;
    ui::Rect m_frame;
    int32_t m_nreqid = 0;
    bool m_bcenterflag = false;
    int32_t m_nfontsize = 0;
    int32_t m_ntxqqflag = 0;
    int32_t m_nsellineheight = 2;
};

}  // namespace quotes
