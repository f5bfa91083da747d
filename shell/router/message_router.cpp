#include "message_router.h"

#include <cstdint>

#include "column_editor.h"
#include "log/system_log.h"
#include "tab_strip.h"

namespace shell {
namespace {

using platform::Dictionary;
using platform::Value;

// A parameter as a list: a missing or non-list parameter is an empty one.
Value ListParam(const Value& message, const char* key) {
    const Value& v = message[key];
    return v.IsArray() ? v : Value(platform::Array{});
}

std::vector<std::string> Texts(const Value& list) {
    std::vector<std::string> texts;
    for (const Value& v : list.Elements()) texts.push_back(v.StringValue());
    return texts;
}

ScreenRequest Request(const char* screen, Dictionary params = {}) {
    ScreenRequest request;
    request.key = screen;
    request.params = std::move(params);
    return request;
}

}  // namespace

MessageRouter::MessageRouter(Options options) : m_options(std::move(options)) {}

const std::vector<std::string>& MessageRouter::Types() {
    static const std::vector<std::string> types = {"GGVIEW",
                                                   "MULTIHQVIEW",
                                                   "COMBHQVIEW",
                                                   "TXQQVIEW",
                                                   "XGSGVIEW",
                                                   "PTXGRL",
                                                   "GGXGRL",
                                                   "AddZXG",
                                                   "ZXG_SYNC",
                                                   "NetURLDetail",
                                                   "EditViewController",
                                                   "ZavOpenWebViewController",
                                                   "ZavOpenUrl",
                                                   "ZavFindDetailViewController",
                                                   "JyURL",
                                                   "LoginTrade"};
    return types;
}

void MessageRouter::Open(ScreenRequest request, bool hidesBottomBar) {
    if (!m_options.screens) return;
    request.vcdelegate = m_options.owner;
    std::shared_ptr<ui::ViewController> screen = m_options.screens->Make(request);
    if (!screen) return;
    screen->setHidesBottomBarWhenPushed(hidesBottomBar);
    ui::NavigationController* nav = m_options.navigation ? m_options.navigation() : nullptr;
    if (nav) nav->pushViewController(std::move(screen), true);
}

void MessageRouter::OnPushVC(const Value& message) {
    if (!message.IsDictionary()) return;
    const std::string type = message["MSGTYPE"].StringValue();
    auto text = [&](const char* key) { return message[key].StringValue(); };
    auto integer = [&](const char* key) { return message[key].IntegerValue(); };

    if (type == "GGVIEW") {
        Open(Request("ZavNewGGViewController", {{"ShowGG", ListParam(message, "PARAM0")}}), true);
    } else if (type == "MULTIHQVIEW") {
        Open(Request("ZavEMGridController", {{"title", text("PARAM0")},
                                             {"domain", integer("PARAM1")},
                                             {"colSetId", text("PARAM2")},
                                             {"target", int(int16_t(integer("PARAM3")))},
                                             {"sortColumn", integer("PARAM4")},
                                             {"sortOn", integer("PARAM5") != 0},
                                             {"sortType", integer("PARAM6")}}),
             false);
    } else if (type == "COMBHQVIEW") {
        Open(Request("ZavEMCombHQController", {{"securities", ListParam(message, "PARAM0")},
                                               {"title", text("PARAM1")},
                                               {"colSetId", text("PARAM2")},
                                               {"sortType", 0},
                                               {"startIndex", 0}}),
             false);
    } else if (type == "TXQQVIEW") {
        Open(Request("ZavQQTViewController", {{"code", text("PARAM1")},
                                              {"market", integer("PARAM2")},
                                              {"date", integer("PARAM3")},
                                              {"title", text("PARAM0")}}),
             true);
    } else if (type == "XGSGVIEW") {
        Open(Request("ZavNewStockViewController"), false);
    } else if (type == "PTXGRL") {
        Open(Request("ZavNewStockViewController", {{"init2", 0}}), false);
    } else if (type == "GGXGRL") {
        Open(Request("ZavNewStockViewController", {{"init2", 1}}), false);
    } else if (type == "AddZXG") {
        if (m_options.locator)
            if (core::MainToolBarProtocol* toolBar = m_options.locator->GetMainToolBarProtocol())
                toolBar->PopSearchController();
    } else if (type == "ZXG_SYNC") {
        if (m_options.startZxgSync) m_options.startZxgSync();
    } else if (type == "NetURLDetail") {
        // The page shares its own address unless the sender names another.
        const std::string share = text("PARAM6").empty() ? text("PARAM4") : text("PARAM6");
        Open(Request("ZavZXDetailViewController", {{"title", text("PARAM0")},
                                                   {"image", text("PARAM1")},
                                                   {"description", text("PARAM2")},
                                                   {"time", text("PARAM3")},
                                                   {"url", text("PARAM4")},
                                                   {"bIsTJCJ", integer("PARAM5") != 0},
                                                   {"shareUrl", share}}),
             true);
    } else if (type == "EditViewController") {
        OpenColumnEditor(message);
    } else if (type == "ZavOpenWebViewController") {
        // The web list screen reads title, address and page type from the
        // dictionary itself.
        Open(Request("ZavZXListViewController", {{"message", message}}), true);
    } else if (type == "ZavOpenUrl") {
        const std::string url = text("PARAM1");
        if (!url.empty() && m_options.openUrl) m_options.openUrl(url);
    } else if (type == "ZavFindDetailViewController") {
        Open(Request("ZavFindDetailViewController",
                     {{"url", text("PARAM1")},
                      {"pageType", integer("PARAM2")},
                      {"menuTitleHeight", message["PARAM3"].DoubleValue()},
                      {"title", text("PARAM0")}}),
             true);
    } else if (type == "JyURL") {
        TradePage(message);
    } else if (type == "LoginTrade") {
        TradeLoginCheck(int(integer("PARAM0")));
    }
}

void MessageRouter::OpenColumnEditor(const Value& message) {
    if (!m_options.locator) return;
    auto editor = std::make_shared<EditViewController>(*m_options.locator);
    editor->setHidesBottomBarWhenPushed(true);
    editor->setRetainItemsNum(4);
    editor->setShowItemsList(Texts(ListParam(message, "PARAM0")));
    editor->setHideItemsList(Texts(ListParam(message, "PARAM1")));
    // The editor's result goes back to the tab strip that asked, while it
    // is still there.
    Value strip = message["PARAM2"];
    editor->setSortCompleteCallBack(
        [strip](const std::vector<std::string>& shown, const std::vector<std::string>& hidden) {
            if (auto tab = ZavTabViewController::FromParam(strip)) tab->reloadTab(shown, hidden);
        });
    ui::NavigationController* nav = m_options.navigation ? m_options.navigation() : nullptr;
    if (nav) nav->pushViewController(std::move(editor), true);
}

bool MessageRouter::TradeLoginCheck(int hostType) {
    if (!m_options.tradeLoginCheck) {
        platform::SystemLog("screens: no trade login check registered, nothing opened");
        return false;
    }
    return m_options.tradeLoginCheck(hostType);
}

void MessageRouter::TradePage(const Value& message) {
    const int hostType = m_options.mainTradeHostType ? m_options.mainTradeHostType() : 0;
    if (!TradeLoginCheck(hostType)) return;
    Open(Request("VovUruroWebViewController", {{"url", message["PARAM0"].StringValue()},
                                               {"pushed", true},
                                               {"hostType", hostType},
                                               {"title", message["PARAM1"].StringValue()}}),
         false);
}

}  // namespace shell
