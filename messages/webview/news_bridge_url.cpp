// Page addresses and the bridge forms of the news web view.
#include "news_bridge_url.h"

#include <array>
#include <cctype>
#include <cstring>

#include "js_frame_bridge.h"
#include "json/value_json.h"
#include "markup_text.h"
#include "web_page_policy.h"

namespace messages {
namespace {

std::vector<std::string> SplitParts(std::string_view url) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = url.find(";;", from);
        if (at == std::string_view::npos) {
            parts.emplace_back(url.substr(from));
            return parts;
        }
        parts.emplace_back(url.substr(from, at - from));
        from = at + 2;
    }
}

std::string Decoded(std::string_view text) {
    return core::DecodePercentEscapes(text).value_or(std::string());
}

// The second piece of decoded part 0 split at ':'.
std::string WordOf(const std::string& part0) {
    const std::string decoded = Decoded(part0);
    const size_t colon = decoded.find(':');
    if (colon == std::string::npos) return {};
    const size_t end = decoded.find(':', colon + 1);
    return decoded.substr(colon + 1,
                          end == std::string::npos ? std::string::npos : end - colon - 1);
}

std::string Text(const platform::Dictionary& dict, std::string_view key) {
    return dict[key].StringValue();
}

std::string MemberOf(const platform::Array& args, size_t index, std::string_view key) {
    if (index >= args.size()) return {};
    return args[index].Dict()[key].StringValue();
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

void AppendEscaped(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

}  // namespace

std::string ComposeNewsPageUrl(const std::string& url, bool blackSkin, uint64_t brokerId) {
    std::string out = url;
    const char* colour = blackSkin ? "color=black" : "color=white";
    if (out.find('?') != std::string::npos) {
        if (out.find("color=") != std::string::npos) {
            ReplaceEvery(out, blackSkin ? "color=white" : "color=black", colour);
            return out;
        }
        out += '&';
    } else {
        out += '?';
    }
    out += colour;
    out += "&qsid=" + std::to_string(brokerId);
    return out;
}

std::string ReplaceQuoteHostMarkers(const std::string& url, const platform::Value& current,
                                    const platform::Value& configured) {
    auto replaced = [&url](const platform::Value& host) -> std::optional<std::string> {
        const std::string ip = host["ip"].StringValue();
        const std::string port = host["port"].StringValue();
        if (ip.empty() || port.empty()) return std::nullopt;
        std::string out = url;
        ReplaceEvery(out, "#HQIP#", ip);
        ReplaceEvery(out, "#HQPORT#", port);
        return out;
    };
    if (std::optional<std::string> out = replaced(current)) return *out;
    if (configured.IsArray() && configured.Count() > 0)
        if (std::optional<std::string> out = replaced(configured[size_t(0)])) return *out;
    return url;
}

std::string EscapeNewsPageUrl(const std::string& url, int32_t pageType) {
    if (pageType == 100) return url;
    // The characters an address may hold as they are; everything else (the
    // percent sign, blanks, quotes, brackets, bytes outside ASCII) is
    // escaped.
    static constexpr std::string_view kKept = "!$&'()*+,-./:;=?@_~#";
    std::string out;
    out.reserve(url.size());
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            (c < 0x80 && kKept.find(ch) != std::string_view::npos))
            out += ch;
        else
            AppendEscaped(out, c);
    }
    return out;
}

std::string PercentEscapeAll(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c))
            out += ch;
        else
            AppendEscaped(out, c);
    }
    return out;
}

std::string MapLineBreaks(std::string text) {
    // "\r\n" and a lone "\n" each become one "<br>", in one pass.
    size_t at = text.find('\n');
    if (at == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    size_t from = 0;
    for (; at != std::string::npos; at = text.find('\n', from)) {
        const size_t end = at > from && text[at - 1] == '\r' ? at - 1 : at;
        out.append(text, from, end - from);
        out += "<br>";
        from = at + 1;
    }
    out.append(text, from, std::string::npos);
    return out;
}

bool IsScriptFormUrl(std::string_view url) { return url.starts_with("js-frame"); }
bool IsFrameFormUrl(std::string_view url) { return url.starts_with("zav-frame"); }

std::optional<ScriptFormCall> ParseScriptForm(std::string_view url) {
    if (!IsScriptFormUrl(url)) return std::nullopt;
    const std::vector<std::string> parts = SplitParts(url);
    auto part = [&parts](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    ScriptFormCall call;
    call.word = WordOf(part(0));
    call.functionRaw = part(3);
    call.functionDecoded = Decoded(call.functionRaw);
    call.argsText = Decoded(part(4));
    if (std::optional<platform::Value> args = platform::ReadJson(MapLineBreaks(call.argsText));
        args && args->IsArray())
        call.args = args->Elements();
    call.answerFunction = Decoded(part(5));
    return call;
}

std::optional<FrameFormCall> ParseFrameForm(std::string_view url) {
    if (!IsFrameFormUrl(url)) return std::nullopt;
    const std::vector<std::string> parts = SplitParts(url);
    if (parts.size() < 5) return std::nullopt;
    FrameFormCall call;
    call.word = WordOf(parts[0]);
    call.formId = parts[1];
    call.funcId = parts[2];
    call.argText = MapLineBreaks(Decoded(parts[3]));
    if (std::optional<platform::Value> args = platform::ReadJson(call.argText);
        args && args->IsDictionary()) {
        call.args = args->Dict();
        call.argsParsed = true;
    }
    call.answerFunction = Decoded(parts[4]);
    return call;
}

bool IsServedWebCall(std::string_view funcId) {
    static constexpr std::array<std::string_view, 8> kServed = {
        "zavOpenUrl",     "zavOpenNativeModule", "zavEnumTradeAcc", "zavLoginTrade",
        "zavGetLocation", "zavCallTel",          "zavJumpPage",     "zavOpenJyFunc"};
    for (std::string_view id : kServed)
        if (id == funcId) return true;
    return false;
}

GetRetRequest ReadGetRet(const ScriptFormCall& call, const std::string& code, int64_t setcode,
                         const std::string& webAppFolder, bool blackSkin) {
    GetRetRequest out;
    if (call.args.empty()) return out;
    const platform::Dictionary& first = call.args[0].Dict();
    const int64_t type = first["gntype"].IntegerValue();
    if (type == 1 || type == 5) {
        out.kind = GetRetRequest::Kind::kQuoteCore;
        return out;
    }
    if (type == 2) {
        // A page of the web application's "mainhtml" folder about the view's
        // security (or the one the page names): the path stays inside the
        // folder.
        const std::string page = Text(first, "webpage");
        const std::optional<std::string> confined =
            trade::ConfinePagePath(webAppFolder, "mainhtml/" + page);
        if (!confined) {
            out.kind = GetRetRequest::Kind::kRefused;
            out.refused = page;
            return out;
        }
        // The colour joins a page without a query, ahead of its fragment.
        std::string address = *confined;
        if (address.substr(0, address.find('#')).find('?') == std::string::npos)
            address = trade::WithQueryParameter(address, blackSkin ? "color=black" : "color=white");
        const std::string gnid = first["gnid"].IsString() ? first["gnid"].String() : std::string();
        platform::Dictionary& m = out.message;
        m.Set("MSGTYPE", "EZavWebGGDetailController");
        if (!gnid.empty()) {
            m.Set("PARAM0", gnid);
            m.Set("PARAM1", "999");
        } else {
            if (!code.empty()) m.Set("PARAM0", code);
            m.Set("PARAM1", std::to_string(setcode));
        }
        m.Set("PARAM2", Text(first, "gnname"));
        m.Set("PARAM3", address);
        out.kind = GetRetRequest::Kind::kMessage;
        return out;
    }
    if (call.args.size() < 4) return out;
    const std::string webpage = MemberOf(call.args, 3, "webpage");
    if (!webpage.empty()) {
        platform::Dictionary& m = out.message;
        m.Set("MSGTYPE", "NetURLDetail");
        m.Set("PARAM0", MemberOf(call.args, 4, "param1"));
        m.Set("PARAM1", MemberOf(call.args, 5, "param2"));
        const platform::Value& p3 =
            call.args.size() > 6 ? call.args[6]["param3"] : platform::Value::Null();
        m.Set("PARAM2", p3.IntegerValue() != 0 ? p3.StringValue() : std::string());
        m.Set("PARAM3", MemberOf(call.args, 7, "param4"));
        m.Set("PARAM4", webpage);
        out.kind = GetRetRequest::Kind::kMessage;
        return out;
    }
    const std::string typeText = Text(first, "gntype");
    if (typeText == "zxg") {
        if (!call.answerFunction.empty()) out.kind = GetRetRequest::Kind::kSelfSelected;
    } else if (typeText == "9") {
        platform::Dictionary security{{"ZQSETCODE", MemberOf(call.args, 4, "param1")},
                                      {"ZQCODE", MemberOf(call.args, 5, "param2")},
                                      {"TARGET", MemberOf(call.args, 6, "param3")},
                                      {"ZQNAME", MemberOf(call.args, 2, "gnname")}};
        out.message.Set("MSGTYPE", "GGVIEW");
        out.message.Set("PARAM0", platform::Array{platform::Value(std::move(security))});
        out.kind = GetRetRequest::Kind::kMessage;
    }
    return out;
}

std::optional<platform::Dictionary> OpenUrlMessage(const platform::Dictionary& args,
                                                   const std::string& pageUrl,
                                                   const std::string& webAppFolder,
                                                   const platform::Value& quoteHost) {
    const std::string name = Text(args, "OpenName");
    const std::string openType = Text(args, "OpenType");
    const std::string relative = Text(args, "OpenUrl");
    const platform::Value* options = args.Find("OpenParam");
    std::string urlKind = "Remote";
    std::string viewKind;
    bool escape = true;
    if (options != nullptr) {
        urlKind = (*options)["UrlType"].StringValue();
        viewKind = (*options)["WebViewType"].StringValue();
        escape = (*options)["NoEncodeURL"].StringValue() != "1";
    }
    platform::Dictionary m;
    if (viewKind == "JyURL") {
        // A trade page: a path under the web application's folder only.
        if (!relative.empty() && !trade::ConfinePagePath(webAppFolder, relative))
            return std::nullopt;
        m.Set("MSGTYPE", "JyURL");
        if (!relative.empty()) m.Set("PARAM0", relative);
        if (!name.empty()) m.Set("PARAM1", name);
        return m;
    }
    std::string target;
    if (urlKind == "Relative") {
        std::string base = pageUrl.substr(0, pageUrl.find('?'));
        const size_t slash = base.rfind('/');
        base = slash == std::string::npos ? std::string() : base.substr(0, slash);
        target = base + "/" + relative;
    } else if (urlKind == "Absolute") {
        const std::optional<std::string> confined = trade::ConfinePagePath(webAppFolder, relative);
        if (!confined) return std::nullopt;
        target = *confined;
    } else {
        target = relative;
    }
    const platform::Value* share = args.Find("ShareInfo");
    if (share != nullptr && share->IsDictionary() && share->Count() > 0) {
        auto text = [share](const char* key) { return (*share)[key].StringValue(); };
        std::string shareUrl = text("ShareUrl");
        // A page that names no share address shares its own (the routers
        // fall back to it): an empty one is not made into the bare host.
        if (!shareUrl.empty() && shareUrl.find("http") == std::string::npos) {
            const std::string ip = quoteHost["ip"].StringValue();
            const std::string port = quoteHost["port"].StringValue();
            // Without a quote connection there is no host to join: the
            // address stays as the page gave it.
            if (!ip.empty() && !port.empty())
                shareUrl = "http://" + ip + ":" + port + "/" + shareUrl;
        }
        if (platform::TextIntegerValue(text("jihui")) == 1 ||
            platform::TextIntegerValue(text("DisableShare")) == 1) {
            m.Set("MSGTYPE", "ZavFindDetailViewController");
            m.Set("PARAM0", name);
            m.Set("PARAM1", target);
            m.Set("PARAM2", platform::TextIntegerValue(text("jihui")) == 1 ? "1" : "0");
            m.Set("PARAM3", "0");
            return m;
        }
        const std::string font = text("SetFont");
        m.Set("MSGTYPE", "NetURLDetail");
        m.Set("PARAM0", text("Title"));
        m.Set("PARAM1", text("ImageUrl"));
        m.Set("PARAM2", text("Abstract"));
        m.Set("PARAM3", text("Time"));
        m.Set("PARAM4", target);
        m.Set("PARAM5", !font.empty() && platform::TextIntegerValue(font) != 1 ? "1" : "0");
        m.Set("PARAM6", shareUrl);
        return m;
    }
    if (openType == "browser") {
        // Only a web address opens in the system's browser.
        if (!IsBrowserAddress(target)) return std::nullopt;
        m.Set("MSGTYPE", "ZavOpenUrl");
    } else {
        m.Set("MSGTYPE", "ZavOpenWebViewController");
    }
    if (!name.empty()) m.Set("PARAM0", name);
    if (!target.empty()) m.Set("PARAM1", target);
    m.Set("PARAM2", escape ? "0" : "100");
    return m;
}

std::optional<platform::Dictionary> ConfineOpenedAddress(
    platform::Dictionary message, const trade::PageAddressRule& rule,
    const std::function<std::string(const std::string&)>& expand, std::string& refused) {
    const std::string type = message["MSGTYPE"].StringValue();
    std::string_view key;
    if (type == "NetURLDetail")
        key = "PARAM4";
    else if (type == "EZavWebGGDetailController")
        key = "PARAM3";
    else if (type == "JyURL")
        key = "PARAM0";
    else if (type == "ZavOpenWebViewController" || type == "ZavFindDetailViewController" ||
             type == "ZavOpenUrl")
        key = "PARAM1";
    else
        return message;  // a screen that shows no address
    const std::string address = message[key].StringValue();
    if (address.empty()) return message;
    std::optional<std::string> allowed;
    if (type == "JyURL") {
        // A path relative to the folder; the trade page screen loads it.
        if (trade::ConfinePagePath(rule.webAppRoot, address)) allowed = address;
    } else {
        const std::string expanded = expand ? expand(address) : address;
        allowed = trade::ConfinePageAddress(expanded, rule);
        if (allowed && type == "ZavOpenUrl" && !IsBrowserAddress(*allowed)) allowed.reset();
    }
    if (!allowed) {
        refused = address;
        return std::nullopt;
    }
    message.Set(key, *allowed);
    return message;
}

platform::Dictionary OpenStockMessage(const platform::Dictionary& openParam) {
    platform::Dictionary security = openParam;
    const uint64_t setcode = uint64_t(openParam["ZQSETCODE"].IntegerValue());
    security.Set("TARGET", setcode > 1 ? 1 : 0);
    return platform::Dictionary{{"MSGTYPE", "GGVIEW"},
                                {"PARAM0", platform::Array{platform::Value(std::move(security))}}};
}

std::string PositionPagePath(int hostType, const std::string& normalPage,
                             const std::string& creditPage) {
    if (hostType == 0 && !normalPage.empty()) return normalPage;
    if (hostType == 1 && !creditPage.empty()) return creditPage;
    return "jyhtml/works/stock/ggcc.html";
}

bool IsBrowserAddress(std::string_view url) {
    auto starts = [url](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

bool IsDialNumber(std::string_view number) {
    if (number.empty()) return false;
    for (const char c : number)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-')) return false;
    return true;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
        return false;
    size_t from = 0;
    for (;;) {
        const size_t slash = name.find('/', from);
        const std::string_view piece = name.substr(from, slash - from);
        if (piece == "..") return false;
        if (slash == std::string_view::npos) return true;
        from = slash + 1;
    }
}

}  // namespace messages
