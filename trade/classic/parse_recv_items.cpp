// The display reads of a reply table: colours of buy/sell flags, profits and
// currencies, the extra items of the trade lists' rows and the running fund
// summary of the fund lists.
#include <cstdio>

#include "exchange_day.h"
#include "parse_recv.h"
#include "value.h"

namespace trade {

namespace {

using core::Colour;

constexpr Colour kRed{1, 0, 0, 1};
constexpr Colour kGreen{0, 192.0 / 255.0, 0, 1};
constexpr Colour kPureGreen{0, 1, 0, 1};
constexpr Colour kBlack{0, 0, 0, 1};
// The full-width hyphen-minus: no value.
constexpr std::string_view kNoValue = "\xEF\xBC\x8D";

int IntOf(std::string_view text) {
    const int64_t n = platform::TextIntegerValue(text);
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : int(n);
}
double DoubleOf(std::string_view text) { return platform::TextDoubleValue(text); }

std::string Money(double value, int currency) {
    char text[512];  // room for any double in "%.3f"
    std::snprintf(text, sizeof(text), currency == 1 ? "%.3f" : "%.2f", value);
    return text;
}

}  // namespace

Colour ParseRecv::GetUIColorFromMmbz(std::string_view flag) {
    if (flag == "A") return kGreen;
    if (flag == "V") return kRed;
    switch (IntOf(flag)) {
        case 1:
        case 3:
        case 4:
        case 5:
        case 7:
            return kGreen;
        case 0:
        case 6:
            return kRed;
        default:
            return kBlack;
    }
}

Colour ParseRecv::GetUIColorFromfdyk(double value) {
    if (value > 0) return kRed;
    if (value < 0) return kGreen;
    return kBlack;
}

Colour ParseRecv::GetUIColorFromBZ(int currency) {
    if (currency == 0) return kRed;
    if (currency == 1) return kPureGreen;
    return kBlack;
}

Colour ParseRecv::GetUIColorFromJjbs(int value) { return value == 1 ? kRed : kBlack; }

Colour ParseRecv::GetUIColorFromDisplayColor(int colour) {
    const auto channel = [colour](int shift) { return double((colour >> shift) & 0xFF) / 255.0; };
    return Colour{channel(0), channel(8), channel(16), 1};
}

std::string ParseRecv::GetBzStr(int currency) {
    if (currency == 1) return "美元";
    if (currency == 2) return "港币";
    return "人民币";
}

RowItems& ParseRecv::getItemData(RowItems& items, int row, int query) const {
    const auto field = [this, row](int number) { return getFieldData(row, number); };
    switch (query) {
        case 7:
        case 12:
            items.emplace_back(field(100));
            items.emplace_back(field(130));
            items.emplace_back(GetUIColorFromMmbz(FieldView(row, 130)));
            break;
        case 11:
        case 58:
        case 59:
            items.emplace_back(field(130));
            items.emplace_back(GetUIColorFromMmbz(FieldView(row, 130)));
            break;
        case 15:
            items.emplace_back(GetUIColorFromBZ(IntOf(FieldView(row, 132))));
            break;
        case 18:
            items.emplace_back(GetUIColorFromMmbz(FieldView(row, 400)));
            break;
        case 30: {
            const std::string_view profit =
                FieldView(row, 204).empty() ? FieldView(row, 251) : FieldView(row, 204);
            items.emplace_back(GetUIColorFromfdyk(float(DoubleOf(profit))));
            break;
        }
        case 31:
        case 32:
        case 33:
        case 57:
            items.emplace_back(GetUIColorFromMmbz(FieldView(row, 130)));
            break;
        case 36:
            items.emplace_back(GetUIColorFromfdyk(float(DoubleOf(FieldView(row, 5528)))));
            break;
        case 60: {
            float value = float(DoubleOf(FieldView(row, 265)));
            if (!(value > 0)) value = float(DoubleOf(FieldView(row, 1165)));
            if (!FieldView(row, 1231).empty()) {
                items.emplace_back(GetUIColorFromDisplayColor(IntOf(FieldView(row, 1231))));
            } else if (value > 0) {
                items.emplace_back(GetUIColorFromfdyk(value));
            } else if (!FieldView(row, 130).empty()) {
                items.emplace_back(GetUIColorFromMmbz(FieldView(row, 130)));
            }
            break;
        }
        case 61:
        case 128:
        case 140:
        case 194:
            items.emplace_back(kRed);
            break;
        default:
            items.emplace_back(kBlack);
    }
    return items;
}

RowItems& ParseRecv::getItemData1(RowItems& items, int row, int query, uint8_t* pFlag) const {
    uint8_t scratch = 0;
    if (pFlag == nullptr) pFlag = &scratch;
    const uint8_t filter = *pFlag;
    *pFlag = 1;
    if (query == 156) {
        items.emplace_back(getFieldData(row, 130));
        items.emplace_back(GetUIColorFromMmbz(FieldView(row, 130)));
    } else if (query == 27 || query == 87) {
        if (query == 87 && FieldView(row, 142) != ExchangeDayText()) {
            *pFlag = 0;
        } else if (filter != 0 && IntOf(FieldView(row, 168)) == 0) {
            *pFlag = 0;
        } else {
            items.emplace_back(getFieldData(row, 130));
            items.emplace_back(GetUIColorFromMmbz(FieldView(row, 130)));
        }
    } else {
        items.emplace_back(kBlack);
    }
    return items;
}

RowItems& ParseRecv::getItemData2(RowItems& items, int row, int query,
                                  const ClientAccountView* pClient, ZjgfInfoClass* pHolder) const {
    if (query == 2) {
        const std::string gddm = getFieldData(row, 123);
        items.emplace_back(gddm + (pClient != nullptr ? pClient->MainGdMark(gddm) : std::string()));
        items.emplace_back(getFieldData(row, 124));
        const int wttype = IntOf(FieldView(row, 125));
        items.emplace_back(pClient != nullptr ? pClient->WtTypeName(wttype) : std::string());
        std::string zjzh = getFieldData(row, 121);
        if ((zjzh.empty() || zjzh == kNoValue || zjzh == "0") && pClient != nullptr) {
            zjzh = pClient->FundAccount();
        }
        items.emplace_back(std::move(zjzh));
        items.emplace_back(kBlack);
        return items;
    }
    if (query != 10 && query != 69 && query != 81) {
        items.emplace_back(kBlack);
        return items;
    }
    const int currency = IntOf(FieldView(row, 132));
    items.emplace_back(currency == 0 ? "人民币" : currency == 1 ? "美元" : "港币");
    FundSummaryRecord s = pHolder != nullptr ? pHolder->stzjgf : FundSummaryRecord();
    // The summary has slots for the three currencies only; a row of any
    // other code is shown from a slot of its own that is not kept.
    FundSummaryRecord scratch;
    const bool bKnown = currency >= 0 && currency <= 2;
    FundSummaryRecord& r = bKnown ? s : scratch;
    const int b = bKnown ? currency : 0;
    const auto value = [this, row](int number) { return DoubleOf(FieldView(row, number)); };

    r.bvalueflag[b] = 1;
    r.xyzj[b] = value(1154);
    r.ajjz[b] = value(304);
    r.zmjy[b] = value(302);
    r.jhjz[b] = value(317);
    r.mzlimit[b] = value(258);
    if (query != 10) r.kqzj[b] = value(302);
    r.ye[b] = value(300);
    items.emplace_back(Money(r.ye[b], currency));

    double* total = query == 10 ? r.zzc : query == 69 ? r.jjzzc : r.lczzc;
    const double* market = query == 10 ? r.zsz : query == 69 ? r.jjzsz : r.lczsz;
    const double* profit = query == 10 ? r.fdyk : query == 69 ? r.jjfdyk : r.lcfdyk;

    r.keyong[b] = value(301);
    items.emplace_back(Money(r.keyong[b], currency));
    total[b] += r.keyong[b];
    if (query == 10) {
        r.kqzj[b] = value(302);
        items.emplace_back(Money(r.kqzj[b], currency));
    }
    items.emplace_back(Money(market[b], currency));
    r.djzj[b] = value(161);
    total[b] += r.djzj[b];
    r.ztzj[b] = value(280);
    if (m_nqsid != 53) total[b] += r.ztzj[b];
    r.gtzzc[b] = value(310);
    const std::string_view counterTotal = FieldView(row, 310);
    if (!counterTotal.empty() && counterTotal != kNoValue) {
        total[b] = r.gtzzc[b];
        items.emplace_back(std::string(counterTotal));
    } else {
        items.emplace_back(Money(total[b], currency));
    }
    items.emplace_back(Money(profit[b], currency));
    items.emplace_back(GetUIColorFromfdyk(profit[b]));
    if (pHolder != nullptr) pHolder->stzjgf = s;
    return items;
}

}  // namespace trade
