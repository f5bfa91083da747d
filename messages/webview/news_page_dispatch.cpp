// The news web view's decision for the addresses its pages load.
#include "news_page_dispatch.h"

#include <cstdint>
#include <optional>

#include "json/value_json.h"
#include "log/system_log.h"

namespace messages {

namespace {

using Kind = NewsPageAction::Kind;

NewsPageAction Action(Kind kind) {
    NewsPageAction action;
    action.kind = kind;
    return action;
}

NewsPageAction Refused(const std::string& what, const NewsPageState& state) {
    platform::SystemLogf("news page call refused (%s) from %s", what.c_str(),
                         state.shownPage.c_str());
    return Action(Kind::kRefused);
}

NewsPageAction Pushed(platform::Dictionary message) {
    NewsPageAction action = Action(Kind::kPush);
    action.message = std::move(message);
    return action;
}

// The refusal of a call from a sub-frame (unless any frame may make it) or
// from a page the address rule does not admit (only the calls of the pages
// it admits are served); nothing for a call the view serves.
std::optional<NewsPageAction> RefusedCaller(const std::string& what, const NewsPageState& state,
                                            bool fromAnyFrame = false) {
    if (!state.mainFrame && !fromAnyFrame) return Refused(what + " in a sub-frame", state);
    if (!trade::ConfinePageAddress(state.shownPage, state.rule)) return Refused(what, state);
    return std::nullopt;
}

// A screen message of a page's call, with its address confined
// (ConfineOpenedAddress); what: the command, for the log line.
NewsPageAction Opened(const platform::Dictionary& message, const std::string& what,
                      const NewsPageState& state) {
    std::string refused;
    std::optional<platform::Dictionary> confined =
        ConfineOpenedAddress(message, state.rule, state.expand, refused);
    if (!confined) return Refused(what + " " + refused, state);
    return Pushed(std::move(*confined));
}

NewsPageAction ScriptFormAction(const ScriptFormCall& call, const NewsPageState& state) {
    // Every call is served to a page the address rule admits only, and (but
    // the height a frame asks its container for) to its top-level frame.
    const bool command = call.word == "Get_Ret" || call.word == "Get_Size";
    const std::string what =
        command || call.functionDecoded.empty() ? call.word : call.functionDecoded;
    if (std::optional<NewsPageAction> refused = RefusedCaller(what, state, call.word == "Get_Size"))
        return *refused;
    if (call.word == "Get_Ret") {
        GetRetRequest request =
            ReadGetRet(call, state.code, state.setcode, state.rule.webAppRoot, state.blackSkin);
        switch (request.kind) {
            case GetRetRequest::Kind::kNothing:
                return Action(Kind::kNone);
            case GetRetRequest::Kind::kRefused:
                return Refused("Get_Ret " + request.refused, state);
            case GetRetRequest::Kind::kMessage:
                return Opened(request.message, "Get_Ret", state);
            case GetRetRequest::Kind::kQuoteCore:
                return Action(Kind::kQuoteCore);
            case GetRetRequest::Kind::kSelfSelected: {
                NewsPageAction action = Action(Kind::kSelfSelected);
                action.function = call.answerFunction;
                return action;
            }
        }
        return Action(Kind::kNone);
    }
    if (call.word == "Get_Size") {
        std::optional<platform::Value> args = platform::ReadJson(call.argsText);
        if (!args || !args->IsArray() || args->Count() == 0) return Action(Kind::kNone);
        NewsPageAction action = Action(Kind::kResize);
        action.height = (*args)[size_t(0)]["resizewebview"].DoubleValue();
        action.width = (*args)[size_t(0)]["width"].DoubleValue();
        return action;
    }
    if (call.functionDecoded == "GetLocalFile") {
        if (call.args.empty()) return Action(Kind::kNone);
        const platform::Value& first = call.args[0];
        const std::string name = first["filename"].StringValue();
        if (!IsPlainFileName(name)) return Refused("GetLocalFile " + name, state);
        NewsPageAction action = Action(Kind::kFileRequest);
        action.name = name;
        action.flag = uint32_t(first["filetype"].IntegerValue());
        action.function = call.word;
        return action;
    }
    NewsPageAction action = Action(Kind::kBlockRequest);
    action.name = call.functionRaw;
    action.function = call.word;
    return action;
}

NewsPageAction CallKwLAction(FrameFormCall call) {
    if (!call.argsParsed) return Action(Kind::kNone);
    const std::string sessionType = call.args["SessionType"].StringValue();
    NewsPageAction action;
    if (sessionType == "JYSession") {
        // The function number as the page writes it. One the trade session
        // cannot carry as written (below 0, or past the 32-bit numbers,
        // where it would go out as another function) makes no call.
        const int64_t function = platform::TextIntegerValue(call.funcId);
        if (function < 0 || function > INT32_MAX) return Action(Kind::kNone);
        action.kind = Kind::kTradeCall;
        action.flag = uint32_t(function);
    } else {
        const std::optional<std::string> body = platform::WriteJson(call.args["KwLParam"]);
        if (!body) return Action(Kind::kNone);
        action.kind = Kind::kServiceCall;
        action.body = *body;
        action.session = sessionType == "FWSession" ? kNewsTradeServicesSession : kNewsQuoteSession;
    }
    action.call = std::move(call);
    return action;
}

NewsPageAction OpenNativeModuleAction(const platform::Dictionary& args,
                                      const NewsPageState& state) {
    const std::string id = args["OpenID"].StringValue();
    if (id == "HQGG") return Pushed(OpenStockMessage(args["OpenParam"].Dict()));
    if (id == "HQXGRL") return Pushed(platform::Dictionary{{"MSGTYPE", "PTXGRL"}});
    const NewsOpenItem item = state.openItem ? state.openItem(id) : NewsOpenItem{};
    if (item.type == "JyURL")
        return Pushed(platform::Dictionary{
            {"MSGTYPE", "JyURL"}, {"PARAM0", item.runTag}, {"PARAM1", item.title}});
    if (item.type == "Command") return Action(Kind::kRunCommand);
    NewsPageAction action = Action(Kind::kSelectTab);
    action.name = id;
    return action;
}

NewsPageAction WebCallAction(FrameFormCall call, const NewsPageState& state) {
    const platform::Dictionary& a = call.args;
    const std::string id = call.funcId;
    // Every command is for the top-level page only, and for a page the
    // address rule admits: one that opens a screen or a trade login as much
    // as one that reads data.
    if (std::optional<NewsPageAction> refused = RefusedCaller(id, state)) return *refused;
    if (id == "zavOpenUrl") {
        const std::string pageUrl = state.expand ? state.expand(state.pageUrl) : state.pageUrl;
        std::optional<platform::Dictionary> message =
            OpenUrlMessage(a, pageUrl, state.rule.webAppRoot,
                           state.quoteHost ? state.quoteHost() : platform::Value());
        if (!message) return Refused("zavOpenUrl " + a["OpenUrl"].StringValue(), state);
        return Opened(*message, "zavOpenUrl", state);
    }
    if (id == "zavOpenNativeModule") return OpenNativeModuleAction(a, state);
    if (id == "zavLoginTrade") {
        platform::Dictionary m{{"MSGTYPE", "LoginTrade"}};
        const std::string host = a["HostType"].StringValue();
        if (!host.empty()) m.Set("PARAM0", host);
        return Pushed(std::move(m));
    }
    if (id == "zavJumpPage") {
        const std::string page = a["JumpPageID"].StringValue();
        if (page.empty()) return Action(Kind::kNone);
        NewsPageAction action = Action(Kind::kSelectTab);
        action.name = page;
        return action;
    }
    if (id == "zavOpenJyFunc") {
        // The positions page the broker's settings name for the main
        // account's host type, not a page the page names.
        if (a["OpenID"].StringValue() != "zavJycc") return Action(Kind::kNone);
        const int host = state.mainHostType ? state.mainHostType() : 0;
        auto setting = [&state](const char* key) {
            return state.brokerSetting ? state.brokerSetting("HQ", key) : std::string();
        };
        return Pushed(platform::Dictionary{
            {"MSGTYPE", "JyURL"},
            {"PARAM0", PositionPagePath(host, setting("HQGGCC_PT"), setting("HQGGCC_XY"))},
            {"PARAM1", "持仓查询"}});
    }
    if (id == "zavCallTel") {
        const std::string number = a["PhoneNum"].StringValue();
        if (!IsDialNumber(number)) return Refused("zavCallTel " + number, state);
        NewsPageAction action = Action(Kind::kDial);
        action.name = number;
        return action;
    }
    NewsPageAction action;
    if (id == "zavEnumTradeAcc")
        action.kind = Kind::kTradeAccounts;
    else if (id == "zavGetLocation")
        action.kind = Kind::kLocationOff;
    else
        return Action(Kind::kNone);
    action.call = std::move(call);
    return action;
}

}  // namespace

NewsPageAction DecideNewsPageAddress(const std::string& url, const NewsPageState& state) {
    if (std::optional<ScriptFormCall> call = ParseScriptForm(url))
        return ScriptFormAction(*call, state);
    if (IsFrameFormUrl(url)) {
        std::optional<FrameFormCall> call = ParseFrameForm(url);
        if (!call) return Action(Kind::kNone);
        if (call->word == "CallKwL") {
            if (std::optional<NewsPageAction> refused =
                    RefusedCaller("CallKwL " + call->funcId, state))
                return *refused;
            return CallKwLAction(std::move(*call));
        }
        if (call->word == "WebCall" && IsServedWebCall(call->funcId))
            return WebCallAction(std::move(*call), state);
        return Action(Kind::kLoad);
    }
    // The page itself goes only where the pages' address rule lets it; its
    // frames are kept by the web view's own policy.
    if (!state.mainFrame || trade::AdmitTopLevelPage(url, state.rule, "news"))
        return Action(Kind::kLoad);
    return Action(Kind::kRefused);
}

}  // namespace messages
