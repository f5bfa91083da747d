// The bank-securities transfer screen: three tabs, bank to securities and
// securities to bank (the order-entry factory's transfer screens, one per
// direction) and the transfer query (a trade page of the local web
// application). The multi-bank flag selects the multi-bank transfer
// screens and, when the trade settings also say so, the multi-bank query.
#pragma once

#include <string>

#include "scrolling_menu_page.h"
#include "trade_screen_services.h"

namespace trade {

class TransferTabsScreen : public shell::ZavScrollBaseViewController,
                           public shell::ZavScrollBaseVCDataSource,
                           public shell::ZavScrollBaseVCDelegate {
public:
    TransferTabsScreen(TradeScreenServices services, uint32_t hostType, uint32_t dyhFlag);

    void viewDidLoad() override;

    uint32_t hostType() const { return m_nHostType; }
    uint32_t dyhFlag() const { return m_nDYHFlag; }
    // The factory code of the two transfer tabs and the query tab's page.
    std::string TransferCode() const;
    std::string QueryPage() const;

    std::shared_ptr<shell::ZavScrollBaseCell> scrollBaseVC(shell::ZavScrollBaseViewController&,
                                                           size_t index) override;
    // Ends editing; the query tab reloads every time it is selected.
    void OnZavScrollBaseVCTabChange(shell::ZavScrollBaseViewController&, size_t index) override;

private:
    TradeScreenServices m_services;
    uint32_t m_nHostType;
    uint32_t m_nDYHFlag;
};

}  // namespace trade
