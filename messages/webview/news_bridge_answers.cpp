// Answers of the news web view for its pages, and its quote records.
#include "news_bridge_answers.h"

#include <cstdio>
#include <cstring>

#include "js_frame_bridge.h"
#include "json/value_json.h"
#include "news_bridge_url.h"
#include "text/text_encoding.h"
#include "web_page_policy.h"
#include "zav_util.h"

namespace messages {
namespace {

constexpr uint16_t kFileJob = 4631;
constexpr uint16_t kBlockJob = 4632;
constexpr uint32_t kFileWantLength = 30000;
constexpr size_t kFileRecordSize = 114;
constexpr size_t kBlockRecordSize = 49;
constexpr size_t kBlockTextAt = 27;
constexpr size_t kFileTextAt = 8;
constexpr size_t kSelfSelectedLimit = 50;

void PutLE(platform::Data& data, size_t at, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) data[at + i] = uint8_t(value >> (8 * i));
}

uint32_t GetLE32(const platform::Data& data, size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
}

void PutText(platform::Data& data, size_t at, std::string_view text, size_t most) {
    const size_t n = std::min(text.size(), most);
    std::memcpy(data.data() + at, text.data(), n);
}

void RemoveAll(std::string& text, std::string_view what) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

// The GB18030 text of an answer; what converts when a byte does not.
std::string FromGb18030(const platform::Data& data, size_t at, size_t length) {
    return platform::Gb18030ToUtf8(
               std::string_view(reinterpret_cast<const char*>(data.data()) + at, length))
        .text;
}

std::string Call(std::string_view function, std::initializer_list<std::string_view> values) {
    if (!core::IsScriptFunctionName(function)) return {};
    // One text, its room taken at once: an answer of megabytes is neither
    // copied nor grown more than it must.
    size_t room = function.size() + 2;
    for (std::string_view value : values) room += value.size() + value.size() / 16 + 3;
    std::string script;
    script.reserve(room);
    script += function;
    script += '(';
    bool first = true;
    for (std::string_view value : values) {
        if (!first) script += ',';
        first = false;
        trade::AppendScriptStringLiteral(script, value);
    }
    script += ')';
    return script;
}

}  // namespace

std::string FourValueScript(std::string_view function, std::string_view formId,
                            std::string_view funcId, int64_t code, std::string_view data) {
    return Call(function, {formId, funcId, std::to_string(code), data});
}

std::string FileScript(std::string_view function, std::string_view fileName,
                       std::string_view text) {
    return Call(function, {fileName, "", "", text});
}

std::string BlockScript(std::string_view function, std::string_view text) {
    return Call(function, {"", "", "", text});
}

std::string ListScript(std::string_view function, std::string_view list) {
    return Call(function, {list});
}

PageAnswer NamedServiceAnswer(const platform::Dictionary& answer, std::string_view formId) {
    PageAnswer out;
    out.code = answer["ERR_CODE"].IntegerValue();
    if (out.code != 0) {
        out.data = answer["ERR_INFO"].StringValue();
        return out;
    }
    out.data = MapLineBreaks(answer["KEY_DATA"].StringValue());
    if (formId.find("_UrlEncode") != std::string_view::npos) out.data = PercentEscapeAll(out.data);
    return out;
}

platform::Data FileRequestRecord(std::string_view fileName, uint32_t flag) {
    platform::Data record(kFileRecordSize, 0);
    PutLE(record, 0, kFileJob, 2);
    PutLE(record, 2, flag, 4);
    PutLE(record, 6, 0, 4);
    PutLE(record, 10, kFileWantLength, 4);
    PutText(record, 14, fileName, 99);
    return record;
}

platform::Data BlockRequestRecord(int64_t setcode, std::string_view code,
                                  std::string_view blockId) {
    platform::Data record(kBlockRecordSize, 0);
    PutLE(record, 0, kBlockJob, 2);
    PutLE(record, 2, uint64_t(setcode) & 0xFFFF, 2);
    PutText(record, 4, code, 22);
    PutText(record, 28, blockId, 20);
    return record;
}

std::optional<std::string> ReadFileAnswer(const platform::Data& answer) {
    if (answer.size() < kFileTextAt) return std::nullopt;
    const uint32_t length = GetLE32(answer, 4);
    if (length == 0) return std::string();
    if (length > answer.size() - kFileTextAt) return std::nullopt;
    std::string text = FromGb18030(answer, kFileTextAt, length);
    RemoveAll(text, "\r\n");
    RemoveAll(text, "\\r\\n");
    RemoveAll(text, "\n");
    RemoveAll(text, "\\n");
    return core::ZavUtil::F(text).value_or(text);
}

std::optional<std::string> ReadBlockAnswer(const platform::Data& answer) {
    if (answer.size() < kBlockTextAt) return std::nullopt;
    const uint32_t length = GetLE32(answer, 23);
    if (length == 0 || length > answer.size() - kBlockTextAt) return std::nullopt;
    return FromGb18030(answer, kBlockTextAt, length);
}

std::string SelfSelectedListText(const platform::Array& entries) {
    platform::Array list;
    for (size_t i = 0; i < entries.size() && i < kSelfSelectedLimit; ++i) {
        list.emplace_back(platform::Dictionary{{"stockcode", entries[i]["ZQCODE"].StringValue()},
                                               {"setcode", entries[i]["ZQSETCODE"].StringValue()}});
    }
    return platform::WriteJson(platform::Value(std::move(list))).value_or("[]");
}

std::string TradeAccountListText(const std::vector<PageTradeAccount>& accounts) {
    platform::Array list;
    for (const PageTradeAccount& account : accounts) {
        platform::Dictionary entry;
        if (!account.customer.empty()) entry.Set("KHH", account.customer);
        if (!account.name.empty()) entry.Set("Name", account.name);
        if (!account.fundAccounts.empty() && !account.fundAccounts.front().empty()) {
            platform::Array funds;
            for (const std::string& fund : account.fundAccounts) funds.emplace_back(fund);
            entry.Set("ZJZH", std::move(funds));
        }
        entry.Set("HostType", std::to_string(account.hostType));
        entry.Set("SessionID", std::to_string(account.sessionId));
        list.emplace_back(std::move(entry));
    }
    return platform::WriteJson(platform::Value(std::move(list))).value_or("[]");
}

std::string LocationText(double latitude, double longitude) {
    char text[96];
    std::snprintf(text, sizeof text, "{\"latitude\":\"%.8f\",\"longitude\":\"%.8f\"}", latitude,
                  longitude);
    return text;
}

}  // namespace messages
