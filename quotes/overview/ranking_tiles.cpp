#include "ranking_tiles.h"

#include <algorithm>
#include <array>

#include "colour_info.h"
#include "custom_setting.h"
#include "overview_bytes.h"
#include "page_style.h"
#include "position_info.h"
#include "ranking_records.h"
#include "zav_core_sdk_delegate.h"
#include "zone_info.h"

namespace quotes {
namespace {

namespace ob = overview_bytes;

bool IsListKeyIn(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// "<group>_gg_<list>" for the six market groups.
bool IsGroupList(std::string_view key, std::initializer_list<std::string_view> lists) {
    for (std::string_view group : {"hs", "sha", "sza", "zxb", "cyb", "bg"}) {
        if (key.size() <= group.size() + 4 || key.substr(0, group.size()) != group ||
            key.substr(group.size(), 4) != "_gg_")
            continue;
        if (IsListKeyIn(key.substr(group.size() + 4), lists)) return true;
    }
    return false;
}

const char* GgSelector(GgAnswerKind kind) {
    switch (kind) {
        case GgAnswerKind::kChange:
            return "OnRecive5Zs:Option:";
        case GgAnswerKind::kTurnover:
            return "OnReciveHsl:Option:";
        case GgAnswerKind::kShown:
            return "OnReciveXgzbZf:Option:";
        case GgAnswerKind::kFundValue:
            return "OnReciveXgzbZf2:Option:";
    }
    return "";
}

double GgGridHeight(core::ZAVCoreSDKDelegate& locator) {
    const auto sizes = locator.GetPosInfo();
    return sizes ? sizes->SCGrid_Height() : 44;
}

ui::Color GgTileColour(core::ZAVCoreSDKDelegate& locator, core::ColourProperty p,
                       ui::Color fallback) {
    return shell::TableColour(locator.GetColorInfo().get(), p, fallback);
}

}  // namespace

std::optional<GgRoute> RouteOfListKey(std::string_view key, bool hongKongLevel2) {
    using S = GgRoute::Send;
    using K = GgAnswerKind;
    if (IsGroupList(key, {"zfb", "dfb"}))
        return GgRoute{S::kIndexed, 0, 0, K::kChange, kOptionChange};
    if (IsGroupList(key, {"5fzzsb", "5fzdsb"}))
        return GgRoute{S::kIndexed, 0, 0, K::kChange, kOptionSpeed};
    if (IsGroupList(key, {"zjeb"})) return GgRoute{S::kIndexed, 0, 0, K::kChange, kOptionAmount};
    if (IsGroupList(key, {"lbb"}))
        return GgRoute{S::kIndexed, 0, 0, K::kChange, kOptionVolumeRatio};
    if (IsGroupList(key, {"hslb"}))
        return GgRoute{S::kIndexed, 0, 0, K::kTurnover, kOptionTurnover};
    if (IsListKeyIn(key, {"gg_gg_hzcfg", "gg_gg_hcg", "gg_gg_lcg", "gg_gg_gcg", "gg_gg_xgzb",
                          "gg_gg_xgcyb"}))
        return hongKongLevel2 ? GgRoute{S::kSession1, 3, 1, K::kShown, 0}
                              : GgRoute{S::kIndexed, 1, 0, K::kShown, 0};
    if (IsListKeyIn(key, {"mg_gg_zgg", "mg_gg_zmmg", "hq_zs_hqzs", "hq_gg_jzhl", "hq_gg_jchl",
                          "hq_gg_hgzb", "qh_gg_zjsqh", "qh_gg_zlhy", "qh_gg_shsp", "qh_gg_zzsp",
                          "qh_gg_dlsp", "qh_gg_bhsp", "jj_gg_kfsjj", "jj_gg_hbjj", "hgt_gg_ggt"}))
        return GgRoute{S::kIndexed, 1, 0, K::kShown, 0};
    if (key == "jj_gg_jysjj") return GgRoute{S::kIndexed, 0, 0, K::kShown, 0};
    if (key == "gz_gg_sbzq") return GgRoute{S::kSingle, 1, 0, K::kShown, 0};
    if (IsListKeyIn(key, {"bk_bk_hybk", "bk_bk_gnbk", "bk_bk_fgbk", "bk_bk_dqbk", "hgt_gg_hgt"}))
        return GgRoute{S::kSectorForm, 0, 0, K::kShown, 0};
    return std::nullopt;
}

platform::Data GgRequest(const core::Zone& zone, uint32_t mask, bool settingFlag) {
    platform::Data d(kRankingListRequestSize, 0);
    ob::Put16(d, 0, kRankingListJob);
    ob::Put16(d, 2, uint32_t(zone.ndomainid));
    ob::Put16(d, 15, uint32_t(zone.nsortcolid));
    ob::Put16(d, 21, uint32_t(std::min(zone.nshownum, kMostGgRows)));
    ob::Put16(d, 23, uint32_t(zone.nsorttype));
    ob::Put32(d, 25, mask);
    d[44] = settingFlag ? 1 : 0;
    return d;
}

std::shared_ptr<ZavGgScrollView> ZavGgScrollView::Create(core::ZAVCoreSDKDelegate& locator,
                                                         const ui::Rect& frame,
                                                         std::shared_ptr<const core::Zone> zone) {
    if (!zone || zone->type == "lzbk" || zone->type == "zst") return nullptr;
    return ui::MakeView<ZavGgScrollView>(locator, frame, std::move(zone));
}

ZavGgScrollView::ZavGgScrollView(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame,
                                 std::shared_ptr<const core::Zone> zone)
    : ui::View(frame), m_locator(locator), m_zoneInfo(std::move(zone)) {
    const GgAnswerKind kinds[] = {GgAnswerKind::kChange, GgAnswerKind::kTurnover,
                                  GgAnswerKind::kShown, GgAnswerKind::kFundValue};
    for (GgAnswerKind kind : kinds)
        m_receivers[int(kind)] = std::make_shared<TileReceiver>(
            [this, kind](const platform::Value& answer, const platform::Value& param) {
                m_gate.Done();
                OnRecive(answer.Dict(), kind, param);
            });
    setBackgroundColor(
        GgTileColour(locator, core::ColourProperty::SCBK_BackColor, ui::Color::White()));
    m_backview = ui::MakeView<ui::ScrollView>(ui::Rect());
    m_backview->setBackgroundColor(ui::Color::Clear());
    m_backview->setTag(kBackTag);
    addSubview(m_backview);
    m_nmask = GgColumnMask(m_zoneInfo->ShowContList);
    const int n = m_zoneInfo->nshownum;
    const ui::Color divider =
        GgTileColour(locator, core::ColourProperty::SCGrid_DivideColor, ui::Color::LightGray());
    for (int i = 0; i < n; ++i) {
        auto row = ui::MakeView<ZavGgView>(ui::Rect(), locator);
        row->setTag(i + 1);
        row->setAlpha(1.0);
        m_backview->addSubview(row);
        if (i + 1 < n) {
            auto line = ui::MakeView<ui::View>(ui::Rect());
            line->setTag(kDividerTagBase + i);
            line->setBackgroundColor(divider);
            m_backview->addSubview(line);
        }
    }
    Layout(frame);
}

ZavGgScrollView::~ZavGgScrollView() {
    for (auto& r : m_receivers) r->Forget();
}

void ZavGgScrollView::Layout(const ui::Rect& frame) {
    const double W = frame.size.width, T = frame.size.height, H = GgGridHeight(m_locator);
    const int n = m_zoneInfo->nshownum;
    m_backview->setFrame(ui::Rect(0, 0, W, T));
    m_backview->setContentSize(ui::Size(W, std::max(T, n * H)));
    for (int i = 0; i < n; ++i) {
        if (ZavGgView* row = Row(i + 1)) row->SetFrame(ui::Rect(0, i * H, W, H - 0.5));
        if (ui::View* line = m_backview->viewWithTag(kDividerTagBase + i))
            line->setFrame(ui::Rect(0, (i + 1) * H - 0.5, W, 0.5));
    }
}

void ZavGgScrollView::SetFrame(const ui::Rect& frame) {
    setFrame(frame);
    Layout(frame);
}

ZavGgView* ZavGgScrollView::Row(int tag) const {
    if (tag < 1 || tag > m_zoneInfo->nshownum) return nullptr;
    return dynamic_cast<ZavGgView*>(m_backview->viewWithTag(tag));
}

void ZavGgScrollView::SetBkDelegate(BkTableDelegate* delegate) {
    for (int i = 1; i <= m_zoneInfo->nshownum; ++i)
        if (ZavGgView* row = Row(i)) row->m_delegate = delegate;
}

bool ZavGgScrollView::IsGgHq(int32_t setcode) {
    return (setcode >= 12001 && setcode <= 12004) || setcode == 31 || setcode == 48;
}

void ZavGgScrollView::OnRefGg() {
    if (m_locator.IsBackGround()) return;
    if (auto route = RouteOfListKey(m_zoneInfo->zoneID, m_locator.GetGgL2Hqflag())) Send(*route);
}

void ZavGgScrollView::Send(const GgRoute& route) {
    if (m_locator.IsBackGround()) return;
    const auto settings = m_locator.GetCustomSetting();
    const bool flag =
        route.send != GgRoute::Send::kSectorForm && settings && settings->m_nggqsflag == 1;
    SendTileJob(m_locator.GetSessionMgr(), m_gate, m_receivers[int(route.answer)],
                GgSelector(route.answer), kRankingListJob, route.target,
                GgRequest(*m_zoneInfo, m_nmask, flag), route.sessionType,
                platform::Value(std::to_string(route.option)));
}

void ZavGgScrollView::OnRecive(const platform::Dictionary& answer, GgAnswerKind kind,
                               const platform::Value& param) {
    if (answer["ERR_CODE"].IntValue() != 0 || m_locator.IsBackGround() || answer.Empty()) return;
    const platform::Value& value = answer["KEY_DATA"];
    if (!value.IsData() || value.Bytes().empty()) return;
    const int option = std::atoi(param.StringValue().c_str());
    const auto rows = ReadGgAnswer(value.Bytes(), m_nmask, kind, option, m_zoneInfo->nshownum);
    for (size_t i = 0; i < rows.size(); ++i) {
        ZavGgView* row = Row(int(i) + 1);
        if (row == nullptr) continue;
        const GgRowUpdate& u = rows[i];
        if (u.second_form)
            row->SetGpInfo2(u.code, u.name, u.second, u.price, u.colorflag, u.direction, u.setcode);
        else
            row->SetGpInfo(u.code, u.name, u.second, u.price, u.colorflag, u.direction, u.setcode);
    }
}

void ZavGgScrollView::UpdateScheme() {
    setBackgroundColor(
        GgTileColour(m_locator, core::ColourProperty::SCBK_BackColor, ui::Color::White()));
    for (int i = 1; i <= m_zoneInfo->nshownum; ++i)
        if (ZavGgView* row = Row(i)) row->UpdateScheme();
}

void ZavGgScrollView::cleanscreen() {
    for (int i = 1; i <= m_zoneInfo->nshownum; ++i)
        if (ZavGgView* row = Row(i)) row->cleanscreen();
}

}  // namespace quotes
