#include "quote_requests.h"

#include <cstring>
#include <string>

#include "bytereader.h"

namespace {

// The combined-quote columns by bit: request name and whether the answer
// carries a 32-bit integer (else a float). The answer names them the same
// but for bit 29.
struct Column {
    const char* name;
    bool integer;
};
const Column kColumns[32] = {
    {"CLOSE", false},   {"OPEN", false},         {"MAX", false},       {"MIN", false},
    {"NOW", false},     {"VOL", true},           {"LB", false},        {"AMOUNT", false},
    {"INSIDE", false},  {"OUTSIDE", false},      {"ZGB", false},       {"ACTIVECAPITAL", false},
    {"MGSY", false},    {"MGJZC", false},        {"LEAD", false},      {"ZSZ", false},
    {"SYL", false},     {"BUYP1", false},        {"SELLP1", false},    {"HqDate", true},
    {"HqTime", true},   {"PreVolInStock", true}, {"VolInStock", true}, {"ClearPrice", false},
    {"BUYV1", true},    {"SELLV1", true},        {"NOWVOL", true},     {"HSL", false},
    {"BELONGHY", true}, {"HYZF", false},         {"FLAG", true},       {"XSFLAG", true}};
const int kRenamedBit = 29;

const size_t kRequestsCombHQHead = 24;
const size_t kCombHQSecurity = 24;
const size_t kXGSG2Record = 16;
const size_t kHQInfoRecord = 42;
const size_t kFindSymbolRecord = 107;
const size_t kSearchTextMax = 50;

void Put16(platform::Data& d, size_t at, uint16_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}

void Put32(platform::Data& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = uint8_t(v >> (8 * i));
}

// Copies a security code into its zero-padded field; false when it does not
// fit (a cut code would ask for another security).
bool PutCode(platform::Data& d, size_t at, const std::string& code) {
    if (code.size() > kSecurityCodeField) return false;
    memcpy(d.data() + at, code.data(), code.size());
    return true;
}

}  // namespace

int CombHQColumnBit(const std::string& name) {
    for (int bit = 0; bit < 32; ++bit)
        if (name == kColumns[bit].name) return bit;
    return -1;
}

const char* CombHQAnswerName(int bit) {
    if (bit == kRenamedBit) return "HYZAF";
    return bit >= 0 && bit < 32 ? kColumns[bit].name : "";
}

bool CombHQColumnIsInteger(int bit) { return bit >= 0 && bit < 32 && kColumns[bit].integer; }

std::optional<platform::Data> BuildCombHQRequest(const platform::Dictionary& request) {
    const platform::Value& secu = request["Secu"];
    const size_t n = secu.IsArray() ? secu.Count() : 0;
    if (n < 1 || n > kMaxCombHQSecurities) return std::nullopt;
    uint32_t mask = 0;
    for (const platform::Value& name : request["WantCol"].Elements()) {
        const int bit = name.IsString() ? CombHQColumnBit(name.String()) : -1;
        if (bit >= 0) mask |= uint32_t(1) << bit;
    }
    platform::Data d(kRequestsCombHQHead + kCombHQSecurity * n, 0);
    Put16(d, 0, kCombHQRequest);
    Put32(d, 2, mask);
    Put16(d, 22, uint16_t(n));
    for (size_t i = 0; i < n; ++i) {
        const size_t at = kRequestsCombHQHead + kCombHQSecurity * i;
        Put16(d, at, uint16_t(secu[i]["ZQSETCODE"].IntValue()));
        if (!PutCode(d, at + 2, secu[i]["ZQCODE"].StringValue())) return std::nullopt;
    }
    return d;
}

platform::Data BuildXGSG2Request() {
    platform::Data d(kXGSG2Record, 0);
    Put16(d, 0, kXGSG2Request);
    return d;
}

std::optional<platform::Data> BuildHQInfoRequest(const platform::Dictionary& request) {
    platform::Data d(kHQInfoRecord, 0);
    Put16(d, 0, kHQInfoRequest);
    Put16(d, 2, uint16_t(request["ZQSETCODE"].IntValue()));
    if (!PutCode(d, 4, request["ZQCODE"].StringValue())) return std::nullopt;
    d[26] = uint8_t(request["HasHQinfo"].IntValue());
    d[27] = uint8_t(request["HasExtinfo"].IntValue());
    d[28] = uint8_t(request["HasStatinfo"].IntValue());
    d[29] = uint8_t(request["HasCwinfo"].IntValue());
    d[31] = uint8_t(request["Bspnum"].IntValue());
    Put32(d, 34, uint32_t(request["StatParam"].IntValue()));
    return d;
}

std::optional<platform::Data> BuildFindSymbolRequest(const platform::Dictionary& request) {
    const platform::Value* pCode = request.Find("Code");
    if (pCode == nullptr || pCode->IsNull()) return std::nullopt;
    const std::string code = pCode->StringValue();
    platform::Data d(kFindSymbolRecord, 0);
    // At most 50 bytes; byte 50 stays the terminator.
    memcpy(d.data(), code.data(), code.size() < kSearchTextMax ? code.size() : kSearchTextMax);
    Put32(d, 51, uint32_t(request["Offset"].IntValue()));
    d[55] = uint8_t(request["WantCount"].IntValue());
    static const char* const kFlags[] = {"Restrict", "FindByClass", "FindSHSZ",
                                         "FindHK",   "FindQH",      "FindUS"};
    uint8_t flags = 0;
    for (int bit = 0; bit < 6; ++bit)
        flags |= uint8_t((request[kFlags[bit]].IntValue() & 1) << bit);
    d[56] = flags;
    return d;
}

int16_t RequestNumberOf(const platform::Data& record) {
    return int16_t(CByteReader(record.data(), record.size()).U16At(0));
}
