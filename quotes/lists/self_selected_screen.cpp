#include "self_selected_screen.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string_view>

#include "colour_info.h"
#include "custom_setting.h"
#include "device/main_screen.h"
#include "files/atomic_file.h"
#include "pack_paths.h"
#include "skin_record.h"
#include "text/text_encoding.h"
#include "page_style.h"
#include "position_info.h"
#include "self_selected_edit_grid.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "ui/root_host.h"
#include "ui/status_banner.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"
#include "zxg_manager.h"

namespace quotes {

// Forwards the manager's changes while the screen lives.
class EZavZXGController::Observer : public core::ZAVZXGChangeProtocol {
public:
    explicit Observer(EZavZXGController* owner) : m_owner(owner) {}
    void zxgChange(const platform::Array& list) override {
        if (m_owner) m_owner->zxgChange(list);
    }
    EZavZXGController* m_owner;
};

// One answer: the screen (while it lives), the request's group and how many
// entries it asked for. The new-share answer carries no group.
class EZavZXGController::Receiver : public platform::Object {
public:
    Receiver(EZavZXGController* owner, std::weak_ptr<bool> alive, int group, size_t asked)
        : m_owner(owner), m_alive(std::move(alive)), m_group(group), m_asked(asked) {}
    void OnRecive(const platform::Value& answer, const platform::Value&) {
        if (m_alive.lock()) m_owner->OnRecive(answer.Dict(), m_group, m_asked);
    }
    void OnReciveDataXgNum(const platform::Value& answer, const platform::Value&) {
        if (m_alive.lock()) m_owner->OnReciveDataXgNum(answer.Dict());
    }

private:
    EZavZXGController* m_owner;
    std::weak_ptr<bool> m_alive;
    int m_group;
    size_t m_asked;
};

namespace {

constexpr int64_t kFirstTickMillis = 500;

std::string SelfSelectedScreenShown(std::string_view text) {
    return core::ZavUtil::F(text).value_or(std::string(text));
}

}  // namespace

EZavZXGController::EZavZXGController(core::ZAVCoreSDKDelegate& locator, bool observe)
    : m_SDKDelegate(locator),
      m_ZAVZXGProtocol(locator.GetZXGProtocol()),
      m_ColourInfo(locator.GetColorInfo()),
      m_PosInfo(locator.GetPosInfo()),
      m_custom(locator.GetCustomSetting()),
      m_binit2flag(!observe) {
    if (m_custom) m_zxgzslist = ParseStripSetting(m_custom->zxgzslist);
    if (m_ZAVZXGProtocol) {
        RebuildRows(m_ZAVZXGProtocol->GetAllZXG());
        if (observe) {
            m_observer = std::make_shared<Observer>(this);
            m_ZAVZXGProtocol->SetNotify(m_observer);
        }
    }
}

EZavZXGController::~EZavZXGController() {
    if (m_observer) {
        m_observer->m_owner = nullptr;
        if (m_ZAVZXGProtocol) m_ZAVZXGProtocol->SetNotify(nullptr);
    }
    StopTimer();
    platform::RunLoop::Main().CancelDelayed(this);
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    if (m_lable1) m_lable1->fdelegate = m_lable2->fdelegate = m_lable3->fdelegate = nullptr;
}

ui::Color EZavZXGController::Colour(int property, ui::Color fallback) const {
    return shell::TableColour(m_ColourInfo.get(), core::ColourProperty(property), fallback);
}

ui::Color EZavZXGController::UpDown(const char* key, int flag) const {
    const auto c = m_ColourInfo ? m_ColourInfo->GetUpDownColor(key, flag) : std::nullopt;
    return c ? ui::Color::FromRgb(c->r, c->g, c->b, c->a) : ui::Color::Gray();
}

double EZavZXGController::Size(float (core::PositionInfo::*get)() const, double fallback) const {
    return m_PosInfo ? (m_PosInfo.get()->*get)() : fallback;
}

void EZavZXGController::Send(const platform::Dictionary& message) const {
    if (vcdelegate) vcdelegate(message);
}

void EZavZXGController::RebuildRows(const platform::Array& list) {
    const bool level2 = m_SDKDelegate.GetGgL2Hqflag();
    m_SecusInfo.clear();
    for (const platform::Value& v : list) {
        if (!v.IsDictionary()) continue;
        const platform::Dictionary& e = v.Dict();
        const int64_t setcode = e["ZQSETCODE"].IntValue();
        m_SecusInfo.push_back(FreshRow(
            e, DefaultGroup(setcode, m_SDKDelegate.getMarketTypeFromSetCode(int16_t(setcode)),
                            level2)));
    }
}

void EZavZXGController::zxgChange(const platform::Array& list) {
    RebuildRows(list);
    ReloadTable();
    FetchCombHQInfo();
}

void EZavZXGController::flush() {
    FetchCombHQInfo();
    // The new-share count is asked for by GetXgNum, from the tick and the
    // appearance.
}

std::vector<platform::Dictionary> EZavZXGController::GetSubSecuArray(int group) const {
    return GroupSecurities(m_zxgzslist, m_SecusInfo, group);
}

void EZavZXGController::FetchCombHQInfo() {
    std::vector<platform::Dictionary> groups[] = {GetSubSecuArray(0), GetSubSecuArray(1),
                                                  GetSubSecuArray(3)};
    if (!groups[0].empty() || !groups[1].empty()) Send({{"MSGTYPE", "RefreshSart"}});
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    const int numbers[] = {0, 1, 3};
    for (int g = 0; g < 3; ++g) {
        const int group = numbers[g];
        std::vector<platform::Dictionary>& secus = groups[g];
        for (size_t at = 0; at < secus.size(); at += kCombinedBatch) {
            const size_t n = std::min(kCombinedBatch, secus.size() - at);
            // Each entry goes into one batch only: moved, not copied.
            const std::vector<platform::Dictionary> batch(
                std::make_move_iterator(secus.begin() + std::ptrdiff_t(at)),
                std::make_move_iterator(secus.begin() + std::ptrdiff_t(at + n)));
            const platform::Data record =
                CombinedQuoteRequest(SelfSelectedMask(group, show4Col), batch, group == 3);
            auto receiver = std::make_shared<Receiver>(this, m_alive, group, n);
            auto cb = std::make_shared<SessionCallParam>(
                receiver, platform::Operation2(&Receiver::OnRecive, "OnRecive:Option:"),
                platform::Value(std::to_string(group)));
            session->CallRedirectJob(kCombinedQuoteJob, uint32_t(group), 0, record,
                                     group == 3 ? 1 : 0, cb);
        }
    }
}

void EZavZXGController::ObserveList(bool on) {
    if (m_observer && m_ZAVZXGProtocol) m_ZAVZXGProtocol->SetNotify(on ? m_observer : nullptr);
}

void EZavZXGController::SendNewShareRequest() {
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    auto receiver = std::make_shared<Receiver>(this, m_alive, 0, 0);
    auto cb = std::make_shared<SessionCallParam>(
        receiver, platform::Operation2(&Receiver::OnReciveDataXgNum, "OnReciveDataXgNum:Option:"));
    session->CallRedirectJob(kNewShareJob, 0, 0, NewShareRequest(), 0, cb);
}

void EZavZXGController::ApplyStripQuote(const SelfSelectedQuote& q, int group) {
    for (size_t k = 0; k < m_zxgzslist.size(); ++k) {
        const StripSecurity& s = m_zxgzslist[k];
        if (s.code != q.code || int16_t(s.setcode) != int16_t(q.setcode) || s.target != group)
            continue;
        CustomMarketLabel* cell = stripCell(int(k) + 1);
        if (!cell) return;
        cell->gpCode = q.code;
        cell->setCode = uint64_t(int64_t(q.setcode));
        cell->target = uint64_t(group);
        const std::string format = "%." + std::to_string(std::clamp(q.decimals, 0, 6)) + "f";
        char now[64], change[64], ratio[64];
        std::snprintf(now, sizeof now, format.c_str(), q.now);
        std::snprintf(change, sizeof change, format.c_str(), q.now - q.close);
        std::snprintf(ratio, sizeof ratio, "%.2f%%", q.ratio * 100);
        cell->setLabelName(q.name, now, change, ratio, int16_t(q.direction));
        return;
    }
}

void EZavZXGController::OnRecive(const platform::Dictionary& answer, int group, size_t asked) {
    Send({{"MSGTYPE", "RefreshStop"}});
    if (answer["ERR_CODE"].IntValue() != 0) return;
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsData() || data.Bytes().empty()) return;
    const CombinedAnswer read = ReadCombinedAnswer(data.Bytes(), asked);
    // A cut answer changes nothing: the rows keep what they show.
    if (!read.complete) return;
    if (m_bfirstload) {
        m_bfirstload = false;
        m_timefreq = m_custom ? std::max<uint64_t>(1, m_custom->nHQReflushTime) : 5;
        platform::RunLoop::Main().CancelDelayed(this);
        // The pull that was waiting for its delayed end ends now, so that
        // its header does not stay loading.
        if (m_bRefreshTableReloading) doneHeadLoadingTableViewData();
        StartTimer(m_timefreq * 1000);
    }
    // The rows of this request's group by code, looked up once per answer
    // rather than reading every row's entry for every quote: a sorted list
    // of the codes as the entries hold them (a code held as a number is
    // spelled out once), in list order among equal codes.
    std::vector<std::string> spelled;
    spelled.reserve(m_SecusInfo.size());
    std::vector<std::pair<std::string_view, SelfSelectedRow*>> byCode;
    byCode.reserve(m_SecusInfo.size());
    for (SelfSelectedRow& r : m_SecusInfo) {
        if (r.target != group) continue;
        const platform::Value& code = r.entry["ZQCODE"];
        byCode.emplace_back(code.IsString()
                                ? std::string_view(code.String())
                                : std::string_view(spelled.emplace_back(code.StringValue())),
                            &r);
    }
    std::stable_sort(byCode.begin(), byCode.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const QuoteEntry& e : read.entries) {
        const SelfSelectedQuote q = ReadSelfSelectedQuote(e, show4Col);
        ApplyStripQuote(q, group);
        auto it = std::lower_bound(
            byCode.begin(), byCode.end(), std::string_view(q.code),
            [](const auto& row, std::string_view code) { return row.first < code; });
        for (; it != byCode.end() && it->first == q.code; ++it)
            if (it->second->setcode() == q.setcode) ApplyQuote(*it->second, q);
    }
    SortSecusInfo();
    ReloadTable();
}

void EZavZXGController::SortSecusInfo() {
    const int key = m_sortCol == COL_NOW   ? 1
                    : m_sortCol == COL_ZDF ? 2
                    : m_sortCol == COL_VOL ? 4
                                           : 0;
    if (m_sortType == 1 || m_sortType == 2) {
        SortRows(m_SecusInfo, key, m_nzbindex, m_sortType);
    } else if (m_ZAVZXGProtocol) {
        m_SecusInfo = ListOrder(std::move(m_SecusInfo), m_ZAVZXGProtocol->GetAllZXG());
    }
}

void EZavZXGController::StartTimer(uint64_t millis) {
    StopTimer();
    m_Timer = platform::RunLoop::Main().ScheduleTimer(int64_t(millis), true,
                                                      [this](platform::Timer&) { OnTime(); });
}

void EZavZXGController::StopTimer() {
    if (m_Timer) m_Timer->Invalidate();
    m_Timer.reset();
}

bool EZavZXGController::editing() const { return m_EditGrid && m_EditGrid->editing(); }

void EZavZXGController::OnTime() {
    if (editing() || !m_binviewflag) return;
    if (!m_bfirstload && m_custom && m_custom->nHQReflushTime != m_timefreq &&
        m_custom->nHQReflushTime > 0) {
        m_timefreq = m_custom->nHQReflushTime;
        StartTimer(m_timefreq * 1000);
    }
    GetXgNum();
    FetchCombHQInfo();
}

void EZavZXGController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    m_bfirstload = true;
    if (!show4Col) {
        COL_NAME = 0;
        COL_NOW = 1;
        COL_VOL = kNoColumn;
        COL_ZDF = 2;
    }
    ui::View& root = *view();
    const int back = int(core::ColourProperty::ZXGrid_BackColor);
    root.setBackgroundColor(Colour(back, ui::Color::White()));
    const ui::Rect R =
        m_viewrect.width() != 0 && m_viewrect.height() != 0 ? m_viewrect : root.frame();
    m_viewrectScreen = ui::UprightScreenSize(&root);
    m_EditGrid = ui::MakeView<EZavEditGridView>(R, m_SDKDelegate);
    m_EditGrid->setAlpha(0);
    root.addSubview(m_EditGrid);
    InitHeadView(R.width());
    m_zxgview = ui::MakeView<ui::View>(R);
    m_zxgview->setBackgroundColor(Colour(back, ui::Color::White()));
    root.addSubview(m_zxgview);
    m_table = ui::MakeView<ui::TableView>(ui::Rect(0, 0, R.width(), R.height()));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setRowHeight(Size(&core::PositionInfo::ZXGrid_Height, 60));
    m_zxgview->addSubview(m_table);

    // The empty-list notice: a picture and a tip, both adding a security.
    const double rowH = Size(&core::PositionInfo::ZXGrid_Height, 60);
    const double s = Size(&core::PositionInfo::ZXNull_IconX, 80);
    m_addzxgview = ui::MakeView<ui::ImageView>(shell::ZavimageNamed("addgp.png"));
    const double top =
        (R.height() - Size(&core::PositionInfo::ZXGridHead_Height, 30) - s) / 2 + rowH;
    m_addzxgview->setFrame(ui::Rect((R.width() - s) / 2, top, s, s));
    m_addzxgview->setAlpha(0);
    m_addzxgview->setUserInteractionEnabled(false);
    m_addzxgview->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { OnAddZxgx(); }));
    m_zxgview->addSubview(m_addzxgview);
    const double tipFont = Size(&core::PositionInfo::ZXNull_Font, 15);
    m_addzxgtip = ui::MakeView<ui::Label>(ui::Rect(
        0, top + s + Size(&core::PositionInfo::ZXNull_Space1, 10), R.width(), tipFont + 5));
    m_addzxgtip->setBackgroundColor(ui::Color::Clear());
    m_addzxgtip->setTextColor(
        Colour(int(core::ColourProperty::ZXNull_TxtColor), ui::Color::Gray()));
    m_addzxgtip->setFont(
        shell::zavFontOfSize(tipFont, m_PosInfo && m_PosInfo->ZXNull_FontBold() != 0));
    m_addzxgtip->setText("暂无自选,点击添加");
    m_addzxgtip->setTextAlignment(ui::TextAlignment::kCenter);
    m_addzxgtip->setAlpha(0);
    m_addzxgtip->setUserInteractionEnabled(false);
    m_addzxgtip->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { OnAddZxgx(); }));
    m_zxgview->addSubview(m_addzxgtip);
    if (m_bshowsyncview) InitSyncView(R.width());
    const double pull = R.height();
    m_RefreshTableHeadeView = ui::MakeView<ui::PullRefreshView>(
        ui::Rect(0, -pull, R.width(), pull), "whiteArrow.png",
        Colour(int(core::ColourProperty::Default_Level), ui::Color::Gray()),
        ui::ActivityIndicatorStyle::kGray);
    m_RefreshTableHeadeView->setBackgroundColor(Colour(back, ui::Color::White()));
    m_RefreshTableHeadeView->setDelegate(this);
    m_table->addSubview(m_RefreshTableHeadeView);
    UpdateScheme();

    flush();
    m_timefreq = 1;
    StartTimer(kFirstTickMillis);
    platform::RunLoop::Main().PostDelayed(
        kFirstTickMillis, [this] { flush(); }, this);
}

void EZavZXGController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!m_table) return;
    ui::Rect R;
    if (m_viewrect.width() != 0 && m_viewrect.height() != 0) {
        // The rectangle given was made for the screen of that moment: on a
        // screen of another size (a resized window) its far edges move
        // with the screen's.
        const ui::Size screen = ui::UprightScreenSize(view());
        if (screen == m_viewrectScreen) return;
        m_viewrect.size.width += screen.width - m_viewrectScreen.width;
        m_viewrect.size.height += screen.height - m_viewrectScreen.height;
        m_viewrectScreen = screen;
        R = m_viewrect;
    } else {
        R = view()->bounds();
        if (m_zxgview->frame() == R) return;
    }
    const bool newWidth = R.width() != m_zxgview->frame().width();
    m_EditGrid->setFrame(R);
    m_zxgview->setFrame(R);
    m_table->setFrame(ui::Rect(0, 0, R.width(), R.height()));
    if (newWidth) {
        // The index strip and the column titles are laid out across the
        // new width; their figures come with the next refresh.
        InitHeadView(R.width());
        if (m_addzxgview) m_addzxgview->setCenter({R.width() / 2, m_addzxgview->center().y});
        if (m_addzxgtip) {
            ui::Rect tip = m_addzxgtip->frame();
            tip.size.width = R.width();
            m_addzxgtip->setFrame(tip);
        }
        GetXgNum();
    }
    ReloadTable();
}

void EZavZXGController::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (m_RefreshTableHeadeView && scroll.contentOffset().y <= 0)
        m_RefreshTableHeadeView->refreshScrollViewDidScroll(scroll);
}

void EZavZXGController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    if (m_RefreshTableHeadeView && scroll.contentOffset().y <= 0)
        m_RefreshTableHeadeView->refreshScrollViewDidEndDragging(scroll);
}

void EZavZXGController::pullRefreshDidTrigger(ui::PullRefreshView&) {
    flush();
    m_bRefreshTableReloading = true;
    platform::RunLoop::Main().PostDelayed(
        1000, [this] { doneHeadLoadingTableViewData(); }, this);
}

void EZavZXGController::doneHeadLoadingTableViewData() {
    m_bRefreshTableReloading = false;
    if (m_RefreshTableHeadeView && m_table)
        m_RefreshTableHeadeView->refreshScrollViewDataSourceDidFinishedLoading(*m_table);
}

void EZavZXGController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    m_binviewflag = true;
    flush();
    if (!m_bFirstAppear && !m_Timer) StartTimer(m_timefreq * 1000);
    GetXgNum();
}

void EZavZXGController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    m_binviewflag = false;
    StopTimer();
    m_bFirstAppear = false;
}

CustomMarketLabel* EZavZXGController::stripCell(int k) const {
    return k == 1 ? m_lable1.get() : k == 2 ? m_lable2.get() : k == 3 ? m_lable3.get() : nullptr;
}

void EZavZXGController::ShowNotice(const std::string& text) {
    m_notice = text;
    if (isViewLoaded()) {
        auto banner = ui::MakeView<ui::StatusBarBanner>();
        banner->Show(*view(), text, nullptr, 2.0, {});
    }
}

// ---- Header -------------------------------------------------------------------

std::string EZavZXGController::NowTitle() const {
    if (m_sortCol == COL_NOW && m_sortType == 1) return SelfSelectedScreenShown("现价↓");
    if (m_sortCol == COL_NOW && m_sortType == 2) return SelfSelectedScreenShown("现价↑");
    return SelfSelectedScreenShown("现价");
}

std::string EZavZXGController::VolTitle() const {
    if (m_sortCol == COL_VOL && m_sortType == 1) return SelfSelectedScreenShown("涨跌↓");
    if (m_sortCol == COL_VOL && m_sortType == 2) return SelfSelectedScreenShown("涨跌↑");
    return SelfSelectedScreenShown("涨跌");
}

std::string EZavZXGController::ZdfTitle() const {
    static const char* const names[] = {"涨幅", "总市值", "市盈率", "换手率"};
    std::string t = names[std::clamp(m_nzbindex, 0, 3)];
    if (m_sortCol == COL_ZDF && m_sortType == 1) t += "↓";
    if (m_sortCol == COL_ZDF && m_sortType == 2) t += "↑";
    return t;
}

void EZavZXGController::SetTitles() {
    if (!m_HeadView) return;
    const ui::Color text =
        Colour(int(core::ColourProperty::ZXGridHead_TxtColor), ui::Color::Gray());
    const ui::Color arrow = Colour(int(core::ColourProperty::ZXGridHead_ArrowColor), text);
    auto put = [&](ui::Label* label, const std::string& title) {
        if (!label) return;
        label->setTextColor(text);
        const bool arrowed = title.ends_with("↓") || title.ends_with("↑");
        if (!arrowed) {
            label->setText(title);
            return;
        }
        // The arrow in its own colour after the title.
        const size_t cut = title.size() - std::string("↓").size();
        ui::AttributedString styled;
        styled.Append(title.substr(0, cut), label->font(), text);
        styled.Append(title.substr(cut), label->font(), arrow);
        label->setAttributedText(styled);
    };
    put(m_NowLabel.get(), NowTitle());
    if (show4Col) put(m_VolLabel.get(), VolTitle());
    put(m_ZdfLabel.get(), ZdfTitle());
}

void EZavZXGController::OnClickName() {
    m_sortCol = COL_NAME;
    m_sortType = 0;
    SetTitles();
    if (m_ZAVZXGProtocol) RebuildRows(m_ZAVZXGProtocol->GetAllZXG());
    FetchCombHQInfo();
}

void EZavZXGController::ClickSortColumn(uint64_t column) {
    if (m_sortCol != column) {
        m_sortCol = column;
        m_sortType = 1;
    } else {
        m_sortType = m_sortType == 1 ? 2 : m_sortType == 0 ? 1 : 0;
    }
    SetTitles();
    FetchCombHQInfo();
}

void EZavZXGController::OnClickNow() { ClickSortColumn(COL_NOW); }
void EZavZXGController::OnClickVOL() {
    if (COL_VOL != kNoColumn) ClickSortColumn(COL_VOL);
}
void EZavZXGController::OnClickZDF() { ClickSortColumn(COL_ZDF); }

void EZavZXGController::OnChangeZb() {
    if (m_sortCol == COL_ZDF && m_sortType != 0) m_sortType = 0;
    m_nzbindex = m_nzbindex > 2 ? 0 : m_nzbindex + 1;
    SetTitles();
    ReloadTable();
}

double EZavZXGController::StripHeight() const {
    const double zs = Size(&core::PositionInfo::ZXZS_Height, 60);
    if (!m_PosInfo) return zs;
    // The cells centre their three lines on the strip's height; lines taller
    // than that get the room they need, so that no line is cut.
    const core::PositionInfo& p = *m_PosInfo;
    return std::max(zs, double(p.ZXZS_FontNameHeight() + p.ZXZS_FontPriceHeight() +
                               p.ZXZS_FontUpDownHeight() + p.ZXZS_Space1() + p.ZXZS_Space2()));
}

void EZavZXGController::InitHeadView(double W) {
    const double n = show4Col ? 4 : 3;
    const double hh = Size(&core::PositionInfo::ZXGridHead_Height, 30);
    const double zs = Size(&core::PositionInfo::ZXZS_Height, 60);
    const double strip = StripHeight();
    const double y0 = hideZSView ? 0 : double(int64_t(strip));
    const double cy = (strip - zs) / 2;
    m_HeadView = ui::MakeView<ui::View>();
    m_HeadView->setBackgroundColor(
        Colour(int(core::ColourProperty::ZXGridHead_BackColor), ui::Color::LightGray()));
    m_lable1 = ui::MakeView<CustomMarketLabel>(ui::Rect(0, cy, W / 3, zs), m_SDKDelegate, true);
    m_lable2 = ui::MakeView<CustomMarketLabel>(ui::Rect(W / 3, cy, W / 3, zs), m_SDKDelegate, true);
    m_lable3 = ui::MakeView<CustomMarketLabel>(ui::Rect(2 * W / 3, cy, W / 3, zs), m_SDKDelegate);
    for (CustomMarketLabel* cell : {m_lable1.get(), m_lable2.get(), m_lable3.get()}) {
        cell->fdelegate = this;
        cell->setHidden(hideZSView);
    }
    m_HeadView->addSubview(m_lable1);
    m_HeadView->addSubview(m_lable2);
    m_HeadView->addSubview(m_lable3);
    const ui::Font font = shell::zavFontOfSize(Size(&core::PositionInfo::ZXGridHead_Font, 14),
                                               m_PosInfo && m_PosInfo->ZXGridHead_FontBold() != 0);
    auto column = [&](const ui::Rect& frame, ui::TextAlignment align, std::function<void()> click) {
        auto button = ui::MakeView<ui::Button>(frame);
        button->setBackgroundColor(ui::Color::Clear());
        button->addTarget([click](ui::Button&) { click(); }, ui::kControlEventTouchUpInside);
        auto label = ui::MakeView<ui::Label>(ui::Rect(0, 0, frame.width(), frame.height()));
        label->setBackgroundColor(ui::Color::Clear());
        label->setFont(font);
        label->setTextAlignment(align);
        label->setUserInteractionEnabled(false);
        button->addSubview(label);
        m_HeadView->addSubview(button);
        return label;
    };
    m_NameLabel =
        column(ui::Rect(0, y0, W / n, hh), ui::TextAlignment::kCenter, [this] { OnClickName(); });
    m_NameLabel->setText(SelfSelectedScreenShown("名称"));
    const double nowX = double(int64_t(W / n)) - (show4Col ? 0 : 20);
    m_NowLabel = column(ui::Rect(nowX, y0, W / n - 5, hh), ui::TextAlignment::kRight,
                        [this] { OnClickNow(); });
    double x1 = double(int64_t(nowX + W / n - 5));
    const platform::MainScreen screen = platform::GetMainScreen();
    // The larger phones pull the change column's title a little left.
    const bool phone = screen.IsPhoneClass();
    // The pop view's arrow and title grow on the phone idiom proper only.
    const bool phone736 =
        screen.idiom == platform::InterfaceIdiom::kPhone && screen.LongSide() == 736;
    if (show4Col) {
        const double shift = !phone                     ? 0
                             : screen.LongSide() == 736 ? 15
                             : screen.LongSide() == 667 ? 10
                                                        : 0;
        m_VolLabel = column(ui::Rect(x1 - shift, y0, W / n - 4, hh), ui::TextAlignment::kRight,
                            [this] { OnClickVOL(); });
        x1 = double(int64_t(x1 + W / n + 6));
    }
    // A 768-point-wide screen gives the indicator column 94 points more
    // room on the left and a narrower title.
    const double Ws = screen.width;
    const bool wide768 = Ws == 768;
    const double cw = wide768 ? Ws / n - 100 : Ws / n - 6;
    const double x2 = x1 + (wide768 ? 94 : 0) + (show4Col ? 0 : 20) + 10;
    m_ZdfLabel =
        column(ui::Rect(x2, y0, cw - 16, hh), ui::TextAlignment::kCenter, [this] { OnClickZDF(); });

    // Today's new shares: pushed in, only the round count button shows.
    m_PopXGView = ui::MakeView<ui::View>(ui::Rect(-72, y0 + 5, 130, hh - 10));
    m_PopXGView->setBackgroundColor(ui::Color::Clear());
    m_PopXGView->setHidden(hideXGButton);
    const ui::Color newStock =
        Colour(int(core::ColourProperty::ZXGridHead_NewStockColor), ui::Color::Gray());
    m_XGButton = ui::MakeView<ui::Button>(ui::Rect(0, 0, 90, hh - 10));
    m_XGButton->setBackgroundColor(newStock);
    m_XGButton->addTarget([this](ui::Button&) { OnButtonXG(); }, ui::kControlEventTouchUpInside);
    m_PopXGView->addSubview(m_XGButton);
    const double d = hh - 10;
    m_XGNumButton = ui::MakeView<ui::Button>(ui::Rect(90 - d / 2, 0, d, d));
    m_XGNumButton->setBackgroundColor(newStock);
    m_XGNumButton->setCornerRadius(d / 2);
    m_XGNumButton->setClipsToBounds(true);
    m_XGNumButton->addTarget([this](ui::Button&) { OnButtonXGNum(); },
                             ui::kControlEventTouchUpInside);
    auto arrow = ui::MakeView<ui::ImageView>(shell::ZavimageNamed("xg_arrow_w"));
    arrow->setFrame(ui::Rect(phone736 ? 9 : 7, (hh - 20) / 2, 10, 10));
    m_XGNumButton->addSubview(arrow);
    m_PopXGView->addSubview(m_XGNumButton);
    auto title = ui::MakeView<ui::Label>(ui::Rect(0, 0, 80, d));
    title->setBackgroundColor(ui::Color::Clear());
    title->setTextColor(Colour(int(core::ColourProperty::ZXGridHead_TxtColor), ui::Color::White()));
    title->setFont(ui::Font::SystemFont(phone736 ? 14 : 12));
    title->setTextAlignment(ui::TextAlignment::kCenter);
    title->setText(SelfSelectedScreenShown("今日新股"));
    title->setUserInteractionEnabled(false);
    m_PopXGView->addSubview(title);
    m_HeadView->addSubview(m_PopXGView);
    m_HeadView->setClipsToBounds(true);
    SetTitles();
}

void EZavZXGController::UpdateScheme() {
    if (!isViewLoaded()) {
        view();  // the first use loads the view, which applies the skin
        return;
    }
    const ui::Color back = Colour(int(core::ColourProperty::ZXGrid_BackColor), ui::Color::White());
    view()->setBackgroundColor(back);
    if (m_zxgview) m_zxgview->setBackgroundColor(back);
    if (m_NameLabel)
        m_NameLabel->setTextColor(
            Colour(int(core::ColourProperty::ZXGridHead_TxtColor), ui::Color::Gray()));
    SetTitles();
    if (m_HeadView)
        m_HeadView->setBackgroundColor(
            Colour(int(core::ColourProperty::ZXGridHead_BackColor), ui::Color::LightGray()));
    const ui::Color divide =
        Colour(int(core::ColourProperty::ZXGrid_DivideColor), ui::Color::LightGray());
    if (m_table) {
        m_table->setBackgroundColor(m_SDKDelegate.GetColorStyle() == 1 ? ui::Color::Clear() : back);
        m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kSingleLine);
        m_table->setSeparatorColor(divide);
    }
    const ui::Color newStock =
        Colour(int(core::ColourProperty::ZXGridHead_NewStockColor), ui::Color::Gray());
    if (m_XGButton) m_XGButton->setBackgroundColor(newStock);
    if (m_XGNumButton) m_XGNumButton->setBackgroundColor(newStock);
    if (m_syncview) {
        m_syncview->setBackgroundColor(back);
        if (auto* line = m_syncview->viewWithTag(1000)) line->setBackgroundColor(divide);
        if (auto* l = dynamic_cast<ui::Label*>(m_syncview->viewWithTag(1001)))
            l->setTextColor(
                Colour(int(core::ColourProperty::ZXGrid_NameColor), ui::Color::Black()));
        if (auto* l = dynamic_cast<ui::Label*>(m_syncview->viewWithTag(1002)))
            l->setTextColor(Colour(int(core::ColourProperty::ZXGrid_CodeColor), ui::Color::Gray()));
    }
    for (CustomMarketLabel* cell : {m_lable1.get(), m_lable2.get(), m_lable3.get()})
        if (cell) cell->UpdateScheme();
    if (m_EditGrid) m_EditGrid->UpdateScheme();
    ReloadTable();
    WriteSkinRecord(core::CachesPath("home/user/bindinfo.xml"),
                    uint32_t(m_SDKDelegate.GetColorStyle()));
    if (m_addzxgtip)
        m_addzxgtip->setTextColor(
            Colour(int(core::ColourProperty::ZXNull_TxtColor), ui::Color::Gray()));
}

bool WriteSkinRecord(const std::string& path, uint32_t scheme) {
    // An existing record keeps every other entry: only the skin changes.
    if (platform::ReadWholeFile(path)) return shell::ChangeBindInfo(path, scheme);
    const std::string gap(22, ' ');
    const std::string line = "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>" +
                             gap + "<Nodes name=\"升级不变信息\">" + gap +
                             "<bindPhoneInfo name=\"bindPhoneInfo\" description=\"\" />" + gap +
                             "<bindMark name=\"bindMark\" description=\"\" />" + gap +
                             "<curSkin name=\"curSkin\" description=\"" +
                             (scheme != 0 ? "black" : "white") + "\" />" + gap + "</Nodes>";
    const platform::TextConversion gb = platform::Utf8ToGb18030(line);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return platform::WriteFileAtomically(path, gb.text);
}

}  // namespace quotes
