// The quote header of the stock page: the last price in a large font with
// the change line under it on the left, caption/value pairs on the right and
// a grid of three columns below. Which quote field stands in which place
// comes from the field set of the security's category (the core's header
// field sets); texts and colours come from the field catalogue.
//
// For an A-share or a sector index whose field set has an industry place
// (position -5) the right block becomes an industry box: an image with the
// industry's name and change (for a stock) or the first bid and ask volumes
// (for a sector index); a tap on a stock's box opens its industry index.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "market_tables.h"
#include "quote_snapshot.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/view.h"
#include "value/value.h"

namespace core {
class ColourInfo;
class PositionInfo;
class ZAVCoreSDKDelegate;
}  // namespace core

namespace quotes {

class EZavBaseInfoView : public ui::View {
public:
    // Tags of the industry image and the two badges.
    static constexpr int kIndustryImageTag = 901;
    static constexpr int kBadgeGTag = 738;
    static constexpr int kBadgeRTag = 740;
    static constexpr int kSlotCount = 35;

    // The layout uses the width of this frame for the header's life.
    EZavBaseInfoView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator);
    ~EZavBaseInfoView() override;
    std::string className() const override { return "EZavBaseInfoView"; }
    // The fields are laid out for the header's width; at another width (a
    // resized window) they are laid out again with the values shown.
    void layoutSubviews() override;

    // Shows a snapshot; first loads the field set and rebuilds the slots
    // when the category differs from the one shown.
    void showBase(const charts::EZavSinHqInfo& info, const std::string& gglb);

    // The place (field position) a slot tag shows; -1 for no place.
    int GetPosFromIndex(int tag) const;
    // Whether a slot tag is a caption.
    static bool IsGetLableInfo(int tag);
    // The industry box's tap: opens the stock page of the industry index.
    void OnclickHy();

    // The page router: "DESTROY_SDJY" and "GGVIEW" messages.
    std::function<void(const platform::Dictionary&)> vcdelegate;

    const std::optional<std::string>& m_gglb() const { return m_category; }
    bool m_bgqrflag() const { return m_badged; }
    const std::vector<std::shared_ptr<ui::Label>>& labels() const { return labelarr; }
    ui::Label* label(int tag) const {
        return tag >= 0 && size_t(tag) < labelarr.size() ? labelarr[size_t(tag)].get() : nullptr;
    }
    ui::ImageView* industryImage() const { return m_industry.get(); }
    ui::ImageView* badge(int tag) const {
        return tag == kBadgeGTag ? m_badgeG.get() : tag == kBadgeRTag ? m_badgeR.get() : nullptr;
    }
    // How many times the slots were built (a same-category refresh keeps
    // them).
    int buildCount() const { return m_builds; }

private:
    void LoadPzxx();
    void initlabelEx();
    void showlabel(const charts::EZavSinHqInfo& info);
    void ResetLabel();
    void ClearViews();
    bool IsIndustryLayout() const;
    const core::EZavGgPzxx* Field(int pos) const;
    void FinishIndustryBox(int tag, ui::Label& slot, const charts::EZavSinHqInfo& info);
    // Fits the slot's font to its text: from the size key's whole size down
    // to 8, stopping at the first size whose text is not wider than limit.
    static void FitFont(ui::Label& slot, double size, double bold, double limit);
    std::shared_ptr<ui::ImageView> MakeImage(const char* white, const char* black, ui::Rect frame);

    ui::Rect m_rect;
    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<core::ColourInfo> m_ColourInfo;
    std::shared_ptr<core::PositionInfo> m_PosInfo;
    std::vector<std::shared_ptr<ui::Label>> labelarr;
    std::map<int, core::EZavGgPzxx> pzxxdict;
    charts::EZavSinHqInfo m_info;
    std::optional<std::string> m_category;
    bool m_badged = false;
    std::shared_ptr<ui::ImageView> m_industry, m_badgeG, m_badgeR;
    int m_builds = 0;
};

}  // namespace quotes
