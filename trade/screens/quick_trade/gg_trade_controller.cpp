#include "gg_trade_controller.h"

#include "classic_trade_web_view.h"
#include "frame_theme.h"
#include "screen_registry.h"
#include "trade_data_object.h"
#include "zav_core_sdk_delegate.h"
#include "zav_mrmc_view.h"

namespace trade {

namespace {

constexpr double kGGTradeBarHeight = 36;

// The classic pages of the three list views.
const char* GGTradePagePath(int page) {
    switch (page) {
        case ZavGGTradeController::kCancel:
            return "query/ggcd.html";
        case ZavGGTradeController::kFills:
            return "query/ggdrcj.html";
        case ZavGGTradeController::kPositions:
            return "query/ggcc.html";
        default:
            return nullptr;
    }
}

}  // namespace

ZavGGTradeController::ZavGGTradeController(core::ZAVCoreSDKDelegate* locator,
                                           std::shared_ptr<EGetData> data,
                                           SessionMgrProtocol* bridge)
    : m_locator(locator), m_data(std::move(data)), m_bridge(bridge) {}

ZavGGTradeController::~ZavGGTradeController() = default;

void ZavGGTradeController::viewDidLoad() {
    ui::View& root = *view();
    root.setBackgroundColor(shell::SchemeColor("TradeBar", "BackColor"));
    std::vector<std::string> titles;
    for (const char* t : {"买入", "卖出", "撤单", "成交", "持仓"})
        titles.push_back(shell::DisplayText(t));
    m_bar = std::make_shared<ui::SegmentedControl>(titles);
    m_bar->setTintColor(shell::SchemeColor("TradeBar", "SubTxtColor"));
    m_bar->onValueChanged = [this](ui::SegmentedControl& bar) {
        SelectPage(bar.selectedSegmentIndex());
    };
    root.addSubview(m_bar);
    for (int i = 0; i < 2; ++i) {
        m_forms[i] = ZavMRMCView::Create(ui::Rect(), m_data, m_locator);
        m_forms[i]->setViewType(i + 1);
        m_forms[i]->setViewBackgroudColor(shell::SchemeColor("TradeBar", "BackColor"));
        m_forms[i]->setLineColor(shell::SchemeColor("TradeBar", "DivideColor"));
        m_forms[i]->setBtnOKClickedColor(i == 0 ? shell::SchemeColor("Default", "Up")
                                                : ui::Color::FromBytes(63, 119, 185));
        root.addSubview(m_forms[i]);
        if (!m_code.empty()) m_forms[i]->SetGpInfo(m_code);
    }
    if (m_data) {
        m_web =
            std::make_shared<ClassicTradeWebView>(ui::Rect(), true, m_locator, *m_data, m_bridge);
        root.addSubview(m_web);
    }
    Layout();
    SelectPage(m_page);
}

void ZavGGTradeController::Layout() {
    const ui::Rect b = view()->bounds();
    m_bar->setFrame({8, 6, b.width() - 16, kGGTradeBarHeight - 12});
    const ui::Rect content(0, kGGTradeBarHeight, b.width(), b.height() - kGGTradeBarHeight);
    for (const auto& form : m_forms) form->setFrame(content);
    if (m_web) m_web->setFrame(content);
}

void ZavGGTradeController::SetGpInfo(const std::string& text) {
    m_code = text;
    for (const auto& form : m_forms)
        if (form) form->SetGpInfo(text);
}

void ZavGGTradeController::SelectPage(int page) {
    if (page < kBuy || page > kPositions) return;
    m_page = page;
    if (!isViewLoaded()) return;
    m_bar->setSelectedSegmentIndex(page);
    m_forms[0]->setHidden(page != kBuy);
    m_forms[1]->setHidden(page != kSell);
    const char* path = GGTradePagePath(page);
    if (m_web) {
        m_web->setHidden(path == nullptr);
        // A list view shows its page afresh each time.
        if (path && m_web->loadHtml2(path)) m_loaded = path;
    }
}

void RegisterGGTradeScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                           SessionMgrProtocol* bridge,
                           std::function<std::shared_ptr<EGetData>()> data) {
    core::ZAVCoreSDKDelegate* pLocator = &locator;
    screens.Register(kGGTradeScreenKey, [pLocator, bridge, data](const shell::ScreenRequest& r) {
        auto panel =
            std::make_shared<ZavGGTradeController>(pLocator, data ? data() : nullptr, bridge);
        panel->setTitle(shell::DisplayText("交易"));
        panel->SetGpInfo(r.params["code"].StringValue());
        panel->SelectPage(int(r.params["page"].IntegerValue()));
        return panel;
    });
}

}  // namespace trade
