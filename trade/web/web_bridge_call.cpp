// Reading the calls of trade web pages and the fields they may send.
#include "web_bridge_call.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "js_frame_bridge.h"
#include "json/value_json.h"

namespace trade {
namespace {

constexpr std::string_view kServedCall = "Get_Ret";
constexpr uint64_t kFirstField = 1;
constexpr uint64_t kLastField = 65535;

// An integer read as the pages write it: leading digits with an optional
// sign; anything else gives 0.
int32_t ReadInt(std::string_view text) {
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A member of the object at index, as a text; empty when there is none.
std::string MemberText(const platform::Array& args, size_t index, std::string_view member) {
    if (index >= args.size()) return {};
    return args[index].Dict()[member].StringValue();
}

// The member of the first object, or of the object at index when that is
// empty.
std::string FirstOr(const platform::Array& args, size_t index, std::string_view member) {
    std::string value = MemberText(args, 0, member);
    return value.empty() ? MemberText(args, index, member) : value;
}

struct MenuCode {
    std::string_view code;
    std::string_view param;  // empty: the code itself
};

constexpr std::array<MenuCode, 12> kMenuCodes{{
    {"CCMR", "TM_GGTRADE_BUY"},
    {"CCMR_POP", "TM_GGTRADE_BUY"},
    {"XYMQHQ", ""},
    {"XYXQHQ", ""},
    {"XYXJHK", ""},
    {"CCXJHK", ""},
    {"XYMQHK", ""},
    {"CCMC", "TM_GGTRADE_SELL"},
    {"CCMC_POP", "TM_GGTRADE_SELL"},
    {"CCDBPMC", "TM_GGTRADE_DBPSELL"},
    {"GGCLICK", "TM_GGCLICK"},
    {"YZZZ", "TM_YZZZ"},
}};

std::optional<WebBridgeCall> MenuCall(const std::string& field2, const std::string& field3) {
    const std::string code = core::DecodePercentEscapes(field3).value_or("");
    for (const MenuCode& entry : kMenuCodes) {
        if (code != entry.code) continue;
        WebBridgeCall call;
        call.kind = WebCallKind::kOpenScreen;
        call.menuType = 0;
        // The bank transfer has a fixed title; the others name what the
        // page passed (a security code).
        call.name = code == "YZZZ" ? std::string("银证转账")
                                   : core::DecodePercentEscapes(field2).value_or("");
        call.param = entry.param.empty() ? code : std::string(entry.param);
        return call;
    }
    return std::nullopt;
}

}  // namespace

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
            byte == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        }
    }
    return out;
}

bool IsBridgeAddress(std::string_view url) { return url.starts_with("js-frame"); }

bool IsPageFunctionAllowed(int32_t funcId) {
    static constexpr std::array<int32_t, 25> kAllowed{
        102,   // quote of a security
        104,   // funds
        110,   // maximum quantity
        140,   // risk rating
        200,   // cancel
        202,   // order
        506,   // open orders
        508,   // orders
        900,   // bank transfer
        904,   // bank balance
        922,   // bank accounts
        1114,  // positions
        1116,  // fills
        1120,  // fund flow
        1122,  // shareholder accounts
        1124,  // security and order preparation
        1132,  // new issues open for subscription
        1134,  // new-share subscription
        1136,  // subscriptions and ballot results
        1140,  // risk assessment
        1156,  // orders
        1158,  // position of a code
        1450,  // Hong Kong order
        1452,  // Hong Kong order preparation
        1458,  // Hong Kong positions
    };
    return std::find(kAllowed.begin(), kAllowed.end(), funcId) != kAllowed.end();
}

bool IsClientFilledField(uint64_t fieldId) {
    switch (fieldId) {
        case 110:   // order channel
        case 120:   // login account
        case 121:   // fund account
        case 134:   // trade password
        case 1212:  // branch
        case 1248:  // session token
        case 1250:  // session cookie
        case 1292:  // MAC
            return true;
        default:
            return false;
    }
}

std::vector<std::pair<uint64_t, std::string>> WebRequestFields(const platform::Array& args) {
    std::vector<std::pair<uint64_t, std::string>> fields;
    for (const platform::Value& object : args) {
        for (const auto& [key, value] : object.Dict()) {
            std::string_view digits = key;
            if (digits.starts_with('F')) digits.remove_prefix(1);
            uint64_t fieldId = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), fieldId);
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
                continue;
            }
            // Field numbers are 16 bits on the wire; a larger one must not
            // reach a writer that keeps only its low bits (65656 would land
            // on 120, the login account).
            if (fieldId < kFirstField || fieldId > kLastField) continue;
            if (IsClientFilledField(fieldId)) continue;
            const bool plain = value.IsString() || value.IsNumber();
            fields.emplace_back(fieldId, plain ? value.StringValue() : std::string());
        }
    }
    return fields;
}

std::optional<WebBridgeCall> ParseWebBridgeCall(std::string_view url) {
    const std::optional<std::vector<std::string>> split = core::SplitJsFrame(url);
    if (!split || split->size() < 5) return std::nullopt;
    const std::vector<std::string>& fields = *split;

    const std::optional<std::string> argsText = core::DecodePercentEscapes(fields[4]);
    const std::optional<platform::Value> parsed =
        argsText ? platform::ReadJson(*argsText) : std::nullopt;
    if (!parsed || !parsed->IsArray()) return std::nullopt;
    const platform::Array& args = parsed->Elements();

    if (args.empty()) {
        if (std::optional<WebBridgeCall> menu = MenuCall(fields[2], fields[3])) return menu;
    } else if (args[0].Dict().Contains("gntype")) {
        const int type = args[0].Dict()["gntype"].IntValue();
        if (type == 0 || type == 4 || type == 7) {
            WebBridgeCall call;
            call.kind = WebCallKind::kOpenScreen;
            call.menuType = type;
            call.name = FirstOr(args, 2, "gnname");
            call.param = type == 4 ? FirstOr(args, 3, "webpage") : FirstOr(args, 4, "param1");
            return call;
        }
    }

    WebBridgeCall call;
    call.callName = fields[0];
    if (call.callName != kServedCall) return std::nullopt;
    call.callbackId = ReadInt(fields[1]);
    call.frameId = fields[2];
    call.scriptFunction = core::DecodePercentEscapes(fields[fields.size() - 2]).value_or("");
    call.funcIdText = core::DecodePercentEscapes(fields[fields.size() - 1]).value_or("");
    if (!core::IsScriptFunctionName(call.scriptFunction)) return std::nullopt;
    if (fields[3] == "uinfo") {
        call.kind = WebCallKind::kIdentity;
        return call;
    }
    call.kind = WebCallKind::kFunction;
    call.funcId = ReadInt(fields[3]);
    if (!IsPageFunctionAllowed(call.funcId)) return std::nullopt;
    call.args = args;
    return call;
}

}  // namespace trade
