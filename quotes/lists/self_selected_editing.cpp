// Edit mode, today's new shares and the sync bar of the self-selected
// list screen.
#include <cstdio>

#include "colour_info.h"
#include "custom_setting.h"
#include "date/calendar.h"
#include "log/system_log.h"
#include "position_info.h"
#include "self_selected_edit_grid.h"
#include "self_selected_screen.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zxg_manager.h"

namespace quotes {

namespace {

constexpr double kEditFadeSeconds = 0.5;
constexpr double kPopSlideSeconds = 0.3;
constexpr int kSyncLineTag = 1000;
constexpr int kSyncTitleTag = 1001;
constexpr int kSyncTimeTag = 1002;

int32_t TodayNumber() {
    const platform::DateComponents c =
        platform::Calendar::Current().Components(platform::DateNow());
    return int32_t(c.year * 10000 + c.month * 100 + c.day);
}

}  // namespace

void EZavZXGController::edit() {
    if (!m_EditGrid || !m_zxgview) return;
    if (!m_EditGrid->editing()) {
        m_EditGrid->setSecus(m_ZAVZXGProtocol ? m_ZAVZXGProtocol->GetAllZXG() : platform::Array{});
        m_EditGrid->setEditing(true);
        m_EditGrid->setContentOffset({0, 0});
        view()->bringSubviewToFront(m_EditGrid.get());
        ui::View::animate(kEditFadeSeconds, [this] {
            m_EditGrid->setAlpha(1);
            m_zxgview->setAlpha(0);
        });
        return;
    }
    ui::View::animate(kEditFadeSeconds, [this] {
        m_EditGrid->setAlpha(0);
        m_zxgview->setAlpha(1);
    });
    m_EditGrid->setEditing(false);
    view()->sendSubviewToBack(m_EditGrid.get());
    if (m_table) m_table->setContentOffset({0, 0});
    m_sortCol = 0;
    m_sortType = 0;
    SetTitles();
    if (!m_ZAVZXGProtocol) return;
    // The edited order becomes the stored list; the manager tells the list
    // pages. A refused list (too long, or not stored) leaves the screen
    // showing the stored list.
    const platform::Array edited = m_EditGrid->secus();
    if (!m_ZAVZXGProtocol->ReplaceZXG(edited)) {
        ShowNotice("自选保存失败");
        RebuildRows(m_ZAVZXGProtocol->GetAllZXG());
        ReloadTable();
        FetchCombHQInfo();
    } else if (!m_observer) {
        // The editing page is not told by the manager: it shows the new
        // order itself.
        RebuildRows(m_ZAVZXGProtocol->GetAllZXG());
        ReloadTable();
    }
}

bool EZavZXGController::resetEditZXG(const platform::Array& list) {
    if (!editing()) return false;
    m_EditGrid->setSecus(list);
    return true;
}

void EZavZXGController::OnButtonXG() {
    platform::SystemLog("OnButtonXG");
    Send({{"MSGTYPE", "XGSGVIEW"}});
}

void EZavZXGController::OnButtonXGNum() {
    platform::SystemLog("OnButtonXGNum");
    m_bXGViewHide = !m_bXGViewHide;
    SlidePopView(!m_bXGViewHide, Size(&core::PositionInfo::ZXGridHead_Height, 30) - 10);
}

void EZavZXGController::SlidePopView(bool out, double height) {
    if (!m_PopXGView) return;
    const double top = (hideZSView ? 0 : double(int64_t(StripHeight()))) + 5;
    ui::View::animate(kPopSlideSeconds, [this, out, height, top] {
        m_PopXGView->setFrame(ui::Rect(out ? 0 : -72, top, 130, height));
    });
}

void EZavZXGController::OnAddZxgx() { Send({{"MSGTYPE", "AddZXG"}}); }

void EZavZXGController::OnSyncZxg() {
    if (m_bshowsyncview) Send({{"MSGTYPE", "ZXG_SYNC"}});
}

void EZavZXGController::GetXgNum() {
    if (m_nxgnum != -1) return;
    m_today = TodayNumber();
    if (m_custom && m_today == m_custom->ntoday) {
        m_nxgnum = m_custom->nxgnum;
        if (m_nxgnum >= 1 && m_bXGViewHide) {
            m_bXGViewHide = false;
            SlidePopView(true, 28);
        }
    }
    if (m_nxgnum >= 0) return;
    SendNewShareRequest();
}

void EZavZXGController::OnReciveDataXgNum(const platform::Dictionary& answer) {
    // An error answer says why and changes nothing: the next tick asks again.
    if (answer["ERR_CODE"].IntValue() != 0) {
        const std::string why = answer["ERR_MSG"].StringValue();
        ShowNotice(why.empty() ? "新股查询失败" : why);
        return;
    }
    const platform::Value& data = answer["KEY_DATA"];
    const std::optional<bool> today =
        NewShareToday(data.IsData() ? data.Bytes() : platform::Data{}, m_today);
    if (!today) return;
    if (*today) {
        m_nxgnum = 1;
        if (m_bXGViewHide) {
            m_bXGViewHide = false;
            SlidePopView(true, 28);
        }
    } else if (m_nxgnum == -1) {
        m_nxgnum = 0;
    }
    if (m_custom) {
        m_custom->ntoday = m_today;
        m_custom->nxgnum = *today ? 1 : 0;
        m_custom->flush();
    }
}

void EZavZXGController::OnReciveXGCount(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0 || !m_XGNumButton) return;
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsData() || data.Bytes().empty()) return;
    const std::optional<int32_t> count = NewShareCountInQuotes(data.Bytes());
    if (!count) return;
    m_XGNumButton->setTitle(std::to_string(*count / 1000), ui::kControlStateNormal);
    m_XGNumButton->setTitleFont(ui::Font{"Effra", *count < 10000 ? 28.0 : 14.0});
}

void EZavZXGController::DidSelectSheetIndex(int64_t index) {
    if (index != 0) return;
    if (core::MainToolBarProtocol* bar = m_SDKDelegate.GetMainToolBarProtocol())
        bar->ZavDismissPopupViewControllerWithanimationType(3);
}

void EZavZXGController::InitSyncView(double W) {
    const double H = Size(&core::PositionInfo::ZXGrid_Height, 60);
    const double F1 = Size(&core::PositionInfo::ZXGrid_FontHeight, 20);
    const double F2 = Size(&core::PositionInfo::ZXGrid_FontHeightCode, 14);
    const double S = Size(&core::PositionInfo::ZXGrid_Space, 2);
    const double E = Size(&core::PositionInfo::ZXGrid_Edge, 10);
    m_syncview = ui::MakeView<ui::View>(ui::Rect(0, 0, W, H));
    m_syncview->setBackgroundColor(
        Colour(int(core::ColourProperty::ZXGrid_BackColor), ui::Color::White()));
    m_syncview->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { OnSyncZxg(); }));
    auto line = ui::MakeView<ui::View>(ui::Rect(0, 0, W, 0.5));
    line->setTag(kSyncLineTag);
    line->setBackgroundColor(
        Colour(int(core::ColourProperty::ZXGrid_DivideColor), ui::Color::LightGray()));
    line->setAlpha(0);
    m_syncview->addSubview(line);
    const double T = (H - F2 - F1 - S) / 2;
    auto title = ui::MakeView<ui::Label>(ui::Rect(E, T, W, F1));
    title->setTag(kSyncTitleTag);
    title->setBackgroundColor(ui::Color::Clear());
    title->setTextColor(Colour(int(core::ColourProperty::ZXGrid_NameColor), ui::Color::Black()));
    title->setFont(shell::zavFontOfSize(Size(&core::PositionInfo::ZXGrid_Font, 16),
                                        m_PosInfo && m_PosInfo->ZXGrid_FontBold() != 0));
    title->setText("同步");
    m_syncview->addSubview(title);
    m_syncTime = ui::MakeView<ui::Label>(ui::Rect(E, T + F1 + S, 200, F2));
    m_syncTime->setTag(kSyncTimeTag);
    m_syncTime->setBackgroundColor(ui::Color::Clear());
    m_syncTime->setTextColor(
        Colour(int(core::ColourProperty::ZXGrid_CodeColor), ui::Color::Gray()));
    m_syncTime->setFont(shell::zavFontOfSize(Size(&core::PositionInfo::ZXGrid_FontCode, 12),
                                             m_PosInfo && m_PosInfo->ZXGrid_FontCodeBold() != 0));
    m_syncTime->setText("上次同步时间");
    m_syncview->addSubview(m_syncTime);
    if (ui::ImagePtr mark = shell::ZavimageNamed(
            m_SDKDelegate.GetColorStyle() == 1 ? "menuClose_b.png" : "menuClose.png")) {
        const double w = double(int64_t(mark->size().width / 2));
        const double h = double(int64_t(mark->size().height / 2));
        auto image = ui::MakeView<ui::ImageView>(mark);
        image->setFrame(ui::Rect(W - 30, (H - h) / 2, w, h));
        m_syncview->addSubview(image);
    }
}

void EZavZXGController::SetSyncTime(const std::string& text) {
    if (m_syncTime) m_syncTime->setText("上次同步时间: " + text);
}

}  // namespace quotes
