#include "transfer_tabs_screen.h"

#include "frame_theme.h"
#include "page_style.h"
#include "trade_account_registry.h"
#include "trade_home_screen.h"
#include "trade_web_page_screen.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

TransferTabsScreen::TransferTabsScreen(TradeScreenServices services, uint32_t hostType,
                                       uint32_t dyhFlag)
    : shell::ZavScrollBaseViewController(services.locator),
      m_services(std::move(services)),
      m_nHostType(hostType),
      m_nDYHFlag(dyhFlag) {
    haveMoreBtn = false;
    isMenuAutoLayout = true;
    zavScrollBaseVCDataSource = this;
    zavScrollBaseVCDelegate = this;
    titleArr = {shell::DisplayText("银行转证券"), shell::DisplayText("证券转银行"),
                shell::DisplayText("转账查询")};
}

std::string TransferTabsScreen::TransferCode() const {
    return m_nDYHFlag != 0 ? "TM_DYHYZZZ" : "TM_YZZZ";
}

std::string TransferTabsScreen::QueryPage() const {
    const bool multiBank =
        m_nDYHFlag != 0 && m_services.registry != nullptr && m_services.registry->isDYHzzcx;
    return multiBank ? "jyhtml/works/dyhyw/dyhzzcx.html" : "jyhtml/works/yzyw/zzcx.html";
}

void TransferTabsScreen::viewDidLoad() {
    shell::ZavScrollBaseViewController::viewDidLoad();
    view()->setBackgroundColor(shell::TableColour(
        m_services.locator != nullptr ? m_services.locator->GetColorInfo().get() : nullptr,
        core::ColourProperty::table_BackColor, ui::Color::White()));
    SetTradeTitleView(*this, m_services.locator, title(),
                      ActiveAccountLine(m_services.registry, m_nHostType));
}

std::shared_ptr<shell::ZavScrollBaseCell> TransferTabsScreen::scrollBaseVC(
    shell::ZavScrollBaseViewController&, size_t index) {
    auto cell = std::make_shared<shell::ZavScrollBaseCell>();
    if (index == 0 || index == 1) {
        const platform::Dictionary extra{{"direct", index == 0 ? "1" : "2"}};
        cell->cellVC = m_services.Factory(std::string(), TransferCode(), m_nHostType, &extra);
    } else if (index == 2) {
        cell->cellVC =
            MakeTradeWebPage(m_services, QueryPage(), std::string(), m_nHostType, nullptr, false);
    }
    return cell;
}

void TransferTabsScreen::OnZavScrollBaseVCTabChange(shell::ZavScrollBaseViewController&,
                                                    size_t index) {
    EndTradeEditing();
    if (index != 2) return;
    if (auto* page = dynamic_cast<TradeWebPageScreen*>(GetSelectedVC().get())) page->flush();
}

}  // namespace trade
