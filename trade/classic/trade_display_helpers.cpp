#include "trade_display_helpers.h"

#include <cstdio>
#include <cstring>

#include "value.h"

namespace trade {

namespace {

// The full-width hyphen-minus: no value.
constexpr std::string_view kNoValue = "\xEF\xBC\x8D";

bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

// The leading decimal digits of a code as a number.
int64_t LeadingDigits(std::string_view code) {
    int64_t n = 0;
    for (char c : code) {
        if (c < '0' || c > '9' || n > INT64_MAX / 100) break;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool Absent(std::string_view cell) { return cell.empty() || cell == kNoValue; }

bool HasRows(const ParseRecv* pReply) {
    return pReply != nullptr && pReply->bsucflag && pReply->nrownum > 0;
}

int16_t ShanghaiKind(std::string_view code) {
    if (code.empty() || code[0] < '0' || code[0] > '9') return 18;
    switch (code[0]) {
        case '0':
            return LeadingDigits(code) <= 30 ? 18 : 12;
        case '1':
            return StartsWith(code, "12") ? 13 : 14;
        case '2':
            return 15;
        case '5':
            return StartsWith(code, "58") ? 11 : 16;
        case '6':
            return 10;
        case '7':
            for (const char* head : {"704", "744", "733", "75", "77"}) {
                if (StartsWith(code, head)) return 12;
            }
            return 18;
        case '9':
            return LeadingDigits(code) < 999000 ? 17 : 18;
        default:
            return 18;
    }
}

int16_t ShenzhenKind(std::string_view code) {
    const char second = code.size() > 1 ? code[1] : '\0';
    switch (code.empty() ? '\0' : code[0]) {
        case '0':
            if (second == '0') return 0;
            return second == '3' || second == '8' ? 1 : 9;
        case '1':
            switch (second) {
                case '0':
                    return 2;
                case '1':
                    return 3;
                case '2':
                    return 4;
                case '3':
                    return 5;
                case '6':
                    return 19;
                case '7':
                case '8':
                    return 6;
                default:
                    return 9;
            }
        case '2':
            return 7;
        case '3':
            return second == '9' ? 9 : 8;
        case '4':
            return 20;
        default:
            return 9;
    }
}

// The position-reply match of GetKmsl and GetZxsz: the value field of the
// first row of the code and shareholder code whose fund account and seat
// fit, or the default.
std::string PositionValue(const ParseRecv* pReply, std::string_view code, std::string_view gddm,
                          std::string_view xwdm, std::string_view zjzh, int field,
                          const char* pszDefault) {
    if (!HasRows(pReply)) return pszDefault;
    for (int row = 0; row < pReply->nrownum; ++row) {
        if (pReply->FieldView(row, 140) != code || pReply->FieldView(row, 123) != gddm) continue;
        const std::string_view account = pReply->FieldView(row, 121);
        if (!Absent(account) && zjzh.size() >= 2 && account != zjzh) continue;
        const std::string_view seat = pReply->FieldView(row, 173);
        if (!Absent(seat) && !xwdm.empty() && seat != xwdm) continue;
        const std::string_view value = pReply->FieldView(row, field);
        return Absent(value) ? pszDefault : std::string(value);
    }
    return pszDefault;
}

int FirstRowOf(const ParseRecv* pReply, std::string_view code) {
    if (!HasRows(pReply)) return -1;
    for (int row = 0; row < pReply->nrownum; ++row) {
        if (pReply->FieldView(row, 140) == code) return row;
    }
    return -1;
}

}  // namespace

int16_t GetStockType(int16_t market, std::string_view code) {
    if (market == 1) return ShanghaiKind(code);
    if (market == 0) return ShenzhenKind(code);
    return 0;
}

float GetTPPrice(std::string_view name, std::string_view code, int16_t market, float close,
                 bool bUp, int nDecimals) {
    const int16_t kind = GetStockType(market, code);
    if (!name.empty() && name[0] == 'N') return 0;
    const int scale = nDecimals == 3 ? 1000 : 100;
    double ratio = 0.10;
    if ((!name.empty() && name[0] == 'S') || name.find("ST") != std::string_view::npos) {
        ratio = 0.05;
    } else {
        switch (kind) {
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 11:
            case 12:
            case 13:
            case 14:
            case 15:
                return 0;
            case 20:
                ratio = 0.05;
                break;
            default:
                break;
        }
    }
    if (bUp) {
        const int step = int(double(close) * ratio * scale + 0.5 + 0.001);
        const float limit = float(step) / float(scale) + close;
        const float scaled = float(scale) * limit;
        return float(int(double(scaled) + 0.5 + 0.001)) / float(scale);
    }
    const double factor = ratio == 0.05 ? 0.95 : 0.9;
    return float(int(double(close) * factor * scale + 0.5 + 0.001)) / float(scale);
}

std::string GetKmsl(const ParseRecv* pReply, std::string_view code, std::string_view gddm,
                    std::string_view xwdm, std::string_view zjzh) {
    return PositionValue(pReply, code, gddm, xwdm, zjzh, 201, "0");
}

std::string GetZxsz(const ParseRecv* pReply, std::string_view code, std::string_view gddm,
                    std::string_view xwdm, std::string_view zjzh) {
    return PositionValue(pReply, code, gddm, xwdm, zjzh, 205, "0.00");
}

std::string GetKmsl2(const ParseRecv* pReply, std::string_view code) {
    const int row = FirstRowOf(pReply, code);
    if (row < 0) return "0";
    std::string_view value = pReply->FieldView(row, 201);
    if (value.empty()) value = pReply->FieldView(row, 5540);
    if (Absent(value)) return "0";
    std::string text;
    for (char c : value) {
        if (c != ',') text += c;
    }
    return text;
}

std::string GetKmsl3(const ParseRecv* pReply, std::string_view code) {
    const int row = FirstRowOf(pReply, code);
    if (row < 0) return "0";
    const std::string_view held = pReply->FieldView(row, 200);
    return std::string(held.empty() ? pReply->FieldView(row, 201) : held);
}

std::string GetZqmc(const ParseRecv* pReply, std::string_view code) {
    const int row = FirstRowOf(pReply, code);
    return row < 0 ? std::string() : std::string(pReply->FieldView(row, 141));
}

float GetUnitPrice(float price, int direction) {
    static constexpr const char* kBounds[] = {"   0.010", "   0.250", "   0.500", "   2.000",
                                              "  10.000", "  20.000", " 100.000", " 200.000",
                                              " 500.000", "1000.000", "2000.000", "5000.000"};
    static constexpr float kSteps[] = {0.001f, 0.005f, 0.01f, 0.01f, 0.02f, 0.05f,
                                       0.1f,   0.2f,   0.5f,  1.0f,  2.0f,  5.0f};
    constexpr int kBands = 12;
    char text[64];
    std::snprintf(text, sizeof(text), "%8.3f", double(price));
    // A price on a bound takes the step of the band it moves into.
    for (int k = 1; k < kBands; ++k) {
        if (std::strcmp(text, kBounds[k]) == 0) return kSteps[direction == 1 ? k - 1 : k];
    }
    for (int k = 0; k < kBands; ++k) {
        const bool bAbove = std::strcmp(text, kBounds[k]) >= 0;
        const bool bBelow = k + 1 == kBands || std::strcmp(text, kBounds[k + 1]) < 0;
        if (bAbove && bBelow) return kSteps[k];
    }
    return 5.0f;  // below the first bound
}

float GetGGNextPrice(float price, int direction) {
    if (direction == 1) return price - GetUnitPrice(price, 1);
    if (direction == -1) return price + GetUnitPrice(price, -1);
    return price;
}

std::string ConvertBigMoney(std::string_view money) {
    if (money.size() < 4 || money.size() > 99) return std::string(money);
    const size_t dot = money.find('.');
    if (dot != std::string_view::npos && dot < 4) return std::string(money);
    const size_t integer = dot == std::string_view::npos ? money.size() : dot;
    std::string text;
    for (size_t i = 0; i < money.size(); ++i) {
        text += money[i];
        const size_t following = integer > i + 1 ? integer - i - 1 : 0;
        if (i < integer && money[i] >= '0' && money[i] <= '9' && following > 0 &&
            following % 3 == 0) {
            text += ',';
        }
    }
    return text;
}

int getDataPre(std::string_view code) {
    const int64_t value = LeadingDigits(code);
    if (value >= 900000 && value < 999000) return 3;
    for (const char* head :
         {"201", "202", "203", "204", "131", "42", "15", "16", "17", "18", "5", "03", "08"}) {
        if (StartsWith(code, head)) return 3;
    }
    for (const char* head : {"AU", "HSI", "GEM"}) {
        if (StartsWith(code, head)) return 2;
    }
    return StartsWith(code, "TF") ? 3 : 2;
}

int getDataPreEx(std::string_view code, int market) {
    if (market == 0 || market == 1 || market == 27) return 2;
    if ((market >= 2 && market <= 26) || market == 28 || market == 29) return 0;
    if (market == 30) return StartsWith(code, "AU") ? 2 : 0;
    if (market == 31 || market == 32 || market == 48 || market == 49) return 3;
    if (market == 47) {
        if (code == "IF300") return 2;
        return StartsWith(code, "TF") ? 3 : 1;
    }
    return 0;
}

std::string GetBzStr(int currency) { return ParseRecv::GetBzStr(currency); }

std::string GetBzStr2(int currency) {
    if (currency == 0) return "RMB ";
    if (currency == 1) return "USD ";
    return "HKD ";
}

std::string GetBzDesc(std::string_view currencyName) {
    if (currencyName == "人民币") return "元";
    if (currencyName == "美元") return "美元";
    if (currencyName == "港币") return "港元";
    return std::string(currencyName);
}

std::string GetGdStr(int flag) {
    if (flag == 0) return "不可改单";
    return flag == 1 ? "可改单" : "";
}

std::string GetCdStr(int flag) {
    if (flag == 0) return "不可撤单";
    return flag == 1 ? "可撤单" : "";
}

std::string GetZzhStr(int flag) {
    switch (flag) {
        case 0:
            return "(辅)";
        case 1:
            return "(主)";
        case 2:
            return "(其他)";
        default:
            return "";
    }
}

bool IsGgSetCode(int market) {
    switch (market) {
        case 26:
        case 27:
        case 31:
        case 32:
        case 48:
        case 49:
        case 71:
            return true;
        default:
            return false;
    }
}

}  // namespace trade
