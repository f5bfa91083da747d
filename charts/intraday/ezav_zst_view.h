// The intraday (minute) chart of one security: a price pane of four grid
// rows (price line, average-price line, shaded zone) above a volume pane of
// two (volume bars, for futures an open-interest line), with the value
// labels and the time axis. It shows the trading day in progress, a past
// day or the last five days side by side. It requests nothing itself: its
// host hands in each minute answer and answers the view's trading-time
// questions (ZstDelegate).
//
// The view keeps its host, K-line delegate and bid/ask panel weakly; they
// go whenever their owners let them go.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "chart_colour_scheme.h"
#include "notify/notification_center.h"
#include "chart_records.h"
#include "efxt_check_view.h"
#include "quote_snapshot.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/key_commands.h"
#include "ui/view.h"
#include "zst_delegate.h"
#include "zst_five_day_header.h"

namespace ui {
class DrawContext;
}

namespace charts {

class EFxtSegment;
class EZavCrossView;

class EZavZstView : public ui::View, public CheckViewDelegate, public ui::KeyCommandTarget {
public:
    // Market types a set code maps to (getMarketTypeFromSetCode).
    static constexpr int16_t kMarketAShare = 100;
    static constexpr int16_t kMarketHongKong = 101;
    static constexpr int16_t kMarketFutures = 102;
    static constexpr int16_t kMarketForeignFutures = 103;
    static constexpr int16_t kMarketForeignIndex = 104;
    static constexpr int16_t kMarketForeignStock = 105;

    // Caption labels addressed by index (titleArray holds 17 of them).
    static constexpr size_t kCaptionCount = 17;
    static constexpr size_t kPriceLabel = 10;
    static constexpr size_t kChangeLabel = 14;
    static constexpr size_t kPercentLabel = 15;
    static constexpr size_t kArrowLabel = 16;
    // Tag of the close button's image view.
    static constexpr int kCloseImageTag = 101;

    // Tags of the time-axis labels: 108 leftmost, then 101 to 107.
    static constexpr int kTimeLabelFirst = 101;
    static constexpr int kTimeLabelLeft = 108;

    // Builds the view with its labels and geometry for the frame; the
    // colour data is shared with the host. titleFont and btnFont are kept
    // for the hosts' sake and not used.
    static std::shared_ptr<EZavZstView> Create(const ui::Rect& frame, float titleHeight,
                                               float titleFont, float btnFont,
                                               std::shared_ptr<EZavGetData> getdata);
    EZavZstView(const ui::Rect& frame, float titleHeight, std::shared_ptr<EZavGetData> getdata);
    ~EZavZstView() override;

    std::string className() const override { return "EZavZstView"; }

    // ---- Model and modes ----
    // Clears the marker flag and the points; the screen keeps its picture
    // until the next redraw.
    void InitZst();
    // After a skin change: background and label colours again, redraw.
    void ReinitWithBackColor();
    // Stores the frame and derives the geometry for the current flags.
    void setFrame(const ui::Rect& frame);
    void OnReSize();
    // Creates the K-line button once the host asked for it.
    void layoutButton();

    // ---- Caption ----
    // The quote caption of the live caption layout (the history caption
    // on a past day).
    void drawZsCaption();
    // Writes the price block back from the snapshot after a read-out.
    void drawZsCaption1();
    void drawHisCaption();
    // Places the volume pane's caption label for its current text.
    void AutoProcessTitle();

    // ---- Cross-hair and touches ----
    bool isMultipleTouchEnabled() const override { return m_bdynaMode; }
    DragClaim claimDrag(const ui::Touch& touch) const override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    // Left and Right at a desk move the cross-hair a minute (showing it on
    // the latest minute first), as a finger dragging it would (zst_keys.cpp).
    bool keyCommand(const ui::KeyEvent& key) override;
    float GetYFromXPos(float x) const;
    void showCrossInfo(float x);
    void showzstDetail(int32_t cursor, int32_t realcursor);
    // The period bar's call-back: tag 1 and the tapped cell.
    void OnClick(int32_t tag, int32_t reqid) override;
    void fxtClickAction();
    void OnExitFullScreen();
    void CloseZstCrosss();
    void ClearCross();
    void ClearFullTip();
    void singleTap(const ui::TouchSet& touches);
    void doubleTap();

    bool m_bduorzst = false;  // five-day chart
    bool m_bzszqmode = true;  // caption layout
    bool m_bwpflag = false;   // foreign market (set codes 10 to 20)
    bool slideFlag = false;   // a day-step swipe awaits its day
    bool m_bhisflag = false;  // a past day
    bool m_bhasfxtbut = false;
    bool m_bdynaMode = true;  // live full-screen chart
    bool m_bhavemmpflag = false;

    void setM_delegate(const std::shared_ptr<ZstDelegate>& host) { m_delegate = host; }
    std::shared_ptr<ZstDelegate> m_delegateLocked() const { return m_delegate.lock(); }
    void setM_fxtdelegate(const std::shared_ptr<ZstImageDelegate>& d) { m_fxtdelegate = d; }
    const std::shared_ptr<EZavGetData>& eGetData() const { return m_eGetData; }
    void setEGetData(std::shared_ptr<EZavGetData> data) { m_eGetData = std::move(data); }

    // ---- Data entry and live update ----
    void showMinute(std::vector<Minute_Unit> points, const EZavSinHqInfo& info);
    void showHisMinute(std::vector<Minute_Unit> points, const EZavSinHqInfo& info, int32_t date);
    void show5Minute(const std::vector<Minute_Unit>& points, const mp_5zst_ans& header,
                     const EZavSinHqInfo& info);
    void sethisflag(bool flag, const std::string& code);
    // Merges a live snapshot into the last minute: true when the points
    // agree with the snapshot's time (merged or nothing to do), false when
    // the host should load the minute data again.
    bool refreshMinute(const EZavSinHqInfo& info, int32_t nowHour, int32_t nowMinute);
    void SetMineflag(bool flag);
    // Attaches the host's bid/ask panel (kept weakly; the view's superview
    // link holds it while it is shown).
    void AddMmpView(const std::shared_ptr<ui::View>& panel);
    int16_t getMarketTypeFromSetCode(int16_t setcode) const;
    // The text up to its first NUL, read back as GB18030.
    static std::string trim(const std::optional<std::string>& text);
    // The industry name of a 1-based industry number; " " outside the list.
    static std::string IndustryTitle(int32_t number);

    // ---- Scales ----
    void calIt();
    float getYFromValue(float value, int pOrv) const;
    float getYFromValue1(float value, int pOrv, int day) const;
    float getCCLYFromValue(float value) const;

    // ---- Time axis ----
    void setTimeAxiesLabel();
    static std::string getTimeFromMinute(int32_t minutes);

    // ---- Drawing ----
    void drawRect(const ui::Rect& rect) override;
    void drawDuorZst(const ui::Rect&) {}

    // ---- Read-only state for the later parts and for tests ----
    const std::vector<Minute_Unit>& minuteData() const { return m_MinuteData; }
    const EZavSinHqInfo& currInfoRef() const { return currInfo; }
    const mp_5zst_ans& fiveDayHeader() const { return m_5zstans; }
    bool hasData() const { return dataFlag; }
    int32_t shownDate() const { return ndate; }
    bool mineFlag() const { return haveMineFlag; }
    float maxPrice() const { return m_dMaxPrice; }
    float minPrice() const { return m_dMinPrice; }
    float priceStep() const { return m_dPriceStep; }
    int32_t maxVol() const { return m_dMaxVol; }
    int32_t maxCCL() const { return m_dMaxCCL; }
    int32_t minCCL() const { return m_dMinCCL; }
    int32_t width() const { return viewWidth; }
    int32_t height() const { return viewHeight; }
    float rowHeight() const { return perSecHeight; }
    float sectionWidth() const { return perSecWidth; }
    float unitWidth() const { return mySecWidth; }
    int32_t lastUnitWidth() const { return nlastsecwidth; }
    float titleBand() const { return titleHeight; }
    int32_t leftBlank() const { return m_nleftblank; }
    float rightBlank() const { return m_nrightblank; }
    float periodBarHeight() const { return m_nzqheight; }
    ui::Label* timeLabel(int tag);
    ui::Label* maxPriceLabel() const { return aMaxP.get(); }
    ui::Label* minPriceLabel() const { return aMinP.get(); }
    ui::Label* maxVolumeLabel() const { return aMaxV.get(); }
    ui::Label* maxChangeLabel() const { return aMaxZf.get(); }
    ui::Label* minChangeLabel() const { return aMinZf.get(); }
    ui::Label* noticeLabel() const { return CCLLabel.get(); }
    ui::Label* industryValueLabel() const { return hyValue.get(); }
    ui::Label* historyDateLabel() const { return hisdate.get(); }
    EZavCrossView* crossView() const { return zstCross.get(); }
    EFxtSegment* periodBar() const { return m_zqsegment.get(); }
    ui::Label* periodCaption() const { return m_zqlabel.get(); }
    const std::vector<std::shared_ptr<ui::Label>>& captionLabels() const { return titleArray; }
    ui::Label* openLabel() const { return lOpen.get(); }
    ui::Label* highLabel() const { return lHigh.get(); }
    ui::Label* lowLabel() const { return lLow.get(); }
    ui::Label* closeLabel() const { return lClose.get(); }
    ui::Button* closeButtonView() const { return closeButton.get(); }
    ui::Button* fxtButton() const { return fxtbut.get(); }
    bool touchMoved() const { return moveFlag; }
    float touchStartX() const { return m_nStartPosX; }
    bool fullTipDismissed() const { return m_bnofulltipflag; }
    // Test seam: sets the geometry fields as a layout would.
    void SetGeometryForTesting(int32_t left, float right, float title, float row);

private:
    // Colour of a field of the colour set, read at the moment of use;
    // nothing without colour data.
    std::optional<ui::Color> ColourOf(std::string_view field) const;
    void ApplyTextColour(ui::Label& label, std::string_view field) const;
    void layoutLabel();
    void RelayoutLabel();
    void PlaceAxisLabelsPlain();
    void PlaceAxisLabelsCaption();
    void PlaceSubviews(int layoutCase);
    void initTitleArray();
    std::shared_ptr<ui::Label> MakeCaptionLabel(std::string_view textField,
                                                std::string_view backField,
                                                ui::TextAlignment alignment);
    // Index of the minute under a view x (saturating).
    int32_t MinuteIndexAt(float x) const;
    void HideCross();
    std::shared_ptr<ui::Label> MakeLabel(const ui::Rect& frame, double fontSize,
                                         std::string_view colourField, const std::string& text,
                                         ui::TextAlignment alignment);

    // Data entry steps shared by the three entries.
    void TakeSnapshot(const EZavSinHqInfo& info);
    void UpdateForeignFlag();
    void ReplacePoints(std::vector<Minute_Unit> points, bool fiveDays);
    void FinishEntry();
    // The points the chart shows in its mode: none while it holds those of
    // the other mode.
    const std::vector<Minute_Unit>& ShownPoints() const;
    void SetButtonTitle(const char* title);

    // Scale steps.
    void ComputeScales();
    void PlaceValueLabels();
    void ShowMarketNotice();
    float PricePaneTop() const;
    float VolumePaneTop() const;

    // Drawing steps.
    void DrawGrid(ui::DrawContext& ctx, float t, float g, float V, float PW);
    void DrawTradingTimeLines(ui::DrawContext& ctx, float t, float g, float V, float PW);
    void DrawZone(ui::DrawContext& ctx);
    void DrawSeries(ui::DrawContext& ctx);
    bool SetStroke(ui::DrawContext& ctx, std::string_view field) const;
    bool SetFill(ui::DrawContext& ctx, std::string_view field) const;
    float PointX(size_t i, float step) const;
    int16_t HostDistance() const;
    int16_t HostSessions(std::vector<std::string>& times) const;

    // Time axis layouts.
    void TimeLabelsFiveDay(float Y);
    void TimeLabelsAShare(float Y);
    void TimeLabelsHongKong(float Y, const std::vector<int32_t>& a, int16_t D);
    void TimeLabelsForeign(float Y, int16_t mt, const std::vector<int32_t>& a, int16_t D);
    void TimeLabelsForeignIndex(float Y, const std::vector<int32_t>& a, int16_t D);
    void TimeLabelsFutures(float Y, std::vector<std::string>& list, const std::vector<int32_t>& a,
                           int16_t D);

    bool dataFlag = false;
    bool moveFlag = false;
    float m_dMaxPrice = 0;
    float m_dMinPrice = 0;
    float m_dPriceStep = 0;
    int32_t m_dMaxVol = 0;
    int32_t m_dMaxCCL = 0;
    int32_t m_dMinCCL = 0;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    float perSecHeight = 0;
    float perSecWidth = 0;
    float mySecWidth = 0;
    EZavSinHqInfo currInfo;
    std::vector<Minute_Unit> m_MinuteData;
    bool m_bhasMinuteData = false;  // the point list exists (after the first entry)
    // The points came from the five-day entry. The hosts switch the mode
    // (m_bduorzst) before they ask for the other answer: until it comes,
    // the points of the other mode are neither drawn nor read.
    bool m_fiveDayPoints = false;
    std::mutex dataCondition;
    std::shared_ptr<ui::Label> aMaxP, aMinP, aMaxV, aMaxZf, aMinZf, CCLLabel;
    float titleHeight = 0;
    float dateHeight = 17;
    float m_nStartPosX = 0;
    bool haveMineFlag = false;
    int32_t nlastsecwidth = -1;
    std::shared_ptr<EZavGetData> m_eGetData;
    // Re-colours the chart when the shared colour scheme changes.
    platform::Observation m_colourObservation;
    int32_t ndate = 0;
    float m_nrightblank = 0;
    std::shared_ptr<ui::Label> afullTip;
    float m_nzqheight = 0;
    int32_t m_nleftblank = 3;
    int32_t m_nlastrightblank = 0;
    int32_t m_nlastleftblank = 0;
    ui::Rect m_rect;
    mp_5zst_ans m_5zstans;
    bool m_bnofulltipflag = false;
    std::weak_ptr<ZstDelegate> m_delegate;
    std::weak_ptr<ZstImageDelegate> m_fxtdelegate;
    std::weak_ptr<ui::View> m_mmpview;
    std::array<std::shared_ptr<ui::Label>, 8> m_timeLabels;  // tags 101 to 108
    // The industry caption and the past day's date: set by the entries,
    // placed by the caption layout.
    std::shared_ptr<ui::Label> hyTitle, hyValue, hisdate;
    std::string m_fxtTitle;  // title the K-line button shows once it exists
    std::shared_ptr<EZavCrossView> zstCross;
    std::shared_ptr<ui::Label> m_zqlabel;
    std::shared_ptr<EFxtSegment> m_zqsegment;
    std::vector<std::shared_ptr<ui::Label>> titleArray;
    std::shared_ptr<ui::Label> lOpen, lHigh, lLow, lClose;
    std::shared_ptr<ui::Button> closeButton;
    std::shared_ptr<ui::Button> fxtbut;
};

}  // namespace charts
