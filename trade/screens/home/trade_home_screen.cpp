#include "trade_home_screen.h"

#include "frame_theme.h"
#include "page_style.h"
#include "runloop/run_loop.h"
#include "trade_menu_actions.h"
#include "trade_web_page_screen.h"
#include "transfer_tabs_screen.h"
#include "ui/navigation_controller.h"
#include "ui/responder.h"
#include "zav_core_sdk_delegate.h"

namespace trade {
namespace {

const shell::FrameConfigInfo& Layout(const TradeScreenServices& services) {
    return services.layout != nullptr ? *services.layout : shell::FrameConfigInfo::sharedInstance();
}

bool IsBuyItem(const std::string& id) { return id == "Stock.buy" || id == "Credit.buy"; }
bool IsSellItem(const std::string& id) { return id == "Stock.sell" || id == "Credit.sell"; }

void PaintTableBack(ui::ViewController& screen, core::ZAVCoreSDKDelegate* locator) {
    screen.view()->setBackgroundColor(
        shell::TableColour(locator != nullptr ? locator->GetColorInfo().get() : nullptr,
                           core::ColourProperty::table_BackColor, ui::Color::White()));
}

}  // namespace

void EndTradeEditing() {
    if (ui::Responder* focused = ui::Responder::Current()) focused->resignFirstResponder();
}

TradeHomeScreen::TradeHomeScreen(TradeScreenServices services, uint32_t hostType,
                                 const std::string& initItemID)
    : shell::ZavScrollBaseViewController(services.locator),
      m_services(std::move(services)),
      m_nHostType(hostType) {
    haveMoreBtn = false;
    isMenuAutoLayout = true;
    zavScrollBaseVCDataSource = this;
    zavScrollBaseVCDelegate = this;
    const shell::FrameConfigInfo& layout = Layout(m_services);
    if (hostType == 0) m_cfgArr = layout.stockTools;
    if (hostType == 1) m_cfgArr = layout.creditTool;
    for (const shell::ZavItemPtr& item : m_cfgArr) {
        titleArr.push_back(shell::DisplayText(item ? item->title : std::string()));
        if (item && !initItemID.empty() && item->itemID == initItemID)
            m_sInitItemTitle = item->title;
    }
}

TradeHomeScreen::~TradeHomeScreen() { platform::RunLoop::Main().CancelDelayed(this); }

void TradeHomeScreen::viewDidLoad() {
    shell::ZavScrollBaseViewController::viewDidLoad();
    PaintTableBack(*this, m_services.locator);
    SetTradeTitleView(*this, m_services.locator, m_nHostType == 1 ? "信用交易" : "普通交易",
                      ActiveAccountLine(m_services.registry, m_nHostType));
    if (m_sInitItemTitle.empty()) return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        100,
        [this, weak] {
            if (weak.lock()) SelectTitle();
        },
        this);
}

void TradeHomeScreen::SelectTitle() {
    if (!m_sInitItemTitle.empty()) selectTitle(shell::DisplayText(m_sInitItemTitle));
}

ui::ViewControllerPtr TradeHomeScreen::childFor(const std::string& itemID) const {
    auto it = m_VCDict.find(itemID);
    return it != m_VCDict.end() ? it->second : nullptr;
}

ui::ViewControllerPtr TradeHomeScreen::MakeChild(const shell::ZavItemPtr& item,
                                                 const std::string& zqcode) {
    if (item->type == "JyURL")
        return MakeTradeWebPage(m_services, item->runTag, item->title, m_nHostType, this, false);
    if (IsBuyItem(item->itemID) || IsSellItem(item->itemID)) {
        BuySellRequest request;
        request.hostType = m_nHostType;
        request.buysellflag = IsBuyItem(item->itemID) ? 0 : 1;
        request.stockType = int32_t(m_stockType);
        request.zqcode = zqcode;
        ui::ViewControllerPtr container = MakeBuySellContainer(m_services, request);
        if (auto* target = dynamic_cast<BuySellTarget*>(container.get()))
            target->setMenuDelegate(this);
        return container;
    }
    return std::make_shared<ui::ViewController>();
}

std::shared_ptr<shell::ZavScrollBaseCell> TradeHomeScreen::scrollBaseVC(
    shell::ZavScrollBaseViewController&, size_t index) {
    auto cell = std::make_shared<shell::ZavScrollBaseCell>();
    if (index >= m_cfgArr.size() || !m_cfgArr[index]) return cell;
    const shell::ZavItemPtr& item = m_cfgArr[index];
    ui::ViewControllerPtr& child = m_VCDict[item->itemID];
    if (!child) child = MakeChild(item, std::string());
    cell->cellVC = child;
    return cell;
}

void TradeHomeScreen::OnZavScrollBaseVCTabChange(shell::ZavScrollBaseViewController&,
                                                 size_t index) {
    EndTradeEditing();
    if (index >= m_cfgArr.size() || !m_cfgArr[index]) return;
    const shell::ZavItemPtr& item = m_cfgArr[index];
    // A buy or sell tab shown offers the positions as they are now: an
    // order filled in another tab since changed them.
    if (IsBuyItem(item->itemID) || IsSellItem(item->itemID)) {
        if (auto* target = dynamic_cast<BuySellTarget*>(childFor(item->itemID).get()))
            target->RefreshPositions();
        return;
    }
    if (item->type != "JyURL") return;
    if (auto* page = dynamic_cast<TradeWebPageScreen*>(childFor(item->itemID).get())) page->flush();
}

void TradeHomeScreen::OnZavScrollBaseVCTabTouchit(shell::ZavScrollBaseViewController&,
                                                  size_t index) {
    if (index >= m_cfgArr.size() || !m_cfgArr[index]) return;
    const std::string& id = m_cfgArr[index]->itemID;
    if (!IsBuyItem(id) && !IsSellItem(id)) return;
    if (auto* target = dynamic_cast<BuySellTarget*>(childFor(id).get())) target->showTradeVC();
}

void TradeHomeScreen::GotoTrade(const std::string& code, int32_t flag) {
    const bool normal = m_nHostType == 0;
    const std::string id = normal ? (flag == 0 ? "Stock.buy" : "Stock.sell")
                                  : (flag == 0 ? "Credit.buy" : "Credit.sell");
    const shell::FrameConfigInfo& layout = Layout(m_services);
    shell::ZavItemPtr found;
    for (const shell::ZavItemPtr& item : normal ? layout.stockTools : layout.creditTool)
        if (item && item->itemID == id) found = item;
    if (!found) return;
    if (auto* target = dynamic_cast<BuySellTarget*>(childFor(id).get())) {
        selectTitle(shell::DisplayText(found->title));
        target->OnSearchBuySell(m_nHostType, flag, code);
        return;
    }
    // A container that cannot take a security in place is made anew with
    // it, when the home has that tab at all.
    bool own = false;
    for (const shell::ZavItemPtr& item : m_cfgArr) own |= item == found;
    if (!own) return;
    m_VCDict[id] = MakeChild(found, code);
    if (isViewLoaded()) layoutByTitles();
    selectTitle(shell::DisplayText(found->title));
}

void TradeHomeScreen::OnTradeMenu(int type, const std::string& name, const std::string& param,
                                  unsigned /*hostType*/) {
    if (type == 4) {
        Push(MakeTradeWebPage(m_services, "jyhtml/" + param, name, m_nHostType, this, true));
        return;
    }
    if (type == 7) {
        Push(m_services.Factory(name, param, m_nHostType));
        return;
    }
    if (type != 0) return;
    if (std::optional<MarginRepayment> repay = MarginRepaymentOf(param, name)) {
        if (repay->valid)
            Push(m_services.Factory(std::string(), repay->factoryCode, m_nHostType, &repay->extra));
    } else if (param == "TM_XGMM" || param == "TM_XGZJMM") {
        const platform::Dictionary extra{{"MMType", param == "TM_XGMM" ? "JY" : "ZJ"}};
        Push(m_services.Factory(name, "TM_XGMM", m_nHostType, &extra));
    } else if (param == "TM_Y2ZZZ" || param == "TM_YZZZ" || param == "TM_DYHYZZZ") {
        auto tabs = std::make_shared<TransferTabsScreen>(m_services, m_nHostType,
                                                         param == "TM_DYHYZZZ" ? 1 : 0);
        tabs->setTitle(name);
        Push(tabs);
    } else if (param == "TM_YHYE") {
        Push(m_services.Factory(name, param, m_nHostType));
    } else if (param == "TM_GGTRADE_BUY") {
        GotoBuyVC(name);
    } else if (param == "TM_GGTRADE_SELL") {
        GotoSellVC(name);
    }
}

void TradeHomeScreen::Push(ui::ViewControllerPtr screen) {
    if (screen && navigationController() != nullptr)
        navigationController()->pushViewController(std::move(screen), true);
}

TradeToolScreen::TradeToolScreen(TradeScreenServices services, uint32_t hostType,
                                 const std::string& toolItemID)
    : shell::ZavScrollBaseViewController(services.locator),
      m_services(std::move(services)),
      m_nHostType(hostType) {
    haveMoreBtn = false;
    isMenuAutoLayout = true;
    zavScrollBaseVCDataSource = this;
    zavScrollBaseVCDelegate = this;
    m_toolItemInfo = Layout(m_services).GetToolItem(toolItemID);
    if (!m_toolItemInfo) return;
    for (const shell::ZavItemPtr& child : m_toolItemInfo->childItems)
        titleArr.push_back(shell::DisplayText(child ? child->title : std::string()));
}

void TradeToolScreen::viewDidLoad() {
    shell::ZavScrollBaseViewController::viewDidLoad();
    PaintTableBack(*this, m_services.locator);
    SetTradeTitleView(*this, m_services.locator, m_toolItemInfo ? m_toolItemInfo->title : "",
                      ActiveAccountLine(m_services.registry, m_nHostType));
}

std::shared_ptr<shell::ZavScrollBaseCell> TradeToolScreen::scrollBaseVC(
    shell::ZavScrollBaseViewController&, size_t index) {
    auto cell = std::make_shared<shell::ZavScrollBaseCell>();
    if (!m_toolItemInfo || index >= m_toolItemInfo->childItems.size()) return cell;
    const shell::ZavItemPtr& item = m_toolItemInfo->childItems[index];
    if (!item) return cell;
    ui::ViewControllerPtr child;
    if (auto made = m_VCDict.find(item->itemID); made != m_VCDict.end()) child = made->second;
    if (!child) {
        const platform::Dictionary extra{{"HaveMenu", true}};
        child = m_services.Factory(item->title, item->runTag, m_nHostType, &extra);
        if (child) m_VCDict[item->itemID] = child;
    }
    cell->cellVC = child;
    return cell;
}

void TradeToolScreen::OnZavScrollBaseVCTabChange(shell::ZavScrollBaseViewController&, size_t) {
    EndTradeEditing();
}

}  // namespace trade
