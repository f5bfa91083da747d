// Minute data entry of the intraday chart: the day in progress, a past day
// and the last five days, the merge of a live quote into the last minute,
// and the market type of a set code.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ezav_zst_view.h"
#include "log/system_log.h"
#include "value/saturated.h"
#include "zav_util.h"

namespace charts {
namespace {

constexpr const char* kIndustries[] = {
    "金融行业", "其它类一", "钢铁行业", "家具行业", "石油行业", "公路桥梁", "汽车类",   "交通运输",
    "医疗器械", "酒店旅游", "房地产",   "商业百货", "物资外贸", "食品行业", "纺织行业", "电力行业",
    "农林牧渔", "传媒娱乐", "化工行业", "煤炭行业", "建筑建材", "水泥行业", "家电行业", "电子信息",
    "综合行业", "机械行业", "化纤行业", "农药化肥", "电器行业", "摩托车",   "开发区",   "自行车",
    "船舶制造", "生物制药", "电子器件", "有色金属", "酿酒行业", "造纸行业", "环保行业", "陶瓷行业",
    "服装鞋类", "供水供气", "发电设备", "其它类二", "纺织机械", "印刷包装", "塑料制品", "玻璃行业",
    "飞机制造", "其它制造", "仪器仪表", "非金属品"};

std::string Code(const EZavSinHqInfo& info) { return info.gpcode.value_or(""); }

}  // namespace

std::string EZavZstView::IndustryTitle(int32_t number) {
    // Numbers outside the list show a blank rather than read past it.
    const int32_t count = static_cast<int32_t>(std::size(kIndustries));
    if (number < 1 || number > count) return " ";
    return kIndustries[number - 1];
}

std::string EZavZstView::trim(const std::optional<std::string>& text) {
    if (!text || text->empty()) return {};
    return text->substr(0, std::strlen(text->c_str()));
}

int16_t EZavZstView::getMarketTypeFromSetCode(int16_t s) const {
    if (s == 12) return m_bwpflag ? kMarketForeignStock : kMarketAShare;
    if (s >= 13 && s <= 20) return m_bwpflag ? kMarketFutures : kMarketAShare;
    if (s == 10 || s == 11) return m_bwpflag ? kMarketForeignIndex : kMarketAShare;
    switch (s) {
        case 0:
        case 1:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 33:
        case 34:
        case 38:
        case 44:
        case 56:
        case 57:
        case 58:
            return kMarketAShare;
        case 22:
        case 27:
        case 31:
        case 32:
        case 43:
        case 48:
        case 49:
        case 71:
            return kMarketHongKong;
        case 37:
        case 40:
        case 41:
        case 74:
        case 75:
        case 76:
            return kMarketForeignFutures;
        default:
            return kMarketFutures;
    }
}

void EZavZstView::SetButtonTitle(const char* title) {
    // A K-line button created later takes this title.
    m_fxtTitle = core::ZavUtil::F(title).value_or("");
    if (fxtbut) fxtbut->setTitle(m_fxtTitle, ui::kControlStateNormal);
}

void EZavZstView::sethisflag(bool flag, const std::string&) {
    m_bhisflag = flag;
    SetButtonTitle(flag ? "返回" : "K线");
}

void EZavZstView::TakeSnapshot(const EZavSinHqInfo& info) {
    currInfo = info.deepCopy();
    if (currInfo.setcode == 44) currInfo.setcode = 1;
}

void EZavZstView::UpdateForeignFlag() {
    if (currInfo.setcode < 10 || currInfo.setcode > 20) return;
    const std::string code = Code(currInfo);
    const char first = code.empty() ? '\0' : code[0];
    m_bwpflag = !(first == '0' || first == '6' || first == '3');
}

void EZavZstView::ReplacePoints(std::vector<Minute_Unit> points, bool fiveDays) {
    m_MinuteData.clear();
    setTimeAxiesLabel();
    m_MinuteData = std::move(points);
    m_bhasMinuteData = true;
    m_fiveDayPoints = fiveDays;
}

const std::vector<Minute_Unit>& EZavZstView::ShownPoints() const {
    static const std::vector<Minute_Unit> none;
    return m_fiveDayPoints == m_bduorzst ? m_MinuteData : none;
}

void EZavZstView::FinishEntry() {
    platform::SystemLog("开始画图");
    if (m_MinuteData.empty()) {
        // An answer without points (a day not open yet) replaces what the
        // chart showed before: scales from the snapshot alone, no line.
        calIt();
        setNeedsDisplay();
        return;
    }
    if (getMarketTypeFromSetCode(static_cast<int16_t>(currInfo.setcode)) == kMarketForeignFutures)
        m_MinuteData.back().nowvol = 0;
    const bool hidden = currInfo.zsflag != 0 || m_rect.width() < 340 || currInfo.J_hy < 1;
    hyTitle->setAlpha(hidden ? 0 : 1);
    hyValue->setAlpha(hidden ? 0 : 1);
    if (!hidden) hyValue->setText(IndustryTitle(currInfo.J_hy));
    calIt();
    setNeedsDisplay();
}

void EZavZstView::showMinute(std::vector<Minute_Unit> points, const EZavSinHqInfo& info) {
    if (m_bhisflag) return;
    // Selecting the one-day cell of the period bar belongs to its layout.
    SetButtonTitle("K线");
    dataFlag = true;
    ndate = 0;
    hisdate->setText("");
    TakeSnapshot(info);
    UpdateForeignFlag();
    ReplacePoints(std::move(points), false);
    FinishEntry();
}

void EZavZstView::showHisMinute(std::vector<Minute_Unit> points, const EZavSinHqInfo& info,
                                int32_t date) {
    if (!m_bhisflag) return;
    SetButtonTitle("返回");
    slideFlag = false;
    dataFlag = true;
    ndate = date;
    hisdate->setText(std::to_string(date));
    TakeSnapshot(info);
    const std::string code = Code(currInfo);
    m_bwpflag = !code.empty() && code[0] == 'A';
    float high = 0, low = 999999.0f;
    bool any = false;
    for (const Minute_Unit& p : points) {
        if (!(p.now > 0.001f)) continue;
        high = any ? std::max(high, p.now) : p.now;
        low = any ? std::min(low, p.now) : p.now;
        any = true;
    }
    currInfo.maxP = high;
    currInfo.minP = low;
    ReplacePoints(std::move(points), false);
    FinishEntry();
}

void EZavZstView::show5Minute(const std::vector<Minute_Unit>& points, const mp_5zst_ans& header,
                              const EZavSinHqInfo& info) {
    if (m_bhisflag) return;
    m_5zstans = header;
    // The answer lists its days newest first; the view keeps them oldest
    // first. A count above the record's five days is bounded to them.
    const int r = header.Days();
    m_5zstans.recentnum = static_cast<int16_t>(r);
    for (int i = 0; i < r; ++i) {
        m_5zstans.fClose[i] = header.fClose[r - 1 - i];
        m_5zstans.ldate[i] = header.ldate[r - 1 - i];
    }
    dataFlag = true;
    ndate = 0;
    hisdate->setText("");
    TakeSnapshot(info);
    UpdateForeignFlag();
    const int64_t n = static_cast<int64_t>(points.size());
    const int64_t J = header.jyminlen;
    std::vector<Minute_Unit> list;
    list.reserve(points.size());
    if (r >= 1) {
        const int64_t T = n - (r - 1) * J;
        for (int k = r - 1; k >= 1 && J >= 1; --k)
            for (int64_t j = 0; j < J; ++j) {
                const int64_t at = T + (k - 1) * J + j;
                if (at >= 0 && at < n) list.push_back(points[static_cast<size_t>(at)]);
            }
        if (T >= 1 && J >= 1)
            for (int64_t at = 0; at < n && at < T && at < J; ++at)
                list.push_back(points[static_cast<size_t>(at)]);
    }
    ReplacePoints(std::move(list), true);
    FinishEntry();
}

bool EZavZstView::refreshMinute(const EZavSinHqInfo& info, int32_t hour, int32_t minute) {
    if (m_bhisflag) return false;
    SetButtonTitle("K线");
    currInfo = info.deepCopy();
    const auto host = m_delegate.lock();
    const std::string code = Code(currInfo);
    const int32_t setcode = currInfo.setcode;
    int32_t N = host ? host->getZavMinute(hour, minute, setcode, code) : 0;
    const int32_t F = host ? host->getMinuteFromFZ(N - 1, 1, setcode, code) : 0;
    const float P = currInfo.nowP;
    const int32_t C = static_cast<int32_t>(m_MinuteData.size());
    if (C == 0 || N < C) return true;
    int32_t d = N - C;
    if (setcode >= 2 && d != 0 && d != 1) {
        if (getMarketTypeFromSetCode(static_cast<int16_t>(setcode)) == kMarketHongKong &&
            !(host && host->IsRealGgHq())) {
            // Delayed quotes run 15 minutes behind the clock.
            N -= 15;
            d = N - C;
        }
    }
    if (d != 0 && d != 1) return false;
    // The minutes' volumes summed wide: a day of the answer's volumes may
    // pass an int.
    int64_t S = 0;
    for (int32_t i = 0; i + 2 <= N && i < C; ++i) S += m_MinuteData[static_cast<size_t>(i)].nowvol;
    auto index_average = [&]() {
        float a = currInfo.J_zgb;
        // The third ask, when the snapshot carries that many.
        if (currInfo.sellP && currInfo.sellP->size() >= 3) {
            const float third = static_cast<float>(std::atof((*currInfo.sellP)[2].c_str()));
            if (third > 0.01f) a *= third;
        }
        if (a < 0.01f && C >= 2 && N >= 2 && N - 2 < C)
            a = m_MinuteData[static_cast<size_t>(N - 2)].average;
        return a;
    };
    int32_t v = 0;
    float a = 0;
    // The snapshot's volume is the server's number: the minute's share of
    // it is held to an int's range.
    if (setcode >= 2) {
        v = platform::SaturatedWhole<int32_t>(currInfo.volume - static_cast<float>(S));
        a = currInfo.zsflag ? index_average()
                            : (currInfo.volume > 0 ? currInfo.amount / currInfo.volume : 0.0f);
    } else if (currInfo.zsflag) {
        v = platform::SaturatedWhole<int32_t>(
            (static_cast<double>(currInfo.amount) - static_cast<double>(S) * 100.0) / 100);
        a = index_average();
    } else {
        v = platform::SaturatedWhole<int32_t>(currInfo.volume - static_cast<float>(S));
        a = currInfo.volume > 0 ? currInfo.amount / (currInfo.volume * 100) : 0.0f;
    }
    if (d == 1) {
        platform::SystemLog("new unit");
        Minute_Unit u;
        u.minute = static_cast<int16_t>(F - 1);
        u.now = P;
        u.average = a;
        u.nowvol = v;
        if (setcode >= 2) u.activeCapital = static_cast<uint32_t>(currInfo.volInstock);
        m_MinuteData.push_back(u);
    } else {
        Minute_Unit& u = m_MinuteData[static_cast<size_t>(N - 1)];
        u.now = P;
        u.average = a;
        u.nowvol = v;
        if (setcode >= 2) u.activeCapital = static_cast<uint32_t>(currInfo.volInstock);
    }
    if (!m_MinuteData.empty()) {
        calIt();
        setNeedsDisplay();
    }
    return true;
}

void EZavZstView::SetMineflag(bool flag) {
    if (haveMineFlag == flag) return;
    haveMineFlag = flag;
    setNeedsDisplay();
}

void EZavZstView::AddMmpView(const std::shared_ptr<ui::View>& panel) {
    m_mmpview = panel;
    if (panel) addSubview(panel);
    m_bhavemmpflag = true;
}

}  // namespace charts
