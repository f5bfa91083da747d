#include "market_class_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>

#include "files/atomic_file.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "text/text_encoding.h"

namespace trade {

namespace {

constexpr int kFieldCount = 17;

std::string_view SkipLeadingSpace(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return text.substr(i);
}

// A decimal integer after leading white space, with an optional sign, up to
// the first other character; 0 without digits. Out-of-range values saturate.
int32_t ReadInt(std::string_view text) {
    text = SkipLeadingSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = std::min<int64_t>(value * 10 + (c - '0'), int64_t(INT32_MAX) + 1);
    }
    if (negative) value = -value;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

float ReadFloat(std::string_view text) {
    text = SkipLeadingSpace(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc()) return 0;
    return value;
}

void StoreField(ScStrucInfo& row, int field, const std::string& text) {
    switch (field) {
        case 0:
            row.setcode = ReadInt(text);
            break;
        case 1:
            row.zqdm = text;
            break;
        case 2:
            row.ntype = ReadInt(text);
            break;
        case 3:
            row.nzhlb = ReadInt(text);
            break;
        case 4:
            row.lbname = text;
            break;
        case 5:
            row.nxsflag = ReadInt(text);
            break;
        case 6:
            row.nbz = ReadInt(text);
            break;
        case 7:
            row.ngzbz = ReadInt(text);
            break;
        case 8:
            row.jldw = text;
            break;
        case 9:
            row.nxsdw = ReadInt(text);
            break;
        case 10:
            row.nzsdw = ReadInt(text);
            break;
        case 11:
            row.nkcdw = ReadInt(text);
            break;
        case 12:
            row.nsbdw = ReadInt(text);
            break;
        case 13:
            row.nsbxx = ReadInt(text);
            break;
        case 14:
            row.nsbsx = ReadInt(text);
            break;
        case 15:
            row.fyj = ReadFloat(text);
            break;
        default:
            row.fqbj = ReadFloat(text);
            break;
    }
}

// The 17 comma-ended fields of a class, blanks removed; nothing when the
// text ends before the 17th comma.
std::optional<ScStrucInfo> ReadClass(std::string_view text) {
    ScStrucInfo row;
    for (int field = 0; field < kFieldCount; ++field) {
        const size_t comma = text.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        std::string value(text.substr(0, comma));
        value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
        StoreField(row, field, value);
        text.remove_prefix(comma + 1);
    }
    return row;
}

std::string ClassKey(int32_t index) {
    char key[32];
    std::snprintf(key, sizeof key, "SC_%04i=", index);
    return key;
}

}  // namespace

std::optional<std::vector<ScStrucInfo>> ParseMarketClassText(std::string_view text) {
    static constexpr std::string_view kCountKey = "SC_NUM=";
    const size_t countAt = text.find(kCountKey);
    if (countAt == std::string_view::npos || text.find(ClassKey(1)) == std::string_view::npos)
        return std::nullopt;
    const int32_t count = ReadInt(text.substr(countAt + kCountKey.size()));
    if (count < 1) return std::nullopt;
    std::vector<ScStrucInfo> rows;
    std::string_view rest = text;
    for (int32_t i = 1; i <= count; ++i) {
        const std::string key = ClassKey(i);
        const size_t at = rest.find(key);
        if (at == std::string_view::npos) break;
        const size_t start = at + key.size();
        std::string_view body;
        if (i == count) {
            body = rest.substr(start);
        } else {
            const size_t next = rest.find(ClassKey(i + 1));
            // A missing next key ends the table; so does one standing before
            // this class's key (keys out of order).
            if (next == std::string_view::npos || next < start) break;
            body = rest.substr(start, next - start);
            rest = rest.substr(next);
        }
        if (std::optional<ScStrucInfo> row = ReadClass(body)) rows.push_back(std::move(*row));
    }
    return rows;
}

int32_t FindMarketClass(const std::vector<ScStrucInfo>& rows, std::string_view code,
                        int32_t setcode) {
    int32_t best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < rows.size() && i < size_t(INT32_MAX); ++i) {
        const ScStrucInfo& row = rows[i];
        if (setcode != -1 && row.setcode != setcode) continue;
        if (row.zqdm.empty() || code.substr(0, row.zqdm.size()) != row.zqdm) continue;
        if (best == -1 || row.zqdm.size() > bestLength) {
            best = int32_t(i);
            bestLength = row.zqdm.size();
        }
    }
    return best;
}

void ScInfo::LoadFromText(std::string_view gb18030) {
    releasescinfos();
    // A byte that does not convert ends the text there: the classes before
    // it are still read.
    const platform::TextConversion text = platform::Gb18030ToUtf8(gb18030);
    std::optional<std::vector<ScStrucInfo>> rows = ParseMarketClassText(text.text);
    if (!rows) return;
    m_bHasSCStruc = true;
    m_scinfos = std::move(*rows);
}

void ScInfo::loadScInfos(std::string_view /*qsjc*/) {
    releasescinfos();
    const std::string path = platform::Folders::Caches() + "/home/jycfg/scinfo2.ini";
    platform::SystemLog("market classes: " + path);
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes) return;
    LoadFromText(*bytes);
}

void ScStrucInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt32(setcode, "ScStrucInfosetcode");
    coder.encodeInt32(ntype, "ScStrucInfontype");
    coder.encodeInt32(nzhlb, "ScStrucInfonzhlb");
    coder.encodeInt32(nxsflag, "ScStrucInfonxsflag");
    coder.encodeInt32(nbz, "ScStrucInfonbz");
    coder.encodeInt32(ngzbz, "ScStrucInfongzbz");
    coder.encodeInt32(nxsdw, "ScStrucInfonxsdw");
    coder.encodeInt32(nzsdw, "ScStrucInfonzsdw");
    coder.encodeInt32(nkcdw, "ScStrucInfonkcdw");
    coder.encodeInt32(nsbdw, "ScStrucInfonsbdw");
    coder.encodeInt32(nsbxx, "ScStrucInfonsbxx");
    coder.encodeInt32(nsbsx, "ScStrucInfonsbsx");
    coder.encodeDouble(fyj, "ScStrucInfofyj");
    coder.encodeDouble(fqbj, "ScStrucInfofqbj");
    coder.encodeObject(zqdm, "ScStrucInfozqdm");
    coder.encodeObject(lbname, "ScStrucInfolbname");
    coder.encodeObject(jldw, "ScStrucInfojldw");
}

ScStrucInfo ScStrucInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    ScStrucInfo row;
    row.setcode = coder.decodeInt32ForKey("ScStrucInfosetcode");
    row.ntype = coder.decodeInt32ForKey("ScStrucInfontype");
    row.nzhlb = coder.decodeInt32ForKey("ScStrucInfonzhlb");
    row.nxsflag = coder.decodeInt32ForKey("ScStrucInfonxsflag");
    row.nbz = coder.decodeInt32ForKey("ScStrucInfonbz");
    row.ngzbz = coder.decodeInt32ForKey("ScStrucInfongzbz");
    row.nxsdw = coder.decodeInt32ForKey("ScStrucInfonxsdw");
    row.nzsdw = coder.decodeInt32ForKey("ScStrucInfonzsdw");
    row.nkcdw = coder.decodeInt32ForKey("ScStrucInfonkcdw");
    row.nsbdw = coder.decodeInt32ForKey("ScStrucInfonsbdw");
    row.nsbxx = coder.decodeInt32ForKey("ScStrucInfonsbxx");
    row.nsbsx = coder.decodeInt32ForKey("ScStrucInfonsbsx");
    row.fyj = float(coder.decodeDoubleForKey("ScStrucInfofyj"));
    row.fqbj = float(coder.decodeDoubleForKey("ScStrucInfofqbj"));
    row.zqdm = coder.decodeObjectForKey("ScStrucInfozqdm").String();
    row.lbname = coder.decodeObjectForKey("ScStrucInfolbname").String();
    row.jldw = coder.decodeObjectForKey("ScStrucInfojldw").String();
    return row;
}

void ScInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(EncodeRecordList(m_scinfos), "ScInfom_scinfos");
    EncodeDate(coder, savedate, "ScInfosavedate");
}

ScInfo ScInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    ScInfo info;
    info.m_scinfos = DecodeRecordList<ScStrucInfo>(coder.decodeObjectForKey("ScInfom_scinfos"));
    info.savedate = DecodeDate(coder, "ScInfosavedate");
    return info;
}

}  // namespace trade
