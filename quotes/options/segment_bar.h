// The quote side's segment bar: a horizontally scrolling strip of segment
// cells with one current cell. Plain, it is a tab strip that checks the
// tapped cell and reports the bar's tag and the cell's index. Through its
// option-board flag it is a column-header strip (1 to 3) or the strip of
// one contract's values (4 to 9), where a tap asks the owner to open the
// contract.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "segment_cell.h"
#include "ui/scroll_view.h"

namespace quotes {

class CZavSegment : public ui::ScrollView, public SegmentDelegate {
public:
    CZavSegment(const ui::Rect& frame, bool topflag, const std::vector<std::string>& titles,
                int32_t index, int32_t tag, core::ZAVCoreSDKDelegate& locator);
    ~CZavSegment() override;
    std::string className() const override { return "CZavSegment"; }

    // Lays the cells out side by side (by their text or the fixed width).
    void setFrame(const ui::Rect& frame);
    void SetSegWidth(int32_t width);
    void setFontSize(int32_t size);
    void CenterTxt();
    void SetTxqqFlag(int32_t flag);
    void SetColorFlag(int32_t index);
    void SetSegInfo(const std::string& code, const std::string& name, int32_t setcode);
    void UpdateScheme();
    void SelSegment(int32_t index);
    void clearAllCheckView();
    std::string GetTitle(int32_t index) const;
    void ResetTitle(const std::vector<std::string>& titles, int32_t index);
    void ResetZxgEditMode() {}

    void OnClick(int32_t index, int32_t reqid) override;
    int32_t GetSegNum() override { return int32_t(m_cells.size()); }

    SegmentDelegate* m_delegate = nullptr;
    int32_t ncurindex = 0;
    bool m_bdrawendflag = false;
    std::string m_zqdm, m_zqname;
    int32_t m_nsetcode = 0;

    int32_t txqqFlag() const { return m_ntxqqflag; }
    int32_t tagReported() const { return m_nviewtag; }
    bool topflag() const { return m_btopflag; }
    const std::vector<std::shared_ptr<CheckView>>& segviewarr() const { return m_cells; }

private:
    void BarBackground();
    std::shared_ptr<CheckView> NewCell(const ui::Rect& frame, const std::string& title,
                                       bool checked, int32_t index);

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::ColourInfo> m_ColourInfo;
    std::vector<std::shared_ptr<CheckView>> m_cells;
    int32_t m_nviewtag = 0;
    bool m_btopflag = false;
    ui::Rect m_rect;
    bool m_bdynawidth = true;
    int32_t m_nsegwidth = 100;
    int32_t m_ntxqqflag = 0;
};

}  // namespace quotes
