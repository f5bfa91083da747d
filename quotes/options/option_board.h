// The option board: for one underlying and one expiry month, a T-shaped
// table with a row per strike, the call on the left, the strike in the
// middle and the put on the right.
//
// Data side (option_board_data.cpp): the contract rows and the request
// sequence — expiry months (4661) when the month is not known, the month's
// contracts (4662) once, then on every refresh the underlying's price (when
// a source for it is set) and the quotes of all contracts (4651) — with the
// readers of the answers. The board takes its answers through its own
// call-back record with the session bridge.
//
// View side (option_board_view.cpp): five scroll views that move together
// (the two header strips, the call and put bodies, the strike body), three
// tables and the cells built from segment bars.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour_info.h"
#include "option_records.h"
#include "position_info.h"
#include "segment_bar.h"
#include "ui/scroll_view.h"
#include "ui/table_view.h"
#include "ui/view.h"
#include "value/value.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

class ZavQqView : public ui::View,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate,
                  public SegmentDelegate {
public:
    static constexpr int kBaseViewTag = 1214;
    using Router = std::function<void(const platform::Dictionary&)>;
    // Asked for the underlying's price with the quote text
    // {"StkInfo":[[market,"code"]],"ColID":[6,2]}; it answers through
    // OnHQMmpRecive2.
    using PriceSource = std::function<void(const std::string& request, ZavQqView& dest)>;

    // Builds the view and sends the first request. The month: below 0 asks
    // the months first, 0 shows nothing, above 0 is the month shown.
    ZavQqView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator, const std::string& code,
              int32_t setcode, int32_t date, PriceSource priceSource = {});
    ~ZavQqView() override;
    std::string className() const override { return "ZavQqView"; }

    // ---- Data side ---------------------------------------------------------
    void GetQqHy();
    void SetQqInfo(const std::string& code, int32_t setcode, int32_t date);
    void ResetMonth(int32_t month);
    void SetQqJyFlag(bool flag) { m_bjyflag = flag; }
    void OnReceiveQqMonth(const platform::Dictionary& answer);
    void OnReceiveQqhy(const platform::Dictionary& answer);
    void OnReciveQqHq(const platform::Dictionary& answer);
    bool OnHQMmpRecive2(const platform::Dictionary* answer);

    // ---- View side ---------------------------------------------------------
    void setFrame(const ui::Rect& frame);
    void ResetFrame();
    void UpdateScheme() {}
    void cleanscreen() {}

    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    double heightForHeaderInSection(ui::TableView&, int) override { return 0; }
    void scrollViewDidScroll(ui::ScrollView& moved) override;
    void OnClick(int32_t, int32_t) override {}
    int32_t GetSegNum() override { return 0; }
    void GotoGg(const std::string& code, int32_t setcode, const std::string& name) override;

    // ---- State -------------------------------------------------------------
    Router vcdelegate;
    std::string m_zqdm;
    std::string m_curtime;
    bool m_brefflag = false;
    int64_t m_nlockindex = 0;

    int32_t m_nsetcode = 0;
    int32_t m_ndate = 0;
    int32_t m_nhynum = -1;
    std::vector<OptionRow> m_hyarr;
    float m_fbdzqprice = 0;
    bool m_bresetmonthflag = false;
    bool m_brefbdzqflag = false;
    bool m_bjyflag = false;

    ui::ScrollView* leftheaderview() const { return m_leftheaderview.get(); }
    ui::ScrollView* rightheaderview() const { return m_rightheaderview.get(); }
    ui::ScrollView* leftview() const { return m_leftview.get(); }
    ui::ScrollView* midview() const { return m_midview.get(); }
    ui::ScrollView* rightview() const { return m_rightview.get(); }
    ui::TableView* lefttable() const { return m_lefttable.get(); }
    ui::TableView* midtable() const { return m_midtable.get(); }
    ui::TableView* righttable() const { return m_righttable.get(); }
    CZavSegment* leftseg() const { return m_leftseg.get(); }
    CZavSegment* midseg() const { return m_midseg.get(); }
    CZavSegment* rightseg() const { return m_rightseg.get(); }
    double columnWidth() const { return m_c; }
    double sideWidth() const { return m_s; }

    static const std::vector<std::string>& LeftTitles();
    static const std::vector<std::string>& RightTitles();

private:
    class Receiver;

    // Sends one record of the board with its answer operation; false when
    // nothing went (no bridge, or the application is in the background).
    bool Send(uint16_t job, const platform::Data& record,
              void (Receiver::*answer)(const platform::Value&, const platform::Value&),
              const char* name);
    void RefreshStop();
    bool Usable(const platform::Dictionary& answer) const;

    void BuildView(const ui::Rect& frame);
    std::shared_ptr<ui::ScrollView> Body(const ui::Rect& frame, core::ColourProperty colour);
    std::shared_ptr<ui::TableView> Table(double width, double height);
    std::shared_ptr<CZavSegment> HeaderBar(const ui::Rect& frame,
                                           const std::vector<std::string>& titles, int32_t index,
                                           int32_t tag, int32_t width, int32_t flag);
    void FillHalfRow(ui::View& content, size_t row, bool call);
    // Shows only what lies in its body's visible area: rows above or below
    // it and a row's columns beside it are hidden, so a repaint draws the
    // texts in view and not all nine columns of every row.
    void ShowInView(ui::View& content, double y, const ui::ScrollView& body) const;
    void ShowAllInView();
    static void ShowColumnsInView(CZavSegment& bar, const ui::ScrollView& strip);
    const ui::ScrollView& BodyOf(const ui::TableView& table) const;
    ui::Color Colour(core::ColourProperty p, ui::Color fallback) const;
    double HeaderHeight() const;
    double RowHeight() const;

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<core::ColourInfo> m_ColourInfo;
    std::shared_ptr<core::PositionInfo> m_PosInfo;
    std::shared_ptr<Receiver> m_receiver;
    PriceSource m_priceSource;

    double m_screenwidth = 0;
    double m_c = 0, m_s = 0, m_w9 = 0;
    std::shared_ptr<ui::View> m_base;
    std::shared_ptr<ui::ScrollView> m_leftheaderview, m_rightheaderview;
    std::shared_ptr<ui::ScrollView> m_leftview, m_midview, m_rightview;
    std::shared_ptr<ui::TableView> m_lefttable, m_midtable, m_righttable;
    std::shared_ptr<CZavSegment> m_leftseg, m_midseg, m_rightseg;
};

}  // namespace quotes
