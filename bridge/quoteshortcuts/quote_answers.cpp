#include "quote_answers.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "bytereader.h"
#include "quote_requests.h"
#include "text/text_encoding.h"
#include "zav_safe_bytes.h"

namespace {

using platform::Array;
using platform::Data;
using platform::Dictionary;
using platform::Value;

// Fixed sizes of the answers' parts.
const uint64_t kCombHQHead = 26;
const uint64_t kCombHQEntryBase = 68;
const uint64_t kXGSG2Head = 6;
const uint64_t kXGSG2First = 10;
const uint64_t kXGSG2Entry = 76;
const uint64_t kHQInfoHead = 96;
const uint64_t kQuoteBlock = 120;
const uint64_t kExtraBlock = 80;
const uint64_t kStatBlock = 240;
const uint64_t kFinanceBlock = 240;
const uint64_t kFurtherBlock = 240;
const uint64_t kBidAskLevel = 20;
const uint64_t kSymbolHead = 4;
const uint64_t kSymbolTail = 4;

// A GB18030 text in UTF-8; nothing when it does not decode or decodes to
// nothing.
std::optional<std::string> DecodeText(std::string_view bytes) {
    platform::TextConversion c = platform::Gb18030ToUtf8(bytes);
    if (!c.complete || c.text.empty()) return std::nullopt;
    return std::move(c.text);
}

// Little-endian fields read through the bounded copy. The parsers check the
// answer's size first, so a refused copy here means a layout fault of ours;
// the value then stays 0 rather than anything read past the end.
class FieldReader {
public:
    explicit FieldReader(const Data& data) : m_data(data), m_bytes(data.data(), data.size()) {}

    uint64_t Size() const { return m_data.size(); }

    // A field past the end reads 0.
    uint32_t U32(uint64_t at) const { return m_bytes.U32At(at); }
    uint16_t U16(uint64_t at) const { return m_bytes.U16At(at); }
    uint8_t U8(uint64_t at) const { return m_bytes.U8At(at); }
    Value I32(uint64_t at) const { return Value(int32_t(U32(at))); }
    Value I16(uint64_t at) const { return Value(int16_t(U16(at))); }
    Value F32(uint64_t at) const { return Value(double(std::bit_cast<float>(U32(at)))); }
    // A text field of the size: GB18030 up to its first zero byte. Nothing
    // when it does not decode or decodes to nothing.
    std::optional<std::string> Text(uint64_t at, uint64_t size) const {
        char field[64] = {};
        if (size > sizeof(field) || !ZavUtilGetBytesSafe(m_data, field, at, size))
            return std::nullopt;
        return DecodeText(std::string_view(field, strnlen(field, size)));
    }

private:
    const Data& m_data;
    mutable CByteReader m_bytes;  // the reads at an offset only note a short read
};

// Whether count parts of the size, starting at offset, lie inside the
// answer (no arithmetic that could wrap).
bool Fits(uint64_t size, uint64_t offset, uint64_t count, uint64_t partSize) {
    if (offset > size) return false;
    const uint64_t room = size - offset;
    return partSize == 0 || count <= room / partSize;
}

void SetText(Dictionary& d, const char* key, const std::optional<std::string>& text) {
    if (text) d.Set(key, Value(*text));
}

struct NamedField {
    const char* key;
    uint16_t offset;
    enum Kind : uint8_t { kF32, kI32, kI16, kU16, kU8 } kind;
};

Value ReadField(const FieldReader& r, uint64_t base, const NamedField& f) {
    const uint64_t at = base + f.offset;
    switch (f.kind) {
        case NamedField::kF32:
            return r.F32(at);
        case NamedField::kI32:
            return r.I32(at);
        case NamedField::kI16:
            return r.I16(at);
        case NamedField::kU16:
            return Value(unsigned(r.U16(at)));
        case NamedField::kU8:
            return Value(unsigned(r.U8(at)));
    }
    return Value();
}

template <size_t N>
Dictionary ReadFields(const FieldReader& r, uint64_t base, const NamedField (&fields)[N]) {
    Dictionary d;
    d.Reserve(N);
    for (const NamedField& f : fields) d.Set(f.key, ReadField(r, base, f));
    return d;
}

}  // namespace

// ---- Combined quotes ---------------------------------------------------------------

std::optional<Value> ParseCombHQAnswer(const Data& answer) {
    const FieldReader r(answer);
    if (r.Size() < kCombHQHead) return std::nullopt;
    const uint32_t mask = r.U32(0);
    const int n = int16_t(r.U16(24));
    const uint64_t entrySize = kCombHQEntryBase + 4 * uint64_t(std::popcount(mask));
    const uint64_t count = n > 0 ? uint64_t(n) : 0;
    if (!Fits(r.Size(), kCombHQHead, count, entrySize)) return std::nullopt;

    Array head{Value("ZQSETCODE"), Value("ZQCODE"), Value("ZQNAME")};
    Array rows;
    rows.reserve(count + 1);
    rows.emplace_back();
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = kCombHQHead + entrySize * i;
        Array row{r.I16(at), Value(r.Text(at + 2, 22).value_or("")),
                  Value(r.Text(at + 24, 44).value_or(""))};
        uint64_t valueAt = at + kCombHQEntryBase;
        for (int bit = 0; bit < 32; ++bit) {
            if ((mask & (uint32_t(1) << bit)) == 0) continue;
            if (i == 0) head.emplace_back(CombHQAnswerName(bit));
            row.push_back(CombHQColumnIsInteger(bit) ? r.I32(valueAt) : r.F32(valueAt));
            valueAt += 4;
        }
        rows.emplace_back(std::move(row));
    }
    rows[0] = Value(std::move(head));
    return Value(std::move(rows));
}

// ---- New shares ----------------------------------------------------------------------

std::optional<Value> ParseXGSG2Answer(const Data& answer) {
    static const NamedField kEntry[] = {
        {"SGDate", 24, NamedField::kI32},        {"SGPrice", 28, NamedField::kF32},
        {"PE_Issue", 32, NamedField::kF32},      {"PublicDate", 36, NamedField::kI32},
        {"SuccessRate", 40, NamedField::kF32},   {"SGCode", 44, NamedField::kI32},
        {"MaxSG", 48, NamedField::kF32},         {"SuccessDate", 52, NamedField::kI32},
        {"SGPrice_Maybe", 56, NamedField::kF32}, {"MaxSG_Maybe", 60, NamedField::kF32},
        {"PE_Issue_Maybe", 64, NamedField::kF32}};
    const FieldReader r(answer);
    if (r.Size() < kXGSG2Head) return std::nullopt;
    const int n = int16_t(r.U16(0));
    const uint64_t count = n > 0 ? uint64_t(n) : 0;
    if (count > 0 && !Fits(r.Size(), kXGSG2First, count, kXGSG2Entry)) return std::nullopt;

    Dictionary out;
    out.Set("lCurDate", r.I32(2));
    if (count == 0) return Value(std::move(out));
    Array entries;
    entries.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = kXGSG2First + kXGSG2Entry * i;
        Dictionary e;
        e.Set("setcode", r.I16(at));
        SetText(e, "code", r.Text(at + 2, 11));
        SetText(e, "name", r.Text(at + 13, 11));
        for (const NamedField& f : kEntry) e.Set(f.key, ReadField(r, at, f));
        entries.emplace_back(std::move(e));
    }
    out.Set("XGSG_Cfg", Value(std::move(entries)));
    return Value(std::move(out));
}

// ---- Quote information -----------------------------------------------------------------

namespace {

const NamedField kQuoteFields[] = {
    {"HQDate", 0, NamedField::kI32},    {"HQTime", 4, NamedField::kI32},
    {"ItemNum", 8, NamedField::kI32},   {"Close", 12, NamedField::kF32},
    {"Max", 20, NamedField::kF32},      {"Min", 24, NamedField::kF32},
    {"Now", 28, NamedField::kF32},      {"Lead", 32, NamedField::kF32},
    {"Volume", 36, NamedField::kI32},   {"Amount", 40, NamedField::kF32},
    {"Inside", 44, NamedField::kI32},   {"Outside", 48, NamedField::kI32},
    {"InOutFlag", 52, NamedField::kU8}, {"CJBS", 82, NamedField::kI32},
    {"LB", 86, NamedField::kF32},       {"HSL", 90, NamedField::kF32},
    {"Average", 94, NamedField::kF32}};

const NamedField kExtraFields[] = {
    {"ZTPrice", 0, NamedField::kF32},   {"DTPrice", 4, NamedField::kF32},
    {"ZGB", 8, NamedField::kF32},       {"LTGB", 12, NamedField::kF32},
    {"MGSY", 16, NamedField::kF32},     {"MGJZC", 20, NamedField::kF32},
    {"MGGX", 24, NamedField::kF32},     {"ZSZ", 28, NamedField::kF32},
    {"SYL", 32, NamedField::kF32},      {"Addr", 36, NamedField::kI16},
    {"BelongHY", 38, NamedField::kI32}, {"HYZF", 42, NamedField::kF32}};

const NamedField kFinanceHead[] = {
    {"LTGB", 0, NamedField::kF32},  {"ZGB", 4, NamedField::kF32},
    {"Addr", 8, NamedField::kI16},  {"BelongHY", 10, NamedField::kI32},
    {"GXRQ", 14, NamedField::kI32}, {"Start", 18, NamedField::kI32}};
// Floats one after the other from offset 22.
const char* const kFinanceFloats[] = {"BG",   "HG",   "MGSY2", "ZZC",   "LDZC", "GDZC", "WXZC",
                                      "GDRS", "LDFZ", "CPFZ",  "ZBGJJ", "JZC",  "YYSR", "YYCB",
                                      "YSZK", "YYLR", "TZSY",  "JYXJL", "ZXJL", "CH",   "LYZE",
                                      "SHLY", "JLY",  "WFPLY", "MGJZC2"};

const NamedField kLevelFields[] = {
    {"BuyP", 0, NamedField::kF32},       {"BuyV", 4, NamedField::kI32},
    {"BuySeatNum", 8, NamedField::kU16}, {"SellP", 10, NamedField::kF32},
    {"SellV", 14, NamedField::kI32},     {"SellSeatNum", 18, NamedField::kU16}};

// "Amo" and "AmoDay": 4 arrays of 4 16-bit integers.
Value AmountTable(const FieldReader& r, uint64_t at) {
    Array rows;
    for (int row = 0; row < 4; ++row) {
        Array cols;
        for (int col = 0; col < 4; ++col) cols.push_back(r.I16(at + 8 * row + 2 * col));
        rows.emplace_back(std::move(cols));
    }
    return Value(std::move(rows));
}

Dictionary StatBlock(const FieldReader& r, uint64_t at) {
    Dictionary d;
    d.Set("AmoSum", r.F32(at));
    d.Set("Amo", AmountTable(r, at + 4));
    d.Set("ZF", r.F32(at + 36));
    d.Set("HSL", r.F32(at + 40));
    d.Set("AmoSumDay", r.F32(at + 44));
    d.Set("AmoDay", AmountTable(r, at + 48));
    d.Set("ZFDay", r.F32(at + 80));
    d.Set("HSLDay", r.F32(at + 84));
    return d;
}

Dictionary FinanceBlock(const FieldReader& r, uint64_t at) {
    Dictionary d = ReadFields(r, at, kFinanceHead);
    uint64_t valueAt = at + 22;
    for (const char* key : kFinanceFloats) {
        d.Set(key, r.F32(valueAt));
        valueAt += 4;
    }
    return d;
}

}  // namespace

std::optional<Value> ParseHQInfoAnswer(const Data& answer) {
    const FieldReader r(answer);
    if (r.Size() < kHQInfoHead) return std::nullopt;
    const bool bQuote = r.U8(0) != 0, bExtra = r.U8(1) != 0, bStat = r.U8(2) != 0,
               bFinance = r.U8(3) != 0, bFurther = r.U8(4) != 0;
    const int nLevels = int8_t(r.U8(5));
    const uint64_t levels = nLevels > 0 ? uint64_t(nLevels) : 0;
    // Every block and level announced must have arrived.
    const uint64_t blocks = (bQuote ? kQuoteBlock : 0) + (bExtra ? kExtraBlock : 0) +
                            (bStat ? kStatBlock : 0) + (bFinance ? kFinanceBlock : 0) +
                            (bFurther ? kFurtherBlock : 0);
    if (!Fits(r.Size(), kHQInfoHead, 1, blocks) ||
        !Fits(r.Size(), kHQInfoHead + blocks, levels, kBidAskLevel))
        return std::nullopt;

    Dictionary out;
    out.Set("Setcode", r.I16(8));
    SetText(out, "Code", r.Text(10, 22));
    SetText(out, "Name", r.Text(32, 44));
    out.Set("XSFlag", Value(int(int8_t(r.U8(76)))));
    uint64_t at = kHQInfoHead;
    if (bQuote) {
        out.Set("HQInfo", Value(ReadFields(r, at, kQuoteFields)));
        at += kQuoteBlock;
    }
    if (bExtra) {
        out.Set("ExtInfo", Value(ReadFields(r, at, kExtraFields)));
        at += kExtraBlock;
    }
    if (bStat) {
        out.Set("StatInfo", Value(StatBlock(r, at)));
        at += kStatBlock;
    }
    if (bFinance) {
        out.Set("CwInfo", Value(FinanceBlock(r, at)));
        at += kFinanceBlock;
    }
    if (bFurther) at += kFurtherBlock;
    if (levels > 0) {
        Array bsp;
        bsp.reserve(levels);
        for (uint64_t i = 0; i < levels; ++i)
            bsp.emplace_back(ReadFields(r, at + kBidAskLevel * i, kLevelFields));
        out.Set("BspInfo", Value(std::move(bsp)));
    }
    return Value(std::move(out));
}

// ---- Symbol search ------------------------------------------------------------------------

namespace {

// The zero-terminated text at *pAt of the area; false when no zero ends it
// inside the area.
bool TakeText(const Data& area, uint64_t* pAt, std::string_view* pText) {
    const uint64_t at = *pAt;
    if (at >= area.size()) return false;
    const void* pZero = memchr(area.data() + at, 0, area.size() - at);
    if (pZero == nullptr) return false;
    const uint64_t len = uint64_t(static_cast<const uint8_t*>(pZero) - (area.data() + at));
    *pText = std::string_view(reinterpret_cast<const char*>(area.data() + at), len);
    *pAt = at + len + 1;
    return true;
}

}  // namespace

std::optional<Value> ParseFindSymbolAnswer(const Data& answer) {
    const FieldReader r(answer);
    if (r.Size() < kSymbolHead) return std::nullopt;
    const unsigned n = r.U8(0);
    const uint64_t areaSize = r.U16(2);
    if (areaSize == 0) return Value(Array());
    Data area(areaSize);
    if (!ZavUtilGetBytesSafe(answer, area.data(), kSymbolHead, areaSize)) return std::nullopt;

    Array entries;
    entries.reserve(n);
    uint64_t at = 0;
    for (unsigned i = 0; i < n; ++i) {
        if (at >= area.size()) return std::nullopt;
        const unsigned market = area[at++];
        std::string_view code, name, third;
        if (!TakeText(area, &at, &code) || !TakeText(area, &at, &name) ||
            !TakeText(area, &at, &third) || !Fits(area.size(), at, 1, kSymbolTail))
            return std::nullopt;
        at += kSymbolTail;
        Dictionary e;
        SetText(e, "ZQCODE", DecodeText(code));
        SetText(e, "ZQNAME", DecodeText(name));
        e.Set("ZQSETCODE", Value(market));
        e.Set("TARGET", Value(market == 0 || market == 1 ? 0 : 1));
        entries.emplace_back(std::move(e));
    }
    return Value(std::move(entries));
}
