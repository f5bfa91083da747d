#include "option_records.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "bytereader.h"
#include "text/text_encoding.h"

namespace quotes {
namespace {

constexpr size_t kOptCodeField = 22;
constexpr size_t kOptNameField = 44;
constexpr size_t kOptMonthArea = 2 + 4 * kOptionMonthsMost;
constexpr size_t kOptContractRow = 52;
constexpr size_t kOptQuoteHead = 26;
constexpr size_t kOptQuoteEntryHead = 68;

void OptPut16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}
void OptPut32(platform::Data& d, size_t at, uint32_t v) {
    OptPut16(d, at, v);
    OptPut16(d, at + 2, v >> 16);
}
void OptPutCode(platform::Data& d, size_t at, std::string_view code) {
    std::memcpy(d.data() + at, code.data(), std::min(code.size(), kOptCodeField));
}

// Reads of a field that lies wholly inside the data; 0 otherwise.
bool OptInside(const platform::Data& d, size_t at, size_t width) {
    return at <= d.size() && width <= d.size() - at;
}
uint32_t OptU32(const platform::Data& d, size_t at) {
    return CByteReader(d.data(), d.size()).U32At(at);
}
int16_t OptI16(const platform::Data& d, size_t at) {
    return int16_t(CByteReader(d.data(), d.size()).U16At(at));
}
float OptF32(const platform::Data& d, size_t at) {
    const uint32_t bits = OptU32(d, at);
    float f = 0;
    std::memcpy(&f, &bits, 4);
    return f;
}
// A GB18030 text up to its first zero byte within its field.
std::string OptText(const platform::Data& d, size_t at, size_t width) {
    if (!OptInside(d, at, width)) return {};
    const char* p = reinterpret_cast<const char*>(d.data() + at);
    return platform::Gb18030ToUtf8(std::string_view(p, strnlen(p, width))).text;
}

std::string OptFormat(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
// A number with the snapshot's decimals (kept within 0 to 6), signed with
// "+" when asked.
std::string OptFixed(float value, int32_t decimals, bool plus) {
    const int d = std::clamp(decimals, 0, 6);
    char text[64];
    std::snprintf(text, sizeof text, plus ? "+%.*f" : "%.*f", d, double(value));
    return text;
}

}  // namespace

bool OptionRow::SameContracts(const OptionRow& o) const {
    return xqj == o.xqj && market_left == o.market_left && code_left == o.code_left &&
           market_right == o.market_right && code_right == o.code_right;
}

platform::Data OptionMonthRequest(int32_t setcode, std::string_view code) {
    platform::Data d(26, 0);
    OptPut16(d, 0, kOptionMonthJob);
    OptPut16(d, 2, uint32_t(setcode) & 0xFFFF);
    OptPutCode(d, 4, code);
    return d;
}

platform::Data OptionContractRequest(int32_t setcode, std::string_view code, int32_t month) {
    platform::Data d(32, 0);
    OptPut16(d, 0, kOptionContractJob);
    OptPut16(d, 2, uint32_t(setcode) & 0xFFFF);
    OptPutCode(d, 4, code);
    OptPut32(d, 26, uint32_t(month));
    OptPut16(d, 30, 100);
    return d;
}

platform::Data OptionQuoteRequest(const std::vector<OptionRow>& rows) {
    platform::Data d(24 + 48 * rows.size(), 0);
    OptPut16(d, 0, kOptionQuoteJob);
    OptPut32(d, 2, kOptionQuoteMask);
    size_t at = 24;
    uint16_t count = 0;
    auto entry = [&](const std::string& market, const std::string& code) {
        if (code.empty()) return;
        OptPut16(d, at, uint32_t(platform::TextIntegerValue(market)) & 0xFFFF);
        OptPutCode(d, at + 2, code);
        at += 24;
        ++count;
    };
    for (const OptionRow& r : rows) {
        entry(r.market_left, r.code_left);
        entry(r.market_right, r.code_right);
    }
    OptPut16(d, 22, count);
    return d;
}

OptionMonths ReadOptionMonths(const platform::Data& data) {
    OptionMonths out;
    out.count = OptI16(data, 0);
    if (out.count <= 0) return out;
    // The area is read in one piece: a short answer reads as all zeros.
    const bool whole = data.size() >= kOptMonthArea;
    const int n = std::min<int>(out.count, kOptionMonthsMost);
    for (int i = 0; i < n; ++i)
        out.months.push_back(whole ? int32_t(OptU32(data, 2 + 4 * size_t(i))) : 0);
    return out;
}

OptionContracts ReadOptionContracts(const platform::Data& data) {
    OptionContracts out;
    out.count = OptI16(data, 0);
    if (out.count <= 0) return out;
    // Rows only for the records the answer holds: a count past its end
    // makes no rows of its own.
    for (size_t i = 0, at = 2; i < size_t(out.count) && OptInside(data, at, kOptContractRow);
         ++i, at += kOptContractRow) {
        OptionRow r;
        r.xqj = OptFormat("%.4f", double(OptF32(data, at)));
        r.market_left = std::to_string(OptI16(data, at + 4));
        r.code_left = OptText(data, at + 6, kOptCodeField);
        r.market_right = std::to_string(OptI16(data, at + 28));
        r.code_right = OptText(data, at + 30, kOptCodeField);
        out.rows.push_back(std::move(r));
    }
    return out;
}

std::vector<OptionQuote> ReadOptionQuotes(const platform::Data& data) {
    std::vector<OptionQuote> out;
    if (data.size() < kOptQuoteHead) return out;
    const uint32_t mask = OptU32(data, 0);
    const int16_t count = OptI16(data, 24);
    const size_t size = kOptQuoteEntryHead + 4 * size_t(std::popcount(mask));
    size_t at = kOptQuoteHead;
    for (int16_t i = 0; i < count && OptInside(data, at, size); ++i, at += size) {
        OptionQuote q;
        q.market = OptI16(data, at);
        q.code = OptText(data, at + 2, kOptCodeField);
        q.name = OptText(data, at + 24, kOptNameField);
        q.hq = std::make_shared<charts::EZavSinHqInfo>();
        charts::EZavSinHqInfo& hq = *q.hq;
        hq.setcode = q.market;
        hq.gpcode = q.code;
        hq.gpname = q.name;
        hq.xsflag = 4;
        size_t v = at + kOptQuoteEntryHead;
        for (int bit = 0; bit < 32; ++bit) {
            if ((mask >> bit & 1) == 0) continue;
            switch (bit) {
                case 0:
                    hq.closeP = OptF32(data, v);
                    break;
                case 2:
                    hq.maxP = OptF32(data, v);
                    break;
                case 3:
                    hq.minP = OptF32(data, v);
                    break;
                case 4:
                    hq.nowP = OptF32(data, v);
                    break;
                case 5:
                    hq.volume = float(int32_t(OptU32(data, v)));
                    break;
                case 7:
                    hq.amount = OptF32(data, v);
                    break;
                case 22:
                    hq.volInstock = int32_t(OptU32(data, v));
                    break;
                case 31:
                    hq.xsflag = int32_t(OptU32(data, v));
                    break;
                default:
                    break;  // a column the board does not show
            }
            v += 4;
        }
        // Without a trade today the last price is the previous close.
        if (hq.nowP < 0.00001f && double(hq.closeP) > 0.00001) hq.nowP = hq.closeP;
        out.push_back(std::move(q));
    }
    return out;
}

std::array<std::string, 9> OptionColumnTexts(const charts::EZavSinHqInfo& hq, float K, float U,
                                             bool call) {
    const float P = hq.nowP, C = hq.closeP;
    const int32_t d = hq.xsflag;
    const bool rise = P > C;
    const std::string price = OptFixed(P, d, false);
    const std::string change = OptFixed(P - C, d, rise);
    const float pct = double(C) > 0.00001 ? (P - C) * 100.0f / C : 0.0f;
    const std::string percent = OptFormat(rise ? "+%.2f%%" : "%.2f%%", double(pct));
    const double A = double(hq.amount);
    std::string amount = "0.00";
    if (A > 100000000.0)
        amount = OptFormat("%.1f亿", A / 100000000.0);
    else if (A > 0.0001)
        amount = OptFormat("%.1f万", A / 10000.0);
    const double V = double(hq.volume);
    const std::string volume =
        V >= 100000.0 ? OptFormat("%.1f万", V / 10000.0) : OptFormat("%.0f", V);
    const std::string interest = std::to_string(hq.volInstock);
    std::string moneyness = "-", premium = "-", leverage = "-";
    if (double(K) > 0.00001)
        moneyness = OptFormat("%.2f%%", double(call ? (U - K) * 100.0f / K : (K - U) * 100.0f / K));
    if (double(U) > 0.00001)
        premium = OptFormat(
            "%.2f%%", double(call ? ((K + P) / U - 1.0f) * 100.0f : (1.0f - (K - P) / U) * 100.0f));
    if (double(P) > 0.00001) leverage = OptFormat("%.2f%%", double(U / P));
    std::array<std::string, 9> texts = {leverage, premium, moneyness, interest, volume,
                                        amount,   percent, change,    price};
    if (!call) std::reverse(texts.begin(), texts.end());
    return texts;
}

int32_t OptionRowFlag(const charts::EZavSinHqInfo& hq, size_t row) {
    const int32_t base = row % 2 == 0 ? 4 : 7;
    if (hq.nowP > hq.closeP) return base + 1;
    if (hq.nowP < hq.closeP) return base + 2;
    return base;
}

}  // namespace quotes
