// What a tapped menu entry or a menu code opens, behind the trade gates:
// the phone binding, the idle lock and the login (the page frame's gate),
// then the risk-rating prompt of the active account.
#include "trade_menu_actions.h"

#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "zav_vc_protocol.h"
#include "run_param.h"
#include "trade_home_screen.h"
#include "trade_menu_screen.h"
#include "transfer_tabs_screen.h"

namespace trade {
namespace {

// The router's message that opens the option board, named by an entry's
// run tag; the entry's run parameters "ZQDM", "ZQSETCODE" and "DATE" give
// the underlying and the expiry month.
const char kOptionBoardMessage[] = "TXQQVIEW";

const char kExpiredMessage[] =
    "尊敬的投资者，您的风险等级已经过期，为了更好的保护您的投资权益，"
    "请您尽快重新完成投资者适当性评估调查，谢谢！";
const char kNotRatedMessage[] =
    "尊敬的投资者，您尚未进行风险承受能力等级测评，为了更好的保护您的投资权益，"
    "请您尽快重新完成投资者适当性评估调查，谢谢！";

}  // namespace

std::optional<BuySellRequest> ContainerForCode(const std::string& code, const std::string& name,
                                               uint32_t hostType) {
    BuySellRequest r;
    r.title = name;
    r.hostType = hostType;
    const bool credit = hostType == 1;
    if (code == "GGTMR" || code == "GGTMC") {
        r.buysellflag = code == "GGTMR" ? 0 : 1;
        r.stockType = 7;
    } else if (code == "TM_GGTRADE_BUY" || code == "TM_GGTRADE_SELL") {
        const bool buy = code == "TM_GGTRADE_BUY";
        r.buysellflag = buy ? 0 : 1;
        r.zqcode = name;
        r.title = buy ? "买入" : "卖出";
        if (credit) {
            r.stockType = 6;
            r.title = buy ? "担保品买入" : "担保品卖出";
        }
    } else if (code == "buy" || code == "sell") {
        r.buysellflag = code == "buy" ? 0 : 1;
        if (credit) r.stockType = 6;
    } else if (code == "TM_DBPMR" || code == "TM_DBPMC" || code == "TM_RZMR" || code == "TM_RQMC") {
        // The credit orders open on the credit account whatever the menu.
        r.hostType = 1;
        r.buysellflag = code == "TM_DBPMR" || code == "TM_RZMR" ? 0 : 1;
        r.stockType = code == "TM_DBPMR" || code == "TM_DBPMC" ? 6 : 5;
    } else {
        return std::nullopt;
    }
    return r;
}

HomeOpening HomeOpeningForTool(const shell::ZavItemInfo& item) {
    const std::optional<std::string> funid = core::GetRunParamValue("Funid", item.preParam);
    if (funid == "TM_DBPMR") return {"Credit.buy", 6};
    if (funid == "TM_DBPMC") return {"Credit.sell", 6};
    if (funid == "TM_RZMR") return {"Credit.buy", 5};
    if (funid == "TM_RQMC") return {"Credit.sell", 5};
    return {item.itemID, std::nullopt};
}

void TradeMenuScreen::OnTradeItemClick(const shell::ZavItemPtr& item) {
    if (!item) return;
    if (item->templateName == "ViewLayout") {
        auto nested = std::make_shared<TradeMenuScreen>(m_services, item, m_HostType);
        nested->setTabRootVC(nested);
        nested->setIspushedVC(true);
        Push(nested);
    } else if (item->type == "Native" && item->runTag == kOptionBoardMessage) {
        // A quote screen: no trade gate stands before it.
        OpenOptionBoard(item);
    } else if (item->type == "Native") {
        OnTradeMenu(9998, item->title, item->runTag, unsigned(m_HostType));
    } else if (item->type == "JyURL") {
        OnTradeMenu(9999, item->title, item->runTag, unsigned(m_HostType));
    } else if (item->type == "NetURL") {
        OpenNewsPage(item);
    } else if (item->type == "Tool") {
        // Tools pass the binding, lock and login gates but not the prompt.
        if (StoppedAtGates()) return;
        OpenTool(item);
    }
}

void TradeMenuScreen::OnTradeMenu(int type, const std::string& name, const std::string& param,
                                  unsigned /*hostType*/) {
    if (StoppedAtGates() || ShowRiskPrompt()) return;
    switch (type) {
        case 0:
        case 9998:
            DispatchCode(name, param);
            break;
        case 4:
            OpenWebPage("jyhtml/" + param, name);
            break;
        case 7:
            OpenFactory(name, param, nullptr);
            break;
        case 9999:
            OpenWebPage(param, name);
            break;
        default:
            break;
    }
}

bool TradeMenuScreen::StoppedAtGates() { return GotoTradeLogin(uint32_t(m_HostType)); }

bool TradeMenuScreen::ShowRiskPrompt() {
    if (m_services.registry == nullptr) return false;
    ClientInfoRef account = m_services.registry->GetActiveClientInfo(int32_t(m_HostType));
    if (!account) return false;
    const int64_t flag = account->fxcpflag;
    if (flag != kFxcpExpired && flag != kFxcpNotRated) return false;
    account->fxcpflag = kFxcpShown;
    m_alert = std::make_shared<ui::AlertView>(
        MenuText("提示"), MenuText(flag == kFxcpExpired ? kExpiredMessage : kNotRatedMessage), this,
        MenuText("稍后评测"), std::vector<std::string>{MenuText("开始评测")});
    m_alert->setTag(flag == kFxcpExpired ? kRiskExpiredTag : kRiskNotRatedTag);
    m_alert->show();
    return true;
}

void TradeMenuScreen::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (buttonIndex != 1) return;
    if (alert.tag() != kRiskExpiredTag && alert.tag() != kRiskNotRatedTag) return;
    OpenWebPage(kRiskAssessmentPage, "风险评测");
}

CodeAction ActionOfCode(const std::string& code, const std::string& name, uint32_t hostType) {
    CodeAction action;
    action.kind = CodeAction::Kind::kFactory;
    action.factoryName = name;
    action.factoryCode = code;
    if (code == "TM_XGMM" || code == "TM_XGZJMM") {
        action.factoryCode = "TM_XGMM";
        action.extra = platform::Dictionary{{"MMType", code == "TM_XGMM" ? "JY" : "ZJ"}};
    } else if (code == "TM_Y2ZZZ" || code == "TM_YZZZ" || code == "TM_DYHYZZZ") {
        action.kind = CodeAction::Kind::kTransferTabs;
        action.dyhFlag = code == "TM_DYHYZZZ" ? 1 : 0;
    } else if (std::optional<BuySellRequest> container = ContainerForCode(code, name, hostType)) {
        action.kind = CodeAction::Kind::kContainer;
        action.container = *container;
    } else if (std::optional<MarginRepayment> repay = MarginRepaymentOf(code, name)) {
        if (!repay->valid) return CodeAction{};
        action.factoryName.clear();
        action.factoryCode = repay->factoryCode;
        action.extra = repay->extra;
    }
    return action;
}

void TradeMenuScreen::DispatchCode(const std::string& name, const std::string& code) {
    const uint32_t host = uint32_t(m_HostType);
    const CodeAction action = ActionOfCode(code, name, host);
    switch (action.kind) {
        case CodeAction::Kind::kFactory:
            OpenFactory(action.factoryName, action.factoryCode,
                        action.extra ? &*action.extra : nullptr);
            break;
        case CodeAction::Kind::kTransferTabs: {
            auto tabs = std::make_shared<TransferTabsScreen>(m_services, host, action.dyhFlag);
            tabs->setTitle(name);
            Push(tabs);
            break;
        }
        case CodeAction::Kind::kContainer:
            OpenContainer(action.container);
            break;
        case CodeAction::Kind::kNothing:
            break;
    }
}

void TradeMenuScreen::OpenTool(const shell::ZavItemPtr& item) {
    const uint32_t host = uint32_t(m_HostType);
    if (item->runTag != "StockTool" && item->runTag != "CreditTool") {
        Push(std::make_shared<TradeToolScreen>(m_services, host, item->runTag));
        return;
    }
    const HomeOpening opening = HomeOpeningForTool(*item);
    auto home = std::make_shared<TradeHomeScreen>(m_services, host, opening.initItemID);
    if (opening.stockType) home->setStockType(uint32_t(*opening.stockType));
    Push(home);
}

void TradeMenuScreen::OpenNewsPage(const shell::ZavItemPtr& item) {
    if (m_services.screens == nullptr) return;
    shell::ScreenRequest request;
    request.key = kNewsListScreenKey;
    request.params.Set("MSGTYPE", "ZavOpenWebViewController");
    if (!item->title.empty()) request.params.Set("PARAM0", item->title);
    if (!item->runTag.empty()) request.params.Set("PARAM1", item->runTag);
    ui::ViewControllerPtr page = m_services.screens->Make(request);
    if (!page) return;
    page->setHidesBottomBarWhenPushed(true);
    Push(page);
}

void TradeMenuScreen::OpenOptionBoard(const shell::ZavItemPtr& item) {
    auto router = std::dynamic_pointer_cast<shell::ZavVCProtocol>(m_tabRootVC.lock());
    if (!router) return;
    auto param = [&item](const char* key) {
        return core::GetRunParamValue(key, item->preParam).value_or("");
    };
    auto number = [&item](const char* key) {
        return core::GetRunParamInteger(key, item->preParam).value_or(0);
    };
    router->OnPushVC(platform::Value(platform::Dictionary{{"MSGTYPE", kOptionBoardMessage},
                                                          {"PARAM0", item->title},
                                                          {"PARAM1", param("ZQDM")},
                                                          {"PARAM2", number("ZQSETCODE")},
                                                          {"PARAM3", number("DATE")}}));
}

void TradeMenuScreen::OpenContainer(const BuySellRequest& request) {
    ui::ViewControllerPtr container = MakeBuySellContainer(m_services, request);
    if (auto* target = dynamic_cast<BuySellTarget*>(container.get())) target->setMenuDelegate(this);
    Push(container);
}

void TradeMenuScreen::OpenWebPage(const std::string& path, const std::string& title) {
    Push(MakeTradeWebPage(m_services, path, title, uint32_t(m_HostType), this, true));
}

void TradeMenuScreen::OpenFactory(const std::string& name, const std::string& code,
                                  const platform::Dictionary* extra) {
    Push(m_services.Factory(name, code, uint32_t(m_HostType), extra));
}

void TradeMenuScreen::Push(ui::ViewControllerPtr screen) {
    std::shared_ptr<ui::ViewController> root = m_tabRootVC.lock();
    if (!screen || !root || root->navigationController() == nullptr) return;
    root->navigationController()->pushViewController(std::move(screen), true);
}

}  // namespace trade
