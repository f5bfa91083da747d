#include "ranking_list_screen.h"

#include "colour_info.h"
#include "custom_setting.h"
#include "multi_hq_xml_util.h"
#include "page_style.h"
#include "position_info.h"
#include "ui/root_host.h"
#include "ui/image_view.h"
#include "zav_header_helpers.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace quotes {

// Receives the bridge's answers for a screen that may be gone by then.
class EZavGridController::Receiver : public platform::Object {
public:
    explicit Receiver(EZavGridController* owner) : m_owner(owner) {}
    void OnRecive(const platform::Value& answer, const platform::Value&) {
        if (m_owner) m_owner->OnRecive(answer.Dict());
    }
    void OnReciveBk(const platform::Value& answer, const platform::Value&) {
        if (m_owner) m_owner->OnReciveBk(answer.Dict());
    }
    void Forget() { m_owner = nullptr; }

private:
    EZavGridController* m_owner;  // main thread only; cleared when the screen goes
};

namespace {

constexpr int64_t kPageDelayMillis = 1000;
constexpr double kDefaultColumnWidth = 100.0;
constexpr int kRankingBackgroundTag = 1472;

std::string FormatPaging(const char* format, uint64_t a, uint64_t b) {
    const std::string text = core::ZavUtil::F(format).value_or(format);
    // The format is one of the fixed paging texts with two "%d".
    std::string out;
    uint64_t values[] = {a, b};
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd' && next < 2) {
            out += std::to_string(values[next++]);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

EZavGridController::EZavGridController(core::ZAVCoreSDKDelegate& locator)
    : m_SDKDelegate(locator),
      m_MultiHqXmlUtil(locator.GetMultiHqXmlUtil()),
      m_receiver(std::make_shared<Receiver>(this)) {}

EZavGridController::~EZavGridController() {
    m_receiver->Forget();
    if (m_Grid) m_Grid->gridDelegate = nullptr;
    StopTimer();
    platform::RunLoop::Main().CancelDelayed(this);
}

std::vector<int32_t> EZavGridController::ColumnIds() const {
    return m_MultiHqXmlUtil ? m_MultiHqXmlUtil->getColSortIDArrayWithID(coltypeID)
                            : std::vector<int32_t>{};
}

void EZavGridController::Send(const platform::Dictionary& message) const {
    if (vcdelegate) vcdelegate(message);
}

int EZavGridController::pendingRequests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nsendcount;
}

void EZavGridController::StartTimer() {
    const auto settings = m_SDKDelegate.GetCustomSetting();
    const int64_t seconds = settings ? int64_t(settings->nHQReflushTime) : 5;
    m_Timer = platform::RunLoop::Main().ScheduleTimer(
        seconds * 1000, true, [this](platform::Timer&) { FetchMutilHQInfo(); });
}

void EZavGridController::StopTimer() {
    if (m_Timer) m_Timer->Invalidate();
    m_Timer.reset();
}

void EZavGridController::HeaderRow() {
    m_Grid->rows.clear();
    m_Grid->header = m_MultiHqXmlUtil ? m_MultiHqXmlUtil->getColArrayWithID(coltypeID)
                                      : std::vector<std::string>{};
    m_SecuArray.clear();
}

void EZavGridController::Flush() {
    m_Grid->Flush();
    m_Grid->RefreshDataSource();
}

void EZavGridController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Rect frame(0, 0, shell::MainScreenWidth(), view()->frame().height());
    using Kind = EZavGridView::Kind;
    const Kind kind = bcfgflag ? Kind::kEmbedded
                      : setDomain == 10001 || setDomain == 10004 || setDomain == 10006
                          ? Kind::kPullDownOnly
                          : Kind::kPaged;
    m_Grid = ui::MakeView<EZavGridView>(frame, m_SDKDelegate, hidesBottomBarWhenPushed(), kind);
    if (bcfgflag && bhslflag) m_Grid->style = 3;
    m_Grid->gridDelegate = this;
    ReadColumnWidths();
    const std::vector<int32_t> ids = ColumnIds();
    const auto info =
        m_MultiHqXmlUtil ? m_MultiHqXmlUtil->getMultiHQInfoWithID(coltypeID) : nullptr;
    for (size_t i = 0; info && i < ids.size(); ++i) {
        if (ids[i] != info->sortColID) continue;
        m_Grid->setSortcol(unsigned(i));
        if (!bsortflag) {
            sortColID = uint64_t(ids[i]);
            sortType = 1;
            bsortflag = true;
        }
        break;
    }
    // The skin's table colour; over it, in the black skin, the list's
    // background picture when the skin has one.
    view()->setBackgroundColor(shell::TableColour(m_SDKDelegate.GetColorInfo().get(),
                                                  core::ColourProperty::table_BackColor,
                                                  ui::Color::White()));
    if (m_SDKDelegate.GetColorStyle() == 1) {
        if (ui::ImagePtr picture = shell::ZavimageNamed("zxgbeijing")) {
            m_background = ui::MakeView<ui::ImageView>(picture);
            m_background->setTag(kRankingBackgroundTag);
            m_background->setFrame(frame);
            view()->addSubview(m_background);
        }
    }
    view()->addSubview(m_Grid);
    m_gridScreen = ui::UprightScreenSize(view());
    HeaderRow();
    FetchMutilHQInfo();
    StartTimer();
}

void EZavGridController::ReadColumnWidths() {
    m_Grid->colWidth.clear();
    if (m_MultiHqXmlUtil)
        for (int32_t w : m_MultiHqXmlUtil->getColWidthArrayWithID(coltypeID))
            m_Grid->colWidth.push_back(double(w));
    const size_t columns = ColumnIds().size();
    if (m_Grid->colWidth.size() < columns) m_Grid->colWidth.resize(columns, kDefaultColumnWidth);
}

void EZavGridController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (!m_Grid) return;
    const ui::Size screen = ui::UprightScreenSize(view());
    if (screen == m_gridScreen) return;
    // A resized window: the columns are fitted to the new width. The list
    // inside the stock page takes the width the page gives it and keeps its
    // height (its rows'); a list screen takes the screen's.
    ui::Rect frame = m_Grid->frame();
    if (bcfgflag) {
        frame.size.width = view()->bounds().width();
    } else {
        frame.size.width = screen.width;
        frame.size.height += screen.height - m_gridScreen.height;
    }
    m_gridScreen = screen;
    ReadColumnWidths();
    m_Grid->setFrame(frame);
    if (m_background) m_background->setFrame(frame);
    m_Grid->Flush();
}

void EZavGridController::viewWillAppear(bool) {
    m_bdisapperflag = false;
    if (!m_bFirstAppear && !m_Timer) StartTimer();
}

void EZavGridController::viewDidDisappear(bool) {
    m_bdisapperflag = true;
    if (!m_Timer) return;
    if (pendingRequests() > 0) return;  // the answer stops the timer
    StopTimer();
    m_bFirstAppear = false;
}

void EZavGridController::FetchMutilHQInfo() {
    if (m_bdisapperflag) return;
    Send({{"MSGTYPE", "RefreshSart"}});
    if (sortType == 0) sortColID = 0;
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    platform::Data record;
    std::shared_ptr<SessionCallParam> cb;
    uint32_t requestTarget = uint32_t(uint16_t(target));
    int sessionType = 0;
    uint32_t job = kRankingListJob;
    if (IsSectorList()) {
        record = SectorRequest(setDomain);
        cb = std::make_shared<SessionCallParam>(
            m_receiver, platform::Operation2(&Receiver::OnReciveBk, "OnReciveBk:Option:"));
        requestTarget = 0;
        job = kSectorListJob;
    } else {
        const bool level2 = m_SDKDelegate.GetGgL2Hqflag();
        const auto settings = m_SDKDelegate.GetCustomSetting();
        const auto info =
            m_MultiHqXmlUtil ? m_MultiHqXmlUtil->getMultiHQInfoWithID(coltypeID) : nullptr;
        RankingRequestFields f;
        f.domain = setDomain;
        f.level2 = level2;
        f.subcode = subcode;
        f.sortColID = sortColID;
        f.sortType = sortType;
        f.start = m_nStartxh;
        f.pageSize = m_nPageSize;
        f.embedded = bcfgflag;
        f.mask = info ? info->ulMask : 0;
        f.ggqsflag = settings ? settings->m_nggqsflag : 0;
        record = RankingRequest(f);
        if (m_Grid) m_Grid->setSorttype(unsigned(sortType));
        cb = std::make_shared<SessionCallParam>(
            m_receiver, platform::Operation2(&Receiver::OnRecive, "OnRecive:Option:"));
        if (level2 && m_SDKDelegate.getMarketTypeFromSetCode(int16_t(setDomain)) == 101) {
            requestTarget = 3;
            sessionType = 1;
        }
    }
    if (m_SDKDelegate.IsBackGround()) return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_nsendcount;
    }
    if (session->CallRedirectJob(job, requestTarget, 0, record, sessionType, cb) == 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        --m_nsendcount;
    }
}

bool EZavGridController::AnswerArrived() {
    int left = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        left = --m_nsendcount;
    }
    if (left <= 0 && m_bdisapperflag) {
        StopTimer();
        m_bFirstAppear = false;
        return true;
    }
    return false;
}

void EZavGridController::OnRecive(const platform::Dictionary& answer) {
    if (AnswerArrived()) return;
    Send({{"MSGTYPE", "RefreshStop"}});
    if (answer["ERR_CODE"].IntValue() != 0 || !m_Grid) return;
    const platform::Data empty;
    const platform::Value& data = answer["KEY_DATA"];
    const platform::Data& bytes = data.IsData() ? data.Bytes() : empty;
    RankingAnswer read;
    if (!bytes.empty()) {
        read = ReadRankingAnswer(bytes, ColumnIds(), target, m_nPageSize);
        // An answer cut short of its rows keeps the rows shown.
        if (!read.complete) return;
    }
    const std::vector<std::string>& titles = m_Grid->header;
    if (titles.size() >= 4) {
        if (titles[3] == "量比" || titles[2] == "总金额" || titles[2] == "涨速")
            m_Grid->style = 4;
        else
            m_Grid->style = titles[2] == "涨幅" ? 1 : 0;
    }
    HeaderRow();
    if (!bytes.empty()) {
        m_nTotal = read.total;
        m_Grid->m_bmoreflag = bcfgflag && read.count > 0 && uint64_t(read.count) > m_nPageSize;
        for (ListEntry& e : read.rows) {
            m_SecuArray.push_back(std::move(e.security));
            m_Grid->rows.push_back(QuoteGridRow{std::move(e.name), std::move(e.code), e.setcode,
                                                uint16_t(target), std::move(e.values)});
        }
    }
    ReportRows();
    Flush();
}

void EZavGridController::ReportRows() {
    if (!bcfgflag) return;
    const size_t n = m_Grid->rows.size() + 1 + (m_Grid->m_bmoreflag ? 1 : 0);
    if (n == nlastrow) return;
    nlastrow = n;
    const auto sizes = m_SDKDelegate.GetPosInfo();
    ui::Rect frame = m_Grid->frame();
    frame.size.height = double(n) * (sizes ? sizes->SCGrid_Height() : 50.0);
    m_Grid->setFrame(frame);
    if (m_background) m_background->setFrame(frame);
    if (cfgDelegate) cfgDelegate->ResizeTable(n, *this);
}

void EZavGridController::OnReciveBk(const platform::Dictionary& answer) {
    if (AnswerArrived()) return;
    Send({{"MSGTYPE", "RefreshStop"}});
    if (answer["ERR_CODE"].IntValue() != 0 || !m_Grid) return;
    if (m_SDKDelegate.IsBackGround() || answer.Empty()) return;
    m_Grid->style = 2;
    HeaderRow();
    const platform::Value& data = answer["KEY_DATA"];
    if (data.IsData())
        for (ListEntry& e : ReadSectorAnswer(data.Bytes(), sortType)) {
            m_SecuArray.push_back(std::move(e.security));
            m_Grid->rows.push_back(QuoteGridRow{std::move(e.name), std::move(e.code), e.setcode, 0,
                                                std::move(e.values)});
        }
    Flush();
}

void EZavGridController::didSelectRow(EZavGridView& grid, unsigned row, unsigned) {
    if (grid.bcfgflag() && grid.m_bmoreflag && row == grid.rows.size() + 1) {
        Send({{"MSGTYPE", "MULTIHQVIEW"},
              {"PARAM0", m_name},
              {"PARAM1", setDomain},
              {"PARAM2", coltypeID},
              {"PARAM3", int(target)},
              {"PARAM4", sortColID},
              {"PARAM5", 1},
              {"PARAM6", sortType}});
        return;
    }
    if (row >= 1 && row - 1 < m_SecuArray.size())
        Send({{"MSGTYPE", "GGVIEW"},
              {"PARAM0", platform::Array{platform::Value(m_SecuArray[row - 1])}},
              {"PARAM1", 0}});
}

void EZavGridController::didSort(EZavGridView&, unsigned sortCol, unsigned type) {
    const std::vector<int32_t> ids = ColumnIds();
    if (sortCol >= ids.size()) return;
    sortColID = uint64_t(ids[sortCol]);
    sortType = type;
    if (m_Grid) m_Grid->setSortcol(sortCol);
    m_nStartxh = 0;
    FetchMutilHQInfo();
}

std::string EZavGridController::PagingText(bool footer) const {
    const uint64_t size = m_nPageSize;
    const uint64_t p = size == 0 ? 0 : m_nStartxh / size;
    uint64_t m = size == 0 ? 0 : (uint64_t(std::max(m_nTotal, 0)) + size - 1) / size;
    if (m == 0) m = 1;
    if (!footer) {
        if (p != 0) return FormatPaging("前一页 %d/%d(页)", p + 1, m);
        return FormatPaging("已经是第一页 %d/%d(页)", 1, m);
    }
    const uint64_t q = p + 1;
    if (q == m) return FormatPaging("已经是最后一页 %d/%d(页)", q, q);
    return FormatPaging("后一页 %d/%d(页)", q, m);
}

std::string EZavGridController::getRefreshHeaderDataSource(EZavGridView&) {
    return PagingText(false);
}

std::string EZavGridController::getRefreshFooterDataSource(EZavGridView&) {
    return PagingText(true);
}

void EZavGridController::reloadTableViewDataSource(EZavGridView&, bool direct) {
    platform::RunLoop& loop = platform::RunLoop::Main();
    if (direct) {
        if (int64_t(m_nStartxh) + int64_t(m_nPageSize) < int64_t(m_nTotal)) {
            m_nStartxh += uint32_t(m_nPageSize);
            loop.PostDelayed(
                kPageDelayMillis, [this] { FetchMutilHQInfo(); }, this);
        }
    } else if (m_nStartxh >= m_nPageSize) {
        m_nStartxh -= uint32_t(m_nPageSize);
        loop.PostDelayed(
            kPageDelayMillis, [this] { FetchMutilHQInfo(); }, this);
    }
    loop.PostDelayed(
        kPageDelayMillis,
        [this, direct] {
            if (!m_Grid) return;
            if (direct)
                m_Grid->doneFooterLoadingTableViewData();
            else
                m_Grid->doneHeadLoadingTableViewData();
        },
        this);
}

}  // namespace quotes
