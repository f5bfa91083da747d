#include "full_tick_screen.h"

#include <array>

#include "colour_info.h"
#include "device/main_screen.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "object/object.h"
#include "page_style.h"
#include "position_info.h"
#include "quote_texts.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "tick_rules.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"

namespace quotes {

namespace {

constexpr char kTickCellId[] = "TickData";
constexpr int kTimeTag = 101, kPriceTag = 102, kVolumeTag = 103, kMarkTag = 104;

std::string RegistryKey(int64_t lockIndex) { return "ZavTickView_" + std::to_string(lockIndex); }

int FullListMarkWidth(int16_t type) {
    if (type == kMarketTypeHongKong) return 5;
    if (type == kMarketTypeStock) return 20;
    return 35;
}

// The four columns of a row of width W and height R: time, price, volume
// and the deal mark (M wide).
std::array<ui::Rect, 4> ColumnFrames(double W, double R, double M, bool index) {
    return {ui::Rect{W / 8, 2, 55, R - 4}, ui::Rect{W / 2 - 20, 2, 100, R - 4},
            index ? ui::Rect{W / 2, 2, 3 * W / 8 - 5, R - 4}
                  : ui::Rect{W / 2, 2, 3 * W / 8 - M - 5, R - 4},
            ui::Rect{7 * W / 8 - M, 2, M, R - 2}};
}

constexpr ui::TextAlignment kColumnAlign[] = {ui::TextAlignment::kLeft, ui::TextAlignment::kLeft,
                                              ui::TextAlignment::kRight, ui::TextAlignment::kRight};

}  // namespace

// Hands the bridge's answers to the screen while it lives; the screen
// forgets it when it goes, so a late answer finds nobody. It is also what
// the registry holds for the screen while it is shown.
class EZavFullTickController::Receiver : public platform::Object, public Level2NameReceiver {
public:
    explicit Receiver(EZavFullTickController* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }
    void OnHQTickRecive(const platform::Value& answer, const platform::Value&) {
        if (m_owner) m_owner->OnHQTickRecive(answer.Dict());
    }
    bool OnHQMmpRecive(const platform::Dictionary& answer, const platform::Value& option) override {
        return m_owner && m_owner->OnHQMmpRecive(answer, option);
    }

private:
    EZavFullTickController* m_owner;
};

EZavFullTickController::EZavFullTickController(core::ZAVCoreSDKDelegate& locator)
    : m_SDKDelegate(locator),
      m_ColourInfo(locator.GetColorInfo()),
      m_PosInfo(locator.GetPosInfo()),
      m_receiver(std::make_shared<Receiver>(this)) {
    setTitle("分笔明细");
    m_tickarr.reserve(100);
}

EZavFullTickController::~EZavFullTickController() {
    m_receiver->Forget();
    if (m_registered) m_SDKDelegate.CenterRemoveObjectForKey(RegistryKey(m_nlockindex));
}

void EZavFullTickController::InitWithGGInfos(const platform::Array& securities) {
    if (m_haveInfos) return;
    m_haveInfos = true;
    m_zqinfos = securities;
    if (securities.size() != 1 || !securities[0].IsDictionary()) return;
    const platform::Dictionary& d = securities[0].Dict();
    mySetcode = int16_t(d["ZQSETCODE"].IntValue());
    const std::string breed = m_SDKDelegate.GetBreedTypeStr(mySetcode, d["ZQCODE"].StringValue());
    zsFlag = breed == "JYSZS" || breed == "BKZS";
    dataPre = d["XSFLAG"].IntValue();
    closep = float(d["CLOSEP"].DoubleValue());
    const std::string name = d["ZQNAME"].StringValue();
    if (!name.empty()) {
        ShowName(name);
        return;
    }
    // Without a name the level-2 component, when there is one, tells it.
    if (auto component = Level2Component<Level2FetchHqInfo>(m_SDKDelegate))
        component->FetchHqInfo(-1, d["ZQCODE"].StringValue(), 0, m_receiver, platform::Value());
}

void EZavFullTickController::ShowName(const std::string& name) {
    setTitle(name);
    if (ui::NavigationController* nav = navigationController()) nav->setTitle(name);
}

bool EZavFullTickController::OnHQMmpRecive(const platform::Dictionary& answer,
                                           const platform::Value&) {
    if (answer.Size() < 8) return false;
    ShowName(answer["ZQMC"].StringValue());
    return true;
}

void EZavFullTickController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Rect frame = view()->bounds();
    const double H = frame.height();
    const double S = frame.width();
    m_rowheight = std::max(H / 20, 20.0);
    const ui::Color back = shell::TableColour(
        m_ColourInfo.get(), core::ColourProperty::table_BackColor, ui::Color::White());
    const bool style1 = m_SDKDelegate.GetColorStyle() == 1;
    view()->setBackgroundColor(style1 ? ui::Color::Clear() : back);

    m_etick = ui::MakeView<ui::TableView>(ui::Rect{0, 0, S, H});
    m_etick->setDataSource(this);
    m_etick->setDelegate(this);
    // Every row has the same height: the table places rows without asking.
    m_etick->setRowHeight(m_rowheight);
    m_etick->setTag(kTickTableTag);
    m_etick->setBackgroundColor(back);
    if (style1) {
        m_etick->setSeparatorStyle(ui::TableViewSeparatorStyle::kSingleLine);
        m_etick->setSeparatorColor(shell::TableColour(
            m_ColourInfo.get(), core::ColourProperty::Zxg_tableline, ui::Color::Gray()));
    } else {
        m_etick->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
        m_etick->setSeparatorColor(ui::Color::Clear());
    }
    m_etick->setSeparatorInset({});
    view()->addSubview(m_etick);

    m_progressInd = ui::MakeView<ui::ActivityIndicator>(style1 ? ui::ActivityIndicatorStyle::kWhite
                                                               : ui::ActivityIndicatorStyle::kGray);
    m_progressInd->setFrame({(S - 20) / 2, (H - 20) / 2, 20, 20});
    m_progressInd->setTag(1);
    m_progressInd->setHidesWhenStopped(true);
    view()->addSubview(m_progressInd);
}

void EZavFullTickController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    m_nlockindex = Level2LockIndexOf(m_SDKDelegate);
    m_SDKDelegate.CenterSetObject(platform::Value(std::shared_ptr<platform::Object>(m_receiver)),
                                  RegistryKey(m_nlockindex));
    m_registered = true;
    OnTime();
}

void EZavFullTickController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    m_SDKDelegate.CenterRemoveObjectForKey(RegistryKey(m_nlockindex));
    m_registered = false;
}

void EZavFullTickController::OnTime() {
    if (m_cur_fxzst_secu.Empty() && !m_zqinfos.empty() && m_zqinfos[0].IsDictionary())
        m_cur_fxzst_secu = m_zqinfos[0].Dict();
    if (m_cur_fxzst_secu.Empty()) return;
    if (m_nstartxh != 0) return;
    FetchTickInfo(m_cur_fxzst_secu);
}

void EZavFullTickController::OnTime2() {
    if (m_cur_fxzst_secu.Empty() && !m_zqinfos.empty() && m_zqinfos[0].IsDictionary())
        m_cur_fxzst_secu = m_zqinfos[0].Dict();
    if (m_cur_fxzst_secu.Empty()) return;
    FetchTickInfo(m_cur_fxzst_secu);
}

void EZavFullTickController::FetchTickInfo(const platform::Dictionary& security) {
    if (m_bloading) return;
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    m_bloading = true;
    const platform::Data record =
        TicksRequest({mySetcode, security["ZQCODE"].StringValue()}, uint16_t(m_npagenum));
    platform::Dictionary param;
    param.Set("INDEX", std::to_string(m_nlockindex));
    auto cb = std::make_shared<SessionCallParam>(
        m_receiver, platform::Operation2(&Receiver::OnHQTickRecive, "OnHQTickRecive:Option:"),
        platform::Value(std::move(param)));
    if (m_progressInd) m_progressInd->startAnimating();
    const int64_t sent = session->CallRedirectJob(
        kTicksJob, uint32_t(security["TARGET"].IntValue()), 0, record, 0, cb);
    if (sent <= 0) {
        // Refused: no answer will come, so nothing stays outstanding.
        m_bloading = false;
        if (m_progressInd) m_progressInd->stopAnimating();
        ShowEmptyList();
    }
}

void EZavFullTickController::OnHQTickRecive(const platform::Dictionary& answer) {
    const platform::Value& data = answer["KEY_DATA"];
    if (data.IsData() && !data.Bytes().empty()) {
        const bool hk = TickMarketType(mySetcode) == kMarketTypeHongKong;
        // A cut answer is not read at all: the list keeps what it shows.
        if (auto read = ReadTicksAnswer(data.Bytes(), hk)) {
            m_ncurpagenum = int64_t(read->size());
            m_tickarr = std::move(*read);
            if (m_etick) {
                m_etick->reloadData();
                if (!m_tickarr.empty())
                    m_etick->scrollToRowAtIndexPath({0, int(m_tickarr.size()) - 1},
                                                    ui::TableViewScrollPosition::kBottom, true);
            }
        }
    }
    m_bloading = false;
    if (m_progressInd) m_progressInd->stopAnimating();
    ShowEmptyList();
}

ui::Font EZavFullTickController::RowFont() const {
    const float size = m_PosInfo ? m_PosInfo->GGKPanKou_Font() : 12;
    return shell::zavFontOfSize(size > 0 ? size : 12,
                                m_PosInfo && m_PosInfo->GGKPanKou_FontBold() != 0);
}

void EZavFullTickController::ShowEmptyList() {
    if (!isViewLoaded()) return;
    if (!m_tickarr.empty()) {
        if (m_emptyList) m_emptyList->setHidden(true);
        return;
    }
    if (!m_emptyList) {
        const double W = view()->bounds().width();
        const double R = m_rowheight;
        const core::ColourInfo* c = m_ColourInfo.get();
        const ui::Font font = RowFont();
        m_emptyList = ui::MakeView<ui::View>(ui::Rect{0, 0, W, 3 * R});
        m_emptyList->setUserInteractionEnabled(false);
        const auto frames =
            ColumnFrames(W, R, FullListMarkWidth(TickMarketType(mySetcode)), zsFlag);
        const char* const titles[] = {"时间", "价格", "成交量"};
        for (size_t i = 0; i < std::size(titles); ++i) {
            auto title = std::make_shared<ui::Label>(frames[i]);
            title->setText(titles[i]);
            title->setFont(font);
            title->setTextAlignment(kColumnAlign[i]);
            title->setTextColor(
                shell::TableColour(c, core::ColourProperty::hq_time_textColor, ui::Color::Gray()));
            m_emptyList->addSubview(title);
        }
        auto line = std::make_shared<ui::Label>(ui::Rect{0, 2 * R, W, R});
        line->setText(kNoTicksText);
        line->setFont(font);
        line->setTextAlignment(ui::TextAlignment::kCenter);
        line->setTextColor(
            shell::TableColour(c, core::ColourProperty::hq_textColor, ui::Color::Black()));
        m_emptyList->addSubview(line);
        view()->addSubview(m_emptyList);
    }
    m_emptyList->setHidden(false);
}

int EZavFullTickController::numberOfRowsInSection(ui::TableView&, int) {
    return int(m_tickarr.size());
}

ui::TableViewCellPtr EZavFullTickController::cellForRowAtIndexPath(ui::TableView& table,
                                                                   ui::IndexPath indexPath) {
    const double W = view()->bounds().width();
    const double R = m_rowheight;
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(kTickCellId);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(kTickCellId);
        cell->setBackgroundColor(ui::Color::Clear());
        const ui::Font font = RowFont();
        const auto frames =
            ColumnFrames(W, R, FullListMarkWidth(TickMarketType(mySetcode)), zsFlag);
        for (int i = 0; i < 4; ++i) {
            auto label = std::make_shared<ui::Label>(frames[size_t(i)]);
            label->setTag(kTimeTag + i);
            label->setBackgroundColor(ui::Color::Clear());
            label->setFont(font);
            label->setTextAlignment(kColumnAlign[i]);
            cell->addSubview(label);
        }
    }
    cell->setFrame({0, 0, W, R});
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    if (indexPath.row >= 0 && size_t(indexPath.row) < m_tickarr.size())
        ConfigureCell(*cell, m_tickarr[size_t(indexPath.row)]);
    return cell;
}

void EZavFullTickController::ConfigureCell(ui::TableViewCell& cell, const TickInfo& tick) {
    auto label = [&cell](int tag) -> ui::Label* {
        for (const auto& v : cell.subviews())
            if (v->tag() == tag) return static_cast<ui::Label*>(v.get());
        return nullptr;
    };
    using P = core::ColourProperty;
    const core::ColourInfo* c = m_ColourInfo.get();
    const int16_t type = TickMarketType(mySetcode);
    if (ui::Label* time = label(kTimeTag)) {
        time->setText(TimeFromSecond(int32_t(tick.second)));
        time->setTextColor(shell::TableColour(c, P::hq_time_textColor, ui::Color::Black()));
    }
    if (ui::Label* price = label(kPriceTag)) {
        const TickColour role = TickPriceColour(tick.nowPrice, closep);
        const P property = role == TickColour::kUp     ? P::hq_up_Color
                           : role == TickColour::kDown ? P::hq_down_Color
                                                       : P::hq_level_Color;
        price->setTextColor(shell::TableColour(c, property, ui::Color::Black()));
        price->setText(PriceText(tick.nowPrice, dataPre));
    }
    if (ui::Label* volume = label(kVolumeTag)) {
        const bool convert = type == kMarketTypeStock && !zsFlag;
        volume->setText(TickVolumeText(tick.nowVol, type, zsFlag, TickStyle::kFullList, convert));
        volume->setTextColor(TickVolumeColour(type, zsFlag, tick.nowVol) == TickColour::kLargeTrade
                                 ? ui::Color::FromRgb(192 / 255.0, 0, 192 / 255.0, 1)
                                 : shell::TableColour(c, P::hq_textColor, ui::Color::Black()));
    }
    if (ui::Label* mark = label(kMarkTag)) {
        mark->setText("");
        if (zsFlag) {
            mark->setAlpha(0);
            return;
        }
        const TickMark m = TickMarkOf(tick, mySetcode, false, false);
        mark->setAlpha(m.shown ? 1 : 0);
        if (!m.shown) return;
        const P property = m.colour == TickColour::kUp     ? P::hq_up_Color
                           : m.colour == TickColour::kDown ? P::hq_down_Color
                                                           : P::hq_level_Color;
        mark->setTextColor(shell::TableColour(c, property, ui::Color::Black()));
        mark->setText(m.text);
    }
}

// ---- The shell ---------------------------------------------------------

ZavFullTickController::ZavFullTickController(core::ZAVCoreSDKDelegate& locator,
                                             const platform::Array& securities)
    : EZavFullTickController(locator) {
    if (!securities.empty() && securities[0].IsDictionary()) {
        m_name = securities[0].Dict()["ZQNAME"].StringValue();
        m_code = securities[0].Dict()["ZQCODE"].StringValue();
    }
    if (!securities.empty()) InitWithGGInfos(securities);
}

double ZavFullTickController::TitleWidth() {
    const platform::MainScreen s = platform::GetMainScreen();
    if (s.idiom == platform::InterfaceIdiom::kPad) return 120;
    return s.LongSide() < 660 ? 100 : 120;
}

void ZavFullTickController::viewDidLoad() {
    EZavFullTickController::viewDidLoad();
    const double w = TitleWidth();
    auto title = ui::MakeView<ui::View>(ui::Rect{0, 0, w, 40});
    auto name = std::make_shared<ui::Label>(ui::Rect{0, 4, w, 16});
    const auto converted = core::ZavUtil::F(m_name);
    name->setText(converted ? *converted : m_name);
    name->setFont(ui::Font::BoldSystemFont(14));
    name->setTextAlignment(ui::TextAlignment::kCenter);
    name->setBackgroundColor(ui::Color::Clear());
    name->setTextColor(shell::SchemeColor("TOPBAR", "TxtColor"));
    auto code = std::make_shared<ui::Label>(ui::Rect{0, 22, w, 14});
    code->setText(m_code);
    code->setFont(ui::Font::BoldSystemFont(10));
    code->setTextAlignment(ui::TextAlignment::kCenter);
    code->setBackgroundColor(ui::Color::Clear());
    code->setTextColor(shell::SchemeColor("TOPBAR", "SubTxtColor"));
    title->addSubview(name);
    title->addSubview(code);
    navigationItem().titleView = title;

    shell::navitem::setSkinBackButton(navigationItem(), m_SDKDelegate, [this] { back(); });
}

void ZavFullTickController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

std::shared_ptr<ZavFullTickController> MakeFullTickScreen(core::ZAVCoreSDKDelegate& locator,
                                                          const platform::Value& securities) {
    // An empty list names no security: nothing opens.
    if (!securities.IsArray() || securities.Elements().empty()) return nullptr;
    auto screen = std::make_shared<ZavFullTickController>(locator, securities.Elements());
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

void RegisterFullTickScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    screens.Register(kFullTickScreenKey, [&locator](const shell::ScreenRequest& request) {
        return std::shared_ptr<ui::ViewController>(
            MakeFullTickScreen(locator, request.params["securities"]));
    });
    screens.Register(kFullTickRouteKey, [&locator](const shell::ScreenRequest& request) {
        return std::shared_ptr<ui::ViewController>(
            MakeFullTickScreen(locator, request.params["PARAM0"]));
    });
}

}  // namespace quotes
