#include "search_records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bytereader.h"
#include "device/main_screen.h"
#include "text/text_encoding.h"

namespace quotes {
namespace {

constexpr size_t kTextField = 51;
constexpr size_t kCodeBuffer = 100;

void PutU16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}

void PutU32(platform::Data& d, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) d[at + i] = uint8_t(v >> (8 * i));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string Decode(std::string_view gb18030) {
    // What cannot be converted is left out: the part before it is shown.
    return platform::Gb18030ToUtf8(gb18030).text;
}

// A zero-ended text from `at`; false when no zero byte ends it before `end`.
bool ZeroEnded(const platform::Data& d, size_t& at, size_t end, std::string_view& out) {
    const auto first = d.begin() + std::ptrdiff_t(at);
    const auto last = d.begin() + std::ptrdiff_t(end);
    const auto zero = std::find(first, last, uint8_t(0));
    if (zero == last) return false;
    out = std::string_view(reinterpret_cast<const char*>(&*first), size_t(zero - first));
    at += out.size() + 1;
    return true;
}

// A fixed, zero-padded text field.
std::string_view Field(const platform::Data& d, size_t at, size_t width) {
    const char* p = reinterpret_cast<const char*>(d.data() + at);
    return std::string_view(p, strnlen(p, width));
}

const char* FundName(int setcode) {
    switch (setcode) {
        case 0:
            return "深圳基金";
        case 1:
            return "上海基金";
        case 33:
            return "开放式基金";
        case 34:
            return "货币型基金";
        case 56:
            return "私募基金";
        case 57:
            return "券商理财产品";
        case 58:
            return "券商货币产品";
        default:
            return "";
    }
}

// Codes of at least 3 characters beginning with a fund prefix take the fund
// name of their market instead of the market name.
std::string SearchTypeName(int setcode, std::string_view code) {
    static constexpr std::string_view kFundPrefixes[] = {"50", "51", "15", "16", "17", "18"};
    if (code.size() >= 3)
        for (std::string_view prefix : kFundPrefixes)
            if (StartsWith(code, prefix)) return FundName(setcode);
    return MarketName(setcode, code);
}

int HongKongSetcode(int setcode, bool ggqsFlag) { return ggqsFlag && setcode == 71 ? 31 : setcode; }

}  // namespace

uint8_t SearchResultCount() {
    const platform::MainScreen screen = platform::GetMainScreen();
    return screen.IsPhoneClass() && screen.LongSide() == 736 ? 16 : 12;
}

uint8_t SearchMarketFlags(int32_t ggqsFlag, uint64_t style) {
    if (ggqsFlag == 1) return 0x0A;
    return style == 1 ? 0x4E : 0x7E;
}

platform::Data SymbolSearchRequest(std::string_view utf8Text, uint8_t resultCount,
                                   uint8_t marketFlags) {
    platform::Data record(kSearchRequestSize, 0);
    const std::string text = platform::Utf8ToGb18030(utf8Text).text;
    std::memcpy(record.data(), text.data(), std::min(text.size(), kTextField - 1));
    record[55] = resultCount;
    record[56] = marketFlags;
    return record;
}

platform::Data FuturesListRequest(uint16_t domain, uint16_t rows, bool ggqsFlag) {
    platform::Data record(kRankingRequestSize, 0);
    PutU16(record, 0, kRankingJob);
    PutU16(record, 2, domain);
    PutU16(record, 15, 14);  // sort column
    PutU32(record, 17, 0);   // start row
    PutU16(record, 21, rows);
    PutU16(record, 23, 1);   // sort type
    PutU32(record, 25, 16);  // column mask
    record[44] = ggqsFlag ? 1 : 0;
    return record;
}

std::string MarketName(int setcode, std::string_view code) {
    if (setcode == 0) {
        if (code.size() >= 2 && code[0] == '1' && code[1] >= '5' && code[1] <= '8')
            return "深市基金";
        if (StartsWith(code, "39")) return "深市指数";
        if (StartsWith(code, "131")) return "深市回购";
        return "深市A股";
    }
    if (setcode == 1) {
        if (code.size() >= 2 && code[0] == '5' && code[1] != '8') return "沪市基金";
        if (StartsWith(code, "880")) return "板块指数";
        if (StartsWith(code, "20")) return "沪市回购";
        const long number = std::strtol(std::string(code).c_str(), nullptr, 10);
        return number >= 1000 && number < 990000 ? "沪市A股" : "沪市指数";
    }
    if (setcode == 30) return code.find("L9") != std::string_view::npos ? "商品指数" : "上海商品";
    switch (setcode) {
        case -2:
            return "港股个股";
        case -1:
            return "沪深个股";
        case 4:
            return "郑州期权";
        case 5:
            return "大连期权";
        case 6:
        case 8:
            return "上海期权";
        case 7:
            return "中金所期权";
        case 9:
            return "深圳期权";
        case 10:
            return "基准外汇";
        case 11:
            return "交叉外汇";
        case 12:
        case 37:
            return "全球指数";
        case 13:
            return "国际贵金属";
        case 14:
            return "伦敦金属";
        case 15:
            return "伦敦石油";
        case 16:
            return "纽约商品";
        case 17:
            return "纽约石油";
        case 18:
            return "芝加哥谷";
        case 19:
            return "东京工业品";
        case 20:
            return "纽约期货";
        case 22:
            return "香港债券";
        case 27:
            return "香港指数";
        case 28:
            return "郑州商品";
        case 29:
            return "大连商品";
        case 31:
            return "香港主板";
        case 32:
            return "香港权证";
        case 33:
            return "开放式基金";
        case 34:
            return "货币型基金";
        case 38:
            return "宏观指标";
        case 39:
            return "马来期货";
        case 40:
            return "中国概念股";
        case 41:
        case 74:
            return "美国股票";
        case 42:
            return "商品指数";
        case 43:
            return "B转H";
        case 44:
            return "三板证券";
        case 46:
            return "上海黄金";
        case 47:
            return "中金期货";
        case 48:
            return "香港创业";
        case 49:
            return "香港基金";
        case 50:
            return "渤海商品";
        case 56:
            return "私募基金";
        case 57:
            return "券商理财";
        case 58:
            return "券商货币";
        case 60:
            return "主力合约";
        case 71:
            return "港股通";
        default:
            return "";
    }
}

platform::Dictionary SecurityEntry(int setcode, std::string code, std::string name,
                                   std::string type) {
    return platform::Dictionary{{"ZQCODE", std::move(code)},
                                {"ZQNAME", std::move(name)},
                                {"ZQTYPE", std::move(type)},
                                {"ZQSETCODE", setcode},
                                {"TARGET", setcode < 2 ? 0 : 1}};
}

std::vector<platform::Dictionary> ParseSymbolSearchAnswer(const platform::Data& data,
                                                          bool ggqsFlag) {
    std::vector<platform::Dictionary> out;
    if (data.size() < 4) return out;
    const size_t count = data[0];
    const size_t length = CByteReader::LoadU16(data.data() + 2);
    // The entry area ends where its stated length ends or where the bytes
    // end, whichever comes first.
    const size_t end = std::min(data.size(), 4 + length);
    size_t at = 4;
    for (size_t i = 0; i < count && at < end; ++i) {
        const int setcode = HongKongSetcode(data[at++], ggqsFlag);
        std::string_view code, name, unused;
        if (!ZeroEnded(data, at, end, code) || !ZeroEnded(data, at, end, name) ||
            !ZeroEnded(data, at, end, unused) || end - at < 4)
            break;  // a short entry is dropped, never filled in
        at += 4;
        std::string codeText = Decode(code.substr(0, kCodeBuffer - 1));
        if (codeText.empty()) break;
        std::string type = SearchTypeName(setcode, codeText);
        out.push_back(SecurityEntry(setcode, std::move(codeText), Decode(name), std::move(type)));
    }
    return out;
}

std::vector<platform::Dictionary> ParseFuturesListAnswer(const platform::Data& data,
                                                         bool ggqsFlag) {
    std::vector<platform::Dictionary> out;
    if (data.size() < 26) return out;
    const uint32_t flags = CByteReader::LoadU32(data.data());
    const size_t recordSize = (flags & 0x10) != 0 ? 72 : 68;
    const int16_t count = int16_t(CByteReader::LoadU16(data.data() + 24));
    for (int16_t i = 0; i < count; ++i) {
        const size_t at = 26 + size_t(i) * recordSize;
        if (at + 68 > data.size()) break;
        const int setcode =
            HongKongSetcode(int16_t(CByteReader::LoadU16(data.data() + at)), ggqsFlag);
        std::string code = Decode(Field(data, at + 2, 22));
        std::string name = Decode(Field(data, at + 24, 44));
        std::string type = MarketName(setcode, code);
        out.push_back(SecurityEntry(setcode, std::move(code), std::move(name), std::move(type)));
    }
    return out;
}

}  // namespace quotes
