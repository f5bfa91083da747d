// Navigation rules, page paths and answer scripts of the trade web pages.
#include "web_page_policy.h"

#include "parse_recv.h"

#include "hextext.h"
#include "ixcommon/ix_common.h"
#include "js_frame_bridge.h"
#include "json/value_json.h"
#include "page_address.h"
#include "text/text_encoding.h"
#include "parse_recv.h"
#include "web_bridge_call.h"

namespace trade {
namespace {

bool IsPhoneNumber(std::string_view number) {
    if (number.empty()) return false;
    for (const char c : number) {
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-')) return false;
    }
    return true;
}

// Line breaks in a text, as written or escaped, become "<br>" for the
// pages. Replaced in each text rather than in the JSON, so that the answer
// stays valid JSON whatever a server's text holds.
std::string BreaksToBr(std::string text) {
    for (const std::string_view breakForm : {"\\r\\n", "\r\n", "\\r", "\r", "\\n", "\n"}) {
        text = ReplaceIgnoringCase(text, breakForm, "<br>");
    }
    return text;
}

}  // namespace

std::string ReplaceIgnoringCase(const std::string& text, std::string_view what,
                                std::string_view with) {
    const std::string lowerText = AsciiLower(text);
    const std::string lowerWhat = AsciiLower(what);
    std::string out;
    size_t from = 0;
    for (size_t at = lowerText.find(lowerWhat); at != std::string::npos;
         at = lowerText.find(lowerWhat, from)) {
        out.append(text, from, at - from);
        out.append(with);
        from = at + what.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

WebNavigationDecision DecideWebNavigation(std::string_view url, const std::string& webAppRoot,
                                          const std::vector<std::string>& hosts) {
    if (IsBridgeAddress(url)) return {WebNavigation::kBridgeCall, {}};
    const std::string lower = AsciiLower(url.substr(0, 8));
    if (lower.starts_with("tel:")) {
        std::optional<std::string> number = core::DecodePercentEscapes(url.substr(4));
        if (number && IsPhoneNumber(*number)) return {WebNavigation::kDial, std::move(*number)};
        return {WebNavigation::kBlock, {}};
    }
    if (lower.starts_with("file:")) {
        if (IsFileUrlUnder(url, webAppRoot)) return {WebNavigation::kLoad, std::string(url)};
        return {WebNavigation::kBlock, {}};
    }
    if (IsConfiguredHostAddress(url, hosts))
        return {WebNavigation::kConfirmExternal, std::string(url)};
    return {WebNavigation::kBlock, {}};
}

std::string TradePageUrl(std::string_view absolutePath, bool blackSkin) {
    // The path ends at the first "?" or "#": what follows is the query and
    // the fragment, kept as they are and never read as part of the path.
    const size_t pathEnd = absolutePath.find_first_of("?#");
    const std::string_view filePart = absolutePath.substr(0, pathEnd);
    std::string url = "file://";
    // Each path segment is escaped; the separators stay.
    size_t from = 0;
    while (from <= filePart.size()) {
        const size_t slash = filePart.find('/', from);
        const std::string_view segment = filePart.substr(
            from, slash == std::string_view::npos ? filePart.size() - from : slash - from);
        url += PercentEncode(segment);
        if (slash == std::string_view::npos) break;
        url += '/';
        from = slash + 1;
    }
    if (pathEnd != std::string_view::npos) url.append(absolutePath.substr(pathEnd));
    return WithQueryParameter(url, blackSkin ? "color=black" : "color=white");
}

std::string ScriptSafeJson(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        // U+2028 and U+2029 are E2 80 A8 and E2 80 A9 in UTF-8.
        if (i + 2 < json.size() && static_cast<unsigned char>(json[i]) == 0xE2 &&
            static_cast<unsigned char>(json[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(json[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(json[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(json[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') {
            out += "<\\/";
            ++i;
        } else {
            out.push_back(json[i]);
        }
    }
    return out;
}

void AppendScriptStringLiteral(std::string& out, std::string_view text) {
    // A text that is not UTF-8 cannot be written; the page gets an empty one.
    if (!platform::IsValidUtf8(text)) {
        out += "\"\"";
        return;
    }
    out += '"';
    size_t run = 0;  // start of the run of bytes copied as they are
    auto flush = [&](size_t end, size_t next) {
        out.append(text.data() + run, end - run);
        run = next;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != 0xE2) continue;
        switch (c) {
            case '"':
                flush(i, i + 1);
                out += "\\\"";
                break;
            case '\\':
                flush(i, i + 1);
                out += "\\\\";
                break;
            case '\n':
                flush(i, i + 1);
                out += "\\n";
                break;
            case '\r':
                flush(i, i + 1);
                out += "\\r";
                break;
            case '\t':
                flush(i, i + 1);
                out += "\\t";
                break;
            case '\b':
                flush(i, i + 1);
                out += "\\b";
                break;
            case '\f':
                flush(i, i + 1);
                out += "\\f";
                break;
            case '<':
                // "</" would end a script element the text stands in.
                if (i + 1 < text.size() && text[i + 1] == '/') {
                    flush(i, i + 2);
                    out += "<\\/";
                    ++i;
                }
                break;
            case 0xE2:
                // U+2028 and U+2029 (E2 80 A8, E2 80 A9) end a line in script.
                if (i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                    (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                     static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                    flush(i, i + 3);
                    out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                    i += 2;
                }
                break;
            default: {
                flush(i, i + 1);
                char two[2];
                out += "\\u00";
                out.append(two, HexEncode(&c, 1, two, false));
                break;
            }
        }
    }
    flush(text.size(), text.size());
    out += '"';
}

std::string ScriptStringLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    AppendScriptStringLiteral(out, text);
    return out;
}

namespace {

std::string AnswerScript(const WebCallRecord& record, const char* flag,
                         std::string_view answerJson) {
    if (!core::IsScriptFunctionName(record.strcallbackfunc)) return {};
    std::string lastArgument;
    if (record.strfmid.find("_UrlEncode") != std::string::npos) {
        lastArgument = "'" + PercentEncode(answerJson) + "'";
    } else {
        lastArgument = ScriptSafeJson(answerJson);
        if (lastArgument.empty()) lastArgument = "[]";
    }
    return record.strcallbackfunc + "(" + ScriptStringLiteral(record.strfmid) + "," +
           ScriptStringLiteral(record.strfuncids + ":" + std::to_string(record.nfuncid)) + "," +
           flag + "," + lastArgument + ")";
}

}  // namespace

std::string WebAnswerScript(const WebCallRecord& record, bool succeeded,
                            std::string_view answerJson) {
    return AnswerScript(record, succeeded ? "\"1\"" : "\"0\"", answerJson);
}

std::string ClassicWebAnswerScript(const WebCallRecord& record, bool failed,
                                   std::string_view answerJson) {
    return AnswerScript(record, failed ? "\"1\"" : "\"0\"", answerJson);
}

std::string WebIdentityScript(std::string_view function, std::string_view frameId,
                              std::string_view funcIdText, std::string_view identityJson) {
    if (!core::IsScriptFunctionName(function)) return {};
    return std::string(function) + "(" + ScriptStringLiteral(frameId) + "," +
           ScriptStringLiteral(funcIdText) + ",\"1\"," + ScriptStringLiteral(identityJson) + ")";
}

std::string WebAnswerText(const platform::Dictionary& answer, int32_t funcId) {
    std::string code = "0";
    std::string headText;
    platform::Array names;
    platform::Array descriptions;
    platform::Array rows;
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        code = std::to_string(answer["ERR_CODE"].IntegerValue());
        headText = BreaksToBr(answer["ERR_INFO"].StringValue());
    } else {
        IXCommon ix;
        ix.ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue());
        code = std::to_string(ix.GetReturnNo());
        if (ix.GetReturnNo() != 0) {
            headText = BreaksToBr(ix.GetErrInfo(IXTextEncoding::kGb18030).value_or(""));
        } else {
            const int64_t columns = ix.GetFieldNum();
            for (int64_t column = 0; column < columns; ++column) {
                const std::optional<platform::Dictionary> info =
                    ix.GetFieldInfoAt(uint64_t(column), IXTextEncoding::kGb18030);
                if (!info || info->Empty()) continue;
                const std::string key = "F" + (*info)["FieldID"].StringValue();
                names.emplace_back(key);
                descriptions.emplace_back(platform::Array{
                    platform::Value(std::to_string(funcId)), platform::Value(key),
                    platform::Value((*info)["FieldName"].StringValue()),
                    platform::Value((*info)["DataType"].StringValue()), platform::Value(""),
                    platform::Value("0"), platform::Value((*info)["Showflag"].StringValue()),
                    platform::Value("")});
            }
            const int64_t total = ix.GetTotalReturn();
            for (int64_t row = 0; row < total; ++row) {
                if (!ix.MoveToLine(uint64_t(row) + 1)) break;
                platform::Array cells;
                for (int64_t column = 0; column < columns; ++column) {
                    cells.emplace_back(BreaksToBr(
                        ix.GetItemValue3(uint64_t(column), false, IXTextEncoding::kGb18030, 2048)
                            .value_or("")));
                }
                rows.emplace_back(std::move(cells));
            }
        }
    }
    platform::Array all;
    all.emplace_back(platform::Array{platform::Value(code), platform::Value(headText),
                                     platform::Value(std::to_string(rows.size())),
                                     platform::Value(""), platform::Value("")});
    all.emplace_back(std::move(names));
    all.emplace_back(std::move(descriptions));
    for (platform::Value& row : rows) all.push_back(std::move(row));
    return platform::WriteJson(platform::Value(std::move(all))).value_or("[]");
}

std::string ClassicWebAnswerText(const ParseRecv& parser, int32_t funcId) {
    platform::Array names;
    platform::Array columns;
    for (const RecvField& field : parser.sFieldColstr) {
        const std::string key = "F" + std::to_string(field.m_dwFieldId);
        names.emplace_back(key);
        columns.emplace_back(
            platform::Array{platform::Value(std::to_string(funcId)), platform::Value(key),
                            platform::Value(BreaksToBr(field.m_sFieldName)),
                            platform::Value(std::to_string(field.m_cFieldType)),
                            platform::Value(""), platform::Value(std::to_string(field.maxwidth)),
                            platform::Value(field.m_bvisible ? "0" : "1"), platform::Value("")});
    }
    platform::Array all;
    all.emplace_back(platform::Array{
        platform::Value(parser.psErrorNum.empty() ? std::string("0") : parser.psErrorNum),
        platform::Value(BreaksToBr(parser.psErrorData)),
        platform::Value(std::to_string(parser.nrownum)), platform::Value(""),
        platform::Value(BreaksToBr(parser.nrownum > 0 ? parser.getFieldData(0, 1286) : ""))});
    all.emplace_back(std::move(names));
    all.emplace_back(std::move(columns));
    for (int row = 0; row < parser.nrownum; ++row) {
        platform::Array cells;
        for (const RecvField& field : parser.sFieldColstr)
            cells.emplace_back(BreaksToBr(parser.getFieldData(row, field.m_dwFieldId)));
        all.emplace_back(std::move(cells));
    }
    return platform::WriteJson(platform::Value(std::move(all))).value_or("[]");
}

}  // namespace trade
