#include "buy_sell_screen.h"

#include <algorithm>

#include "device/main_screen.h"
#include "order_entry_style.h"
#include "order_form.h"
#include "order_manager_adapter.h"
#include "screen_registry.h"
#include "size_set.h"
#include "stock_order_manager.h"
#include "trade_account_registry.h"
#include "trade_display_settings.h"
#include "trade_screen_services.h"
#include "trade_search_view.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

namespace {

// The search the container shows; the screen itself opens nothing.
class BuySellFormHost {
public:
    static OrderFormHost For(ZavAStockMRMCViewController_V2* screen) {
        return {[screen] {
                    if (screen->delegate) screen->delegate->showSearchController();
                },
                [screen](int id, const std::string& title, const std::string& param) {
                    if (screen->delegate) screen->delegate->SwitchTradeView(id, title, param);
                }};
    }
};

OrderFormSettings BuySellFormSettings(uint64_t hostType) {
    OrderFormSettings s;
    if (auto c = VovUruroConfig_V2::sharedInstance(hostType)) {
        s.isShowRZKY = c->isShowRZKY;
        s.isHiddenDBPtoRZ = c->isHiddenDBPtoRZ;
        s.risk.nIsNeedRiskAlert = int32_t(c->nIsNeedRiskAlert);
        s.risk.nTSTSXXFS = int32_t(c->nTSTSXXFS);
        s.risk.nTSFXXYQS = int32_t(c->nTSFXXYQS);
        s.bondScaleShanghai = int32_t(c->TRADEBASE_JYWTSLCVTSH);
        s.bondScaleShenzhen = int32_t(c->TRADEBASE_JYWTSLCVTSZ);
    }
    return s;
}

}  // namespace

ZavAStockMRMCViewController_V2::ZavAStockMRMCViewController_V2(core::ZAVCoreSDKDelegate* locator)
    : ZavAStockMRMCViewController_V2(locator, TradeAccountRegistry::Shared()) {}

ZavAStockMRMCViewController_V2::ZavAStockMRMCViewController_V2(core::ZAVCoreSDKDelegate* locator,
                                                               TradeAccountRegistry& registry)
    : m_locator(locator), m_registry(registry) {}

ZavAStockMRMCViewController_V2::~ZavAStockMRMCViewController_V2() { cleandata(); }

void ZavAStockMRMCViewController_V2::viewDidLoad() {
    view()->setBackgroundColor(TradeSetColour("TradeBar", "BackColor"));
    m_book = std::make_shared<ZavPKViewController>();
    m_book->setASTOCKorHKSTOCK(1);
    m_book->setDelegate(this);
    m_book->setM_sdkdelegate(m_locator);
    AddChild(m_book);
    m_form = std::make_shared<OrderForm>(m_locator);
    AddChild(m_form);
    m_foot = std::make_shared<ZavMRMCFootController>();
    m_foot->setM_sdkdelegate(m_locator);
    m_foot->setRegistry(&m_registry);
    m_foot->setDelegate(this);
    AddChild(m_foot);
    view()->addSubview(m_book->viewPtr());
    view()->addSubview(m_form->viewPtr());
    view()->addSubview(m_foot->viewPtr());
    // The parts take their places before their first layout: the form
    // builds its rows once, to the width it has then.
    Layout();
}

void ZavAStockMRMCViewController_V2::SetGpInfo(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon != std::string::npos && colon + 1 < text.size()) {
        SetGpInfo(text.substr(0, colon), text.substr(colon + 1));
        return;
    }
    const std::string market = text.size() == 5 ? "71" : "-1";
    OnTradeGp({platform::Dictionary{{"ZQCODE", text}, {"ZQSETCODE", market}, {"ZQNAME", ""}}});
}

void ZavAStockMRMCViewController_V2::SetGpInfo(const std::string& code, const std::string& market) {
    OnTradeGp({platform::Dictionary{
        {"ZQCODE", code}, {"ZQSETCODE", code.size() == 5 ? "71" : market}, {"ZQNAME", ""}}});
}

void ZavAStockMRMCViewController_V2::OnTradeGp(const platform::Array& securities) {
    if (securities.empty() || !securities[0].IsDictionary()) return;
    view();
    const platform::Dictionary& first = securities[0].Dict();
    // The previous manager stops polling before it goes: a replaced manager
    // would otherwise keep asking for its quote on its own timer.
    if (m_manager) m_manager->cleandata();
    if (!first["ZQCODE"].StringValue().empty()) m_placedFormManager.reset();
    auto manager = ZavAStockManager::Create(m_registry);
    manager->setM_sdkdelegate(m_locator);
    manager->setHostType(hostType);
    manager->setSttype(stockType);
    manager->vtype = viewType;
    manager->qtype_h = 0;
    manager->setCode(first["ZQCODE"].StringValue());
    manager->exchangeNameCode = int32_t(first["ZQSETCODE"].IntegerValue());
    m_manager = manager;
    m_formManager = std::make_shared<StockOrderFormManager>(
        manager, m_registry, m_locator ? m_locator->GetSessionMgr() : nullptr, m_locator);
    m_formManager->AgreementSucceed = [this] { AgreementSucceed(); };
    if (m_notificated) {
        // The form reads what the adapter copies on the same notices: its
        // observers go after the adapter's.
        m_form->cleandata();
        m_form->setNotification();
    }

    if (!manager->code.empty()) {
        manager->b_timerStart = true;
        manager->startData();
        m_foot->startData();
        m_foot->setZqinfos(securities);
    }
    m_form->setHost(BuySellFormHost::For(this));
    m_form->setSettings(BuySellFormSettings(hostType));
    m_book->setManager(manager);
    m_form->setManager(m_formManager);
    m_foot->setManager(manager);
    m_foot->setHostType(hostType);
    m_book->initData();
    m_foot->initData();
    m_form->initData();
}

void ZavAStockMRMCViewController_V2::AgreementSucceed() {
    std::shared_ptr<const VovUruroConfig_V2> settings = VovUruroConfig_V2::sharedInstance(hostType);
    if (!settings || !settings->isNeedWipeData) {
        if (m_form && m_form->quantityField()) m_form->quantityField()->setText("");
        // The order may have filled: the positions offered change with it.
        RefreshPositions();
        return;
    }
    if (m_manager) m_manager->cleandata();
    m_form->cleanScreen();
    m_book->cleanScreen();
    m_foot->cleanScreen();
    // After the answer's call has returned: the manager and its adapter
    // that are answering are replaced.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    platform::RunLoop::Main().Post([weak] {
        auto self = std::dynamic_pointer_cast<ZavAStockMRMCViewController_V2>(weak.lock());
        if (!self) return;
        self->m_placedFormManager = self->m_formManager;
        self->OnTradeGp(
            {platform::Dictionary{{"ZQSETCODE", "-1"}, {"ZQNAME", ""}, {"ZQCODE", ""}}});
    });
}

void ZavAStockMRMCViewController_V2::RefreshPositions() {
    if (StockDisplayListView* positions = m_foot ? m_foot->positions() : nullptr)
        positions->reload();
}

void ZavAStockMRMCViewController_V2::clickPKCell(double price) {
    if (m_form) m_form->setPricetext(price);
}

void ZavAStockMRMCViewController_V2::bringCodeToMRMC(const platform::Dictionary& position) {
    const platform::Value* market = position.Find("125");
    SetGpInfo(position["140"].StringValue(), market ? market->StringValue() : "-1");
}

void ZavAStockMRMCViewController_V2::cleandata() {
    if (m_manager) m_manager->cleandata();
    if (m_book) m_book->cleandata();
    if (m_form) m_form->cleandata();
    if (m_foot) m_foot->cleandata();
}

void ZavAStockMRMCViewController_V2::KillTextFocus() {
    if (m_form) m_form->resignkeyboard();
}

void ZavAStockMRMCViewController_V2::viewDidAppear(bool) {
    if (!m_notificated) {
        m_book->setNotification();
        m_form->setNotification();
        m_foot->setNotification();
        if (m_manager && !m_manager->code.empty() && m_manager->stype_h != kKindHongKong)
            m_manager->b_getSCCode = true;
        m_notificated = true;
    }
    Layout();
}

void ZavAStockMRMCViewController_V2::viewDidDisappear(bool) {
    if (m_manager) m_manager->cleandata();
    if (m_notificated) {
        cleandata();
        m_notificated = false;
    }
}

void ZavAStockMRMCViewController_V2::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    const platform::MainScreen screen = platform::GetMainScreen();
    if (m_form && (screen.width != m_laidOutFor.width || screen.height != m_laidOutFor.height))
        Layout();
}

void ZavAStockMRMCViewController_V2::Layout() {
    const platform::MainScreen screen = platform::GetMainScreen();
    m_laidOutFor = {screen.width, screen.height};
    const double W = screen.width;
    const double H = screen.height;
    const double S = core::ZavSizeSet::sharedInstance().GetSize("SCSCROLL", "Height");
    const double m = muneHeight;
    const double h = (H - 60 - 44 - 50 - S) / 2;
    const double u = (W - 30) / 3;
    const double L = screen.LongSide();
    // The form is at least as tall as its rows, so that its order button
    // is inside it on every screen.
    const double rows = OrderForm::RowsHeight();
    m_form->view()->setFrame(ui::Rect(10, 10, 2 * u, std::max(L < 568 ? S + h : h + 30, rows)));
    m_foot->setMuneHeight(m);
    double y = 0, height = 0;
    if (L < 568) {
        y = h + 45;
        height = h + m - 10;
    } else if (L == 568) {
        y = h + 25;
        height = h + m + 5;
    } else if (L == 736) {
        y = h + 25 - S;
        height = h + m + S + 5;
    } else if (screen.idiom == platform::InterfaceIdiom::kPad) {
        y = h + 10;
        height = h + m + 20;
    } else {
        y = h + 30 - S;
        height = h + m + S;
    }
    // Placed so, the foot area would start above the form's last rows on
    // most screens and, being opaque, cover the order button: it starts
    // below the rows instead and keeps its lower edge.
    const double below = 10 + rows + 10;
    if (y < below) {
        height = std::max(0.0, height - (below - y));
        y = below;
    }
    m_foot->view()->setFrame(ui::Rect(10, y, W - 20, height));
    // The foot area lies over the lower part of the book on most screens:
    // the book ends above it so that its bid levels show.
    m_book->view()->setFrame(ui::Rect(2 * u + 20, 10, u, std::min(h + 30, y - 10)));
}

void RegisterBuySellScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    core::ZAVCoreSDKDelegate* pLocator = &locator;
    auto make = [pLocator](uint64_t hostType, int32_t viewType, int32_t stockType,
                           const std::string& code) {
        auto screen = std::make_shared<ZavAStockMRMCViewController_V2>(pLocator);
        // Opened by itself, the screen is pushed: the skin's back button.
        SetPushedBackButton(*pLocator, *screen);
        screen->hostType = hostType;
        screen->viewType = viewType == 2 ? 2 : 1;
        screen->stockType = stockType;
        screen->view();
        screen->SetGpInfo("");
        if (!code.empty()) screen->SetGpInfo(code);
        return screen;
    };
    screens.Register(kBuySellScreenKey, [make](const shell::ScreenRequest& request) {
        return make(request.params["hostType"].UnsignedValue(),
                    int32_t(request.params["viewType"].IntegerValue()),
                    int32_t(request.params["stockType"].IntegerValue()),
                    request.params["code"].StringValue());
    });
}

}  // namespace trade
