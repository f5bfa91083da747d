#include "ranking_tile_answers.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "overview_bytes.h"
#include "quote_snapshot.h"
#include "quote_texts.h"
#include "ranking_records.h"
#include "text/text_encoding.h"
#include "zav_util.h"
#include "zone_info.h"

namespace quotes {
namespace {

namespace ob = overview_bytes;

constexpr size_t kGgCountAt = 24;
constexpr size_t kGgCodeField = 22;
constexpr size_t kGgNameField = 44;

// The bits each column id adds to the mask.
uint32_t GgColumnBits(int32_t id) {
    switch (id) {
        case 2:
        case 173:
            return 0x1;
        case 3:
            return 0x2;
        case 4:
            return 0x4;
        case 5:
            return 0x8;
        case 6:
        case 168:
        case 171:
        case 172:
            return 0x10;
        case 9:
            return 0x20;
        case 10:
            return 0x80;
        case 11:
            return 0x4000000;
        case 12:
        case 14:
            return 0x11;
        case 15:
            return 0xC;
        case 17:
            return 0x10000;
        case 19:
            return 0x100;
        case 20:
            return 0x200;
        case 23:
        case 1001:
            return 0x1000000;
        case 24:
        case 1002:
            return 0x2000000;
        case 25:
            return 0x20000;
        case 26:
            return 0x40000;
        case 35:
            return 0x40;
        case 36:
            return 0x8000000;
        case 37:
            return 0x800;
        case 38:
            return 0x810;
        case 39:
            return 0x8000;
        case 46:
        case 89:
        case 100:
            return 0x800000;
        case 52:
            return 0x400;
        case 83:
            return 0x1000;
        case 85:
        case 110:
            return 0x2000;
        case 107:
            return 0x600000;
        case 169:
        case 170:
            return 0x4000;
        case 1003:
            return 0x10000000;
        case 1004:
            return 0x20000000;
        default:
            return 0;
    }
}

std::string GgText(const platform::Data& d, size_t at, size_t size) {
    if (!ob::Inside(d, at, size)) return {};
    const platform::TextConversion t = platform::Gb18030ToUtf8(ob::Field(d, at, size));
    return t.complete ? t.text : std::string();
}

std::string GgFormat(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string GgUnit(const char* word) { return core::ZavUtil::F(word).value_or(word); }

int GgSignFlag(double v) { return v > 0 ? 1 : v < 0 ? 2 : 0; }

// The flag of a second text by its numeric value.
int GgTextFlag(const std::string& text) {
    const double v = std::atof(text.c_str());
    return v > 0.0001 ? 1 : v < 0 ? 2 : 0;
}

int GgDirection(double price, double close) { return price > close ? 1 : price < close ? 2 : 0; }

void GgChangeTexts(const charts::EZavSinHqInfo& s, int option, GgRowUpdate& row) {
    switch (option) {
        case kOptionChange:
            if (s.closeP > 0.00001f && s.nowP > 0.00001f) {
                const float z = (s.nowP - s.closeP) * 100.0f / s.closeP;
                row.second = GgFormat(z > 0 ? "+%.2f%%" : "%.2f%%", z);
                row.colorflag = GgSignFlag(z);
            } else {
                row.second = GgFormat("%.2f%%", 0.0);
            }
            break;
        case kOptionSpeed: {
            const float v = s.clearPrice;
            row.second = GgFormat(v > 0 ? "+%.2f%%" : "%.2f%%", v);
            row.colorflag = GgSignFlag(v);
            break;
        }
        case kOptionAmount:
            if (s.amount > 100000000)
                row.second = GgFormat("%.2f", s.amount / 100000000) + GgUnit("亿");
            else if (s.amount > 0.001)
                row.second = GgFormat("%.1f", s.amount / 10000) + GgUnit("万");
            else
                row.second = "-";
            break;
        case kOptionVolumeRatio:
            row.second = GgFormat("%.2f", s.liangbi);
            row.colorflag = s.liangbi > 1.0f ? 1 : s.liangbi < 1.0f ? 2 : 0;
            break;
        default:
            break;
    }
}

GgRowUpdate GgRowOf(const charts::EZavSinHqInfo& s, GgAnswerKind kind, int option) {
    GgRowUpdate row;
    row.code = s.gpcode.value_or("");
    row.name = s.gpname.value_or("");
    row.setcode = s.setcode;
    // The decimals come from the answer: held to 0 to 6 and given as the
    // format's precision, never as part of the format.
    const int decimals = PriceDecimals(s.xsflag);
    const double price = s.nowP > 0.0001f ? s.nowP : s.closeP > 0.0001f ? s.closeP : 0;
    if (price > 0) row.price = PriceText(price, decimals);
    const double shown = std::atof(row.price.c_str());
    switch (kind) {
        case GgAnswerKind::kChange:
            GgChangeTexts(s, option, row);
            row.direction = GgDirection(s.nowP, s.closeP);
            row.second_form = true;
            break;
        case GgAnswerKind::kTurnover:
            row.second = GgFormat("%.2f%%", s.hsl);
            row.direction = GgDirection(shown, s.closeP);
            row.second_form = true;
            break;
        case GgAnswerKind::kShown: {
            if (!row.price.empty() && s.closeP > 0.0001f)
                row.second = GgFormat("%.2f%%", (shown - s.closeP) * 100 / s.closeP);
            row.colorflag = GgTextFlag(row.second);
            if (std::atof(row.second.c_str()) > 0.0001) row.second = "+" + row.second;
            row.direction = GgDirection(shown, s.closeP);
            break;
        }
        case GgAnswerKind::kFundValue: {
            row.price = PriceText(s.jjjz, 4);
            row.second = GgFormat("%.2f%%", s.nowP);
            row.colorflag = GgTextFlag(row.second);
            row.direction = GgDirection(std::atof(row.price.c_str()), s.closeP);
            break;
        }
    }
    return row;
}

}  // namespace

uint32_t GgColumnMask(const std::vector<core::ShowCont>& columns) {
    uint32_t mask = 0;
    for (const core::ShowCont& c : columns) mask |= GgColumnBits(c.ncolid);
    return mask | 0x80000000u;
}

size_t GgRecordSize(uint32_t mask) { return kQuoteEntryHead + 4 * size_t(std::popcount(mask)); }

std::vector<GgRowUpdate> ReadGgAnswer(const platform::Data& data, uint32_t mask, GgAnswerKind kind,
                                      int option, int rows) {
    std::vector<GgRowUpdate> out;
    if (data.size() < kQuoteAnswerHead) return out;
    const int count = ob::I16(data, kGgCountAt);
    const size_t size = GgRecordSize(mask);
    for (int i = 0; i < count && i < rows; ++i) {
        const size_t at = kQuoteAnswerHead + size * size_t(i);
        charts::EZavSinHqInfo s;
        s.setcode = ob::I16(data, at);
        s.gpcode = GgText(data, at + 2, kGgCodeField);
        s.gpname = GgText(data, at + 2 + kGgCodeField, kGgNameField);
        size_t value = at + kQuoteEntryHead;
        for (int bit = 0; bit < 32; ++bit) {
            if ((mask >> bit & 1) == 0) continue;
            StoreQuoteField(s, bit, ob::U32(data, value));
            value += 4;
        }
        out.push_back(GgRowOf(s, kind, option));
    }
    return out;
}

}  // namespace quotes
