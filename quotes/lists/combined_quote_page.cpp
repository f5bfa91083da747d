#include "combined_quote_page.h"

#include <algorithm>
#include <cstdlib>

#include "colour_info.h"
#include "custom_setting.h"
#include "multi_hq_xml_util.h"
#include "page_style.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "ui/image_view.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"

namespace quotes {

// One request's answer: the page (while it lives), the target its rows are
// looked up under and how many entries the request asked for.
class EZavCombHQController::Receiver : public platform::Object {
public:
    Receiver(EZavCombHQController* owner, std::weak_ptr<bool> alive, int target, size_t asked)
        : m_owner(owner), m_alive(std::move(alive)), m_target(target), m_asked(asked) {}
    void OnRecive(const platform::Value& answer, const platform::Value&) {
        if (m_alive.lock()) m_owner->OnRecive(answer.Dict(), m_target, m_asked);
    }

private:
    EZavCombHQController* m_owner;
    std::weak_ptr<bool> m_alive;
    int m_target;
    size_t m_asked;
};

namespace {

constexpr int kCombinedBackgroundTag = 1472;
constexpr int64_t kPullDelayMillis = 1000;
constexpr int64_t kEmptyPullDelayMillis = 500;
constexpr int kHongKongMarketType = 101;

std::string CombinedShown(std::string_view text) {
    return core::ZavUtil::F(text).value_or(std::string(text));
}

}  // namespace

double CompareValue(const std::string& text) {
    const double value = std::atof(text.c_str());
    return text.find(CombinedShown("万")) != std::string::npos ? value * 10000 : value;
}

EZavCombHQController::EZavCombHQController(core::ZAVCoreSDKDelegate& locator)
    : m_SDKDelegate(locator), m_MultiHqXmlUtil(locator.GetMultiHqXmlUtil()) {}

EZavCombHQController::~EZavCombHQController() {
    StopTimer();
    if (m_Grid) m_Grid->gridDelegate = nullptr;
    platform::RunLoop::Main().CancelDelayed(this);
}

std::vector<int32_t> EZavCombHQController::ColumnIds() const {
    return m_MultiHqXmlUtil ? m_MultiHqXmlUtil->getColSortIDArrayWithID(coltypeID)
                            : std::vector<int32_t>{};
}

void EZavCombHQController::Send(const platform::Dictionary& message) const {
    if (vcdelegate) vcdelegate(message);
}

void EZavCombHQController::StartTimer() {
    m_Timer = platform::RunLoop::Main().ScheduleTimer(
        int64_t(m_timefreq) * 1000, true, [this](platform::Timer&) { FetchCombHQInfo(); });
}

void EZavCombHQController::StopTimer() {
    if (m_Timer) m_Timer->Invalidate();
    m_Timer.reset();
}

void EZavCombHQController::setSecuArray(std::vector<platform::Dictionary> secus) {
    m_SecuArray = std::move(secus);
    if (!m_Grid) return;
    FillRows();
    m_Grid->Flush();
    m_Grid->RefreshDataSource();
    FetchCombHQInfo();
}

void EZavCombHQController::FillRows() {
    m_Grid->header = m_MultiHqXmlUtil ? m_MultiHqXmlUtil->getColArrayWithID(coltypeID)
                                      : std::vector<std::string>{};
    const size_t values = m_Grid->header.empty() ? 0 : m_Grid->header.size() - 1;
    m_Grid->rows.clear();
    for (const platform::Dictionary& s : m_SecuArray)
        m_Grid->rows.push_back(QuoteGridRow{s["ZQNAME"].StringValue(), s["ZQCODE"].StringValue(),
                                            int16_t(s["ZQSETCODE"].IntValue()),
                                            uint16_t(s["TARGET"].IntValue()),
                                            std::vector<std::string>(values, kNoValue)});
}

void EZavCombHQController::BuildGrid(const ui::Rect& frame) {
    m_Grid = ui::MakeView<EZavGridView>(frame, m_SDKDelegate, hidesBottomBarWhenPushed());
    m_Grid->gridDelegate = this;
    if (coltypeID == "HK") m_Grid->style = 4;
    view()->addSubview(m_Grid);
    if (m_MultiHqXmlUtil)
        for (int32_t w : m_MultiHqXmlUtil->getColWidthArrayWithID(coltypeID))
            m_Grid->colWidth.push_back(double(w));
    FillRows();
}

void EZavCombHQController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (m_Grid) return;  // hidden-load mode made it already
    const ui::Rect frame(0, 0, shell::MainScreenWidth(), view()->frame().height());
    BuildGrid(frame);
    // The skin's table colour; over it, in the black skin, the list's
    // background picture when the skin has one.
    view()->setBackgroundColor(shell::TableColour(m_SDKDelegate.GetColorInfo().get(),
                                                  core::ColourProperty::table_BackColor,
                                                  ui::Color::White()));
    if (m_SDKDelegate.GetColorStyle() == 1) {
        if (ui::ImagePtr picture = shell::ZavimageNamed("zxgbeijing")) {
            m_background = ui::MakeView<ui::ImageView>(picture);
            m_background->setTag(kCombinedBackgroundTag);
            m_background->setFrame(frame);
            view()->insertSubviewAtIndex(m_background, 0);
        }
    }
    FetchCombHQInfo();
    const auto settings = m_SDKDelegate.GetCustomSetting();
    m_timefreq = settings ? settings->nHQReflushTime : 5;
    if (!m_bhideload) StartTimer();
}

void EZavCombHQController::OnHideLoad() {
    m_bhideload = true;
    BuildGrid(ui::Rect());
}

void EZavCombHQController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // A page pushed from a screen without a bar brings its bar back.
    if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
    if (!m_bFirstAppear && !m_bhideload && !m_Timer) StartTimer();
}

void EZavCombHQController::viewDidDisappear(bool) {
    if (!m_Timer) return;
    StopTimer();
    m_bFirstAppear = false;
}

std::vector<platform::Dictionary> EZavCombHQController::GetSubSecuArray(int group) const {
    const bool level2 = m_SDKDelegate.GetGgL2Hqflag();
    std::vector<platform::Dictionary> out;
    for (const platform::Dictionary& s : m_SecuArray) {
        const int target = s["TARGET"].IntValue();
        const bool hk = target == 1 && level2 &&
                        m_SDKDelegate.getMarketTypeFromSetCode(
                            int16_t(s["ZQSETCODE"].IntValue())) == kHongKongMarketType;
        if ((group == 0 && target == 0) || (group == 1 && target == 1 && !hk) || (group == 3 && hk))
            out.push_back(s);
    }
    return out;
}

void EZavCombHQController::FetchCombHQInfo() {
    if (!m_Grid) return;
    const std::vector<platform::Dictionary> groups[] = {GetSubSecuArray(0), GetSubSecuArray(1),
                                                        GetSubSecuArray(3)};
    if (groups[0].empty() && groups[1].empty() && groups[2].empty()) return;
    Send({{"MSGTYPE", "RefreshSart"}});
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    const auto info =
        m_MultiHqXmlUtil ? m_MultiHqXmlUtil->getMultiHQInfoWithID(coltypeID) : nullptr;
    const uint32_t mask = info ? info->ulMask : 0;
    const int groupNumbers[] = {0, 1, 3};
    for (int g = 0; g < 3; ++g) {
        const int group = groupNumbers[g];
        const std::vector<platform::Dictionary>& secus = groups[g];
        for (size_t at = 0; at < secus.size(); at += kCombinedBatch) {
            const size_t n = std::min(kCombinedBatch, secus.size() - at);
            const std::vector<platform::Dictionary> batch(secus.begin() + std::ptrdiff_t(at),
                                                          secus.begin() + std::ptrdiff_t(at + n));
            const platform::Data record = CombinedQuoteRequest(mask, batch, group == 3);
            const int rowTarget = group == 0 ? 0 : 1;
            auto receiver = std::make_shared<Receiver>(this, m_alive, rowTarget, n);
            auto cb = std::make_shared<SessionCallParam>(
                receiver, platform::Operation2(&Receiver::OnRecive, "OnRecive:Option:"),
                platform::Value(std::to_string(rowTarget)));
            session->CallRedirectJob(kCombinedQuoteJob, uint32_t(group), 0, record,
                                     group == 3 ? 1 : 0, cb);
        }
    }
}

size_t EZavCombHQController::GetGridTextIndex(const std::string& code, int setcode,
                                              int target) const {
    if (!m_Grid) return 0;
    for (size_t i = 0; i < m_Grid->rows.size(); ++i) {
        const QuoteGridRow& r = m_Grid->rows[i];
        if (r.code == code && r.setcode == setcode && int(r.target) == target) return i + 1;
    }
    return 0;
}

void EZavCombHQController::OnRecive(const platform::Dictionary& answer, int target, size_t asked) {
    Send({{"MSGTYPE", "RefreshStop"}});
    if (answer["ERR_CODE"].IntValue() != 0 || !m_Grid) return;
    const platform::Value& data = answer["KEY_DATA"];
    if (data.IsData() && !data.Bytes().empty()) {
        const std::vector<int32_t> ids = ColumnIds();
        // Whole entries only, no more than asked; the rest keep their texts.
        for (const QuoteEntry& e : ReadCombinedAnswer(data.Bytes(), asked).entries) {
            const size_t row = GetGridTextIndex(e.info.gpcode.value_or(""), e.info.setcode, target);
            if (row == 0) continue;
            QuoteGridRow& r = m_Grid->rows[row - 1];
            r.name = e.info.gpname.value_or("");
            const ColumnTexts texts = CombinedTexts(e);
            for (size_t i = 1; i < ids.size() && i - 1 < r.values.size(); ++i) {
                const auto found = texts.find(ids[i]);
                r.values[i - 1] = found != texts.end() ? found->second : std::string(kNoValue);
            }
        }
    }
    if (m_nLoadingStat == 1) m_Grid->doneHeadLoadingTableViewData();
    if (m_nLoadingStat == 2) m_Grid->doneFooterLoadingTableViewData();
    m_nLoadingStat = 0;
    if (m_nSortType == 1 || m_nSortType == 2) SortRows();
    if (m_bhideload) {
        if (m_delegate) m_delegate(m_Grid->rows, nindex);
        return;
    }
    m_Grid->Flush();
    m_Grid->RefreshDataSource();
}

void EZavCombHQController::SortRows() {
    if (m_nSortCol == 0) return;  // the name column carries no number
    const size_t col = size_t(m_nSortCol - 1);
    const bool desc = m_nSortType == 1;
    std::stable_sort(m_Grid->rows.begin(), m_Grid->rows.end(),
                     [col, desc](const QuoteGridRow& a, const QuoteGridRow& b) {
                         const double x = col < a.values.size() ? CompareValue(a.values[col]) : 0;
                         const double y = col < b.values.size() ? CompareValue(b.values[col]) : 0;
                         return desc ? x > y : x < y;
                     });
}

void EZavCombHQController::didSort(EZavGridView& grid, unsigned sortCol, unsigned sortType) {
    m_nSortCol = sortCol;
    m_nSortType = sortType;
    grid.setSortcol(sortCol);
    grid.setSorttype(sortType);
    if (sortType == 1 || sortType == 2) {
        SortRows();
    } else {
        // Back to the order the securities were given in.
        std::vector<QuoteGridRow> ordered;
        for (const platform::Dictionary& s : m_SecuArray) {
            const size_t row = GetGridTextIndex(s["ZQCODE"].StringValue(),
                                                s["ZQSETCODE"].IntValue(), s["TARGET"].IntValue());
            if (row != 0) ordered.push_back(grid.rows[row - 1]);
        }
        grid.rows = std::move(ordered);
    }
    grid.Flush();
}

void EZavCombHQController::didSelectRow(EZavGridView& grid, unsigned row, unsigned) {
    if (row < 1 || row > grid.rows.size()) return;
    const QuoteGridRow& r = grid.rows[row - 1];
    platform::Dictionary secu{{"ZQNAME", r.name},
                              {"ZQCODE", r.code},
                              {"ZQSETCODE", int(r.setcode)},
                              {"TARGET", int(r.target)}};
    Send(
        {{"MSGTYPE", "GGVIEW"}, {"PARAM0", platform::Array{platform::Value(secu)}}, {"PARAM1", 0}});
}

std::string EZavCombHQController::getRefreshHeaderDataSource(EZavGridView&) {
    std::string text = CombinedShown("总计 %d(条)");
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(m_SecuArray.size()));
    return text;
}

std::string EZavCombHQController::getRefreshFooterDataSource(EZavGridView& grid) {
    return getRefreshHeaderDataSource(grid);
}

void EZavCombHQController::reloadTableViewDataSource(EZavGridView&, bool direct) {
    platform::RunLoop& loop = platform::RunLoop::Main();
    if (m_SecuArray.empty()) {
        loop.PostDelayed(
            kEmptyPullDelayMillis,
            [this, direct] {
                if (direct)
                    m_Grid->doneFooterLoadingTableViewData();
                else
                    m_Grid->doneHeadLoadingTableViewData();
            },
            this);
        return;
    }
    m_nLoadingStat = direct ? 2 : 1;
    loop.PostDelayed(
        kPullDelayMillis, [this] { FetchCombHQInfo(); }, this);
}

}  // namespace quotes
