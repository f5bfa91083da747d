#include "connect_quota_tile.h"

#include <cmath>
#include <cstdio>

#include "colour_info.h"
#include "overview_bytes.h"
#include "page_style.h"
#include "position_info.h"
#include "ranking_records.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace quotes {
namespace {

namespace ob = overview_bytes;

constexpr size_t kQuotaRequestSize = 72;
constexpr size_t kQuotaEntry = 24;
constexpr size_t kQuotaCodeField = 22;

std::string QuotaWord(const char* text) { return core::ZavUtil::F(text).value_or(text); }

ui::Color QuotaColour(core::ZAVCoreSDKDelegate& locator, core::ColourProperty p,
                      ui::Color fallback) {
    return shell::TableColour(locator.GetColorInfo().get(), p, fallback);
}

// A font size of the size table, or the fallback when the table has none.
double QuotaFontSize(float value, double fallback) { return value > 0 ? value : fallback; }

}  // namespace

platform::Data QuotaRequest() {
    platform::Data d(kQuotaRequestSize, 0);
    ob::Put16(d, 0, kCombinedQuoteJob);
    ob::Put32(d, 2, kQuotaMask);
    ob::Put16(d, 22, 2);
    ob::Put16(d, 24, 71);
    ob::PutText(d, 26, kQuotaCodeField, kQuotaSouthCode);
    ob::Put16(d, 24 + kQuotaEntry, 27);
    ob::PutText(d, 26 + kQuotaEntry, kQuotaCodeField, kQuotaNorthCode);
    return d;
}

std::string QuotaText(float value) {
    char buf[64];
    if (value >= 100000000) {
        std::snprintf(buf, sizeof buf, "%.2f", value / 100000000);
        return buf + QuotaWord("亿");
    }
    if (value >= 10000) {
        std::snprintf(buf, sizeof buf, "%.2f", value / 10000);
        return buf + QuotaWord("万");
    }
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

ZavHgtView::ZavHgtView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame),
      m_locator(locator),
      m_receiver(std::make_shared<TileReceiver>(
          [this](const platform::Value& answer, const platform::Value&) {
              m_gate.Done();
              OnGgtRecive(answer.Dict());
          })) {
    const auto sizes = locator.GetPosInfo();
    const double f11 = QuotaFontSize(sizes ? sizes->HGT_F11() : 0, 11);
    const double f12 = QuotaFontSize(sizes ? sizes->HGT_F12() : 0, 14);
    const bool b11 = sizes && sizes->HGT_F11_BOLDFLAG() != 0;
    const bool b12 = sizes && sizes->HGT_F12_BOLDFLAG() != 0;
    auto label = [this](double size, bool bold) {
        auto l = ui::MakeView<ui::Label>(ui::Rect());
        l->setTextAlignment(ui::TextAlignment::kCenter);
        l->setBackgroundColor(ui::Color::Clear());
        l->setFont(bold ? ui::Font::BoldSystemFont(size) : ui::Font::SystemFont(size));
        addSubview(l);
        return l;
    };
    m_ggtname = label(f11, b11);
    m_hgtname = label(f11, b11);
    m_ggtsyed = label(f12, b12);
    m_hgtsyed = label(f12, b12);
    m_ggtname->setText(QuotaWord("港股通当日剩余额度"));
    m_hgtname->setText(QuotaWord("沪股通当日剩余额度"));
    m_line = ui::MakeView<ui::View>(ui::Rect());
    m_line->setTag(999);
    addSubview(m_line);
    UpdateScheme();
    const double h = std::floor(frame.size.height * 0.5);
    Columns(5, h, h, h);
}

ZavHgtView::~ZavHgtView() { m_receiver->Forget(); }

void ZavHgtView::Columns(double y1, double h1, double y2, double h2) {
    const int W = int(bounds().size.width), half = W / 2;
    m_ggtname->setFrame(ui::Rect(10, y1, half - 20, h1));
    m_hgtname->setFrame(ui::Rect(half + 10, y1, half - 20, h1));
    m_ggtsyed->setFrame(ui::Rect(10, y2, half - 20, h2));
    m_hgtsyed->setFrame(ui::Rect(half + 10, y2, half - 20, h2));
    m_line->setFrame(ui::Rect(0, 0, W, 0.5));
}

void ZavHgtView::layoutSubviews() {
    // After the unit sizes the tile, the rows sit by the size table alone.
    const auto sizes = m_locator.GetPosInfo();
    if (!sizes) return;
    const double N = sizes->SCZS_HGT_FontNameHeight(), M = sizes->SCZS_HGT_FontNumHeight(),
                 S = sizes->SCZS_HGT_Space1();
    const double top = (sizes->SCZS_HGT_Height() - N - M - S) * 0.5;
    Columns(top, N, top + N + S, M);
}

void ZavHgtView::UpdateScheme() {
    using P = core::ColourProperty;
    setBackgroundColor(QuotaColour(m_locator, P::SCZS_HGT_BackColor, ui::Color::White()));
    const ui::Color name = QuotaColour(m_locator, P::SCZS_HGT_NameColor, ui::Color::Gray());
    const ui::Color num = QuotaColour(m_locator, P::SCZS_HGT_NumColor, ui::Color::Black());
    m_ggtname->setTextColor(name);
    m_hgtname->setTextColor(name);
    m_ggtsyed->setTextColor(num);
    m_hgtsyed->setTextColor(num);
    m_line->setBackgroundColor(QuotaColour(m_locator, P::SCZS_HGT_DivideColor, ui::Color::Gray()));
}

void ZavHgtView::cleanscreen() {
    m_ggtsyed->setText("");
    m_hgtsyed->setText("");
}

void ZavHgtView::OnRefHq() {
    // The quotas are asked for in the background too.
    SendTileJob(m_locator.GetSessionMgr(), m_gate, m_receiver,
                "OnGgtRecive:Option:", kCombinedQuoteJob, 1, QuotaRequest(), 0);
}

void ZavHgtView::OnGgtRecive(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) return;
    const platform::Value& value = answer["KEY_DATA"];
    if (!value.IsData()) return;
    const ConnectQuotas quotas = ReadConnectQuotas(value.Bytes());
    if (quotas.south) m_ggtsyed->setText(QuotaText(*quotas.south));
    if (quotas.north) m_hgtsyed->setText(QuotaText(*quotas.north));
}

}  // namespace quotes
