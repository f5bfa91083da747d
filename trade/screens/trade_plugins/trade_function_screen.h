// The margin and fund screens a trade menu opens by code (password change,
// repayments, bank balance and transfers, fund allocation and collection).
// They share one base: it takes the settings the menu hands over, shows the
// screen's title and the account it serves and says that the function is not
// available yet. It sends no request.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "trade_account_registry.h"
#include "ui/label.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class ZavTradeFunctionScreen : public ui::ViewController {
public:
    // The note the screens show in place of their function.
    static constexpr char kNotAvailable[] = "该功能暂未开放";

    ZavTradeFunctionScreen(std::string className, core::ZAVCoreSDKDelegate* locator,
                           TradeAccountRegistry& registry);

    // The class name the screen is known by (the table of screens' key).
    const std::string& screenClass() const { return m_class; }

    // The screen's title.
    void setGnname(const std::string& name);
    // Stores the host type and takes the logged-in account of that host type.
    void setHostType(uint64_t hostType);
    // The menu's parameters, kept unchanged; none when the menu gave none.
    void setPDict(const std::optional<platform::Dictionary>& dict);
    // 0 the trade password, 1 the fund password.
    void setMMType(int32_t type);
    // 0 single bank, 1 multi-bank.
    void setYzType(int32_t type);

    uint64_t hostType() const { return m_hostType; }
    const std::optional<platform::Dictionary>& pDict() const { return m_pDict; }
    std::optional<int32_t> mmType() const { return m_mmType; }
    std::optional<int32_t> yzType() const { return m_yzType; }
    const ClientInfoRef& account() const { return m_account; }
    core::ZAVCoreSDKDelegate* locator() const { return m_locator; }
    // The settings in the order they came ("setHostType", "setPDict", ...).
    const std::vector<std::string>& settingsOrder() const { return m_order; }
    // The account line as shown ("账号：..." or the not-logged-in note).
    std::string AccountText() const;

    ui::Label* titleLabel() const { return m_titleLabel.get(); }
    ui::Label* accountLabel() const { return m_accountLabel.get(); }
    ui::Label* noteLabel() const { return m_noteLabel.get(); }

    void viewDidLoad() override;

private:
    std::string m_class;
    core::ZAVCoreSDKDelegate* m_locator;
    TradeAccountRegistry& m_registry;
    uint64_t m_hostType = 0;
    ClientInfoRef m_account;
    std::optional<platform::Dictionary> m_pDict;
    std::optional<int32_t> m_mmType;
    std::optional<int32_t> m_yzType;
    std::vector<std::string> m_order;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_accountLabel;
    std::shared_ptr<ui::Label> m_noteLabel;
};

// The screen classes by name.
#define TRADE_FUNCTION_SCREEN(Name)                                             \
    class Name : public ZavTradeFunctionScreen {                                \
    public:                                                                     \
        static constexpr char kClassName[] = #Name;                             \
        Name(core::ZAVCoreSDKDelegate* locator, TradeAccountRegistry& registry) \
            : ZavTradeFunctionScreen(kClassName, locator, registry) {}          \
    }

TRADE_FUNCTION_SCREEN(ZavXGMMJYViewController_V2);       // change one password
TRADE_FUNCTION_SCREEN(ZavXGMMJYandZJViewController_V2);  // change both passwords
TRADE_FUNCTION_SCREEN(ZavXQHQViewController_V2);         // return securities
TRADE_FUNCTION_SCREEN(ZavXJHKViewController_V2);         // cash repayment
TRADE_FUNCTION_SCREEN(ZavMQHKViewController_V2);         // sell to repay
TRADE_FUNCTION_SCREEN(ZavMQHQViewController_V2);         // buy to return
TRADE_FUNCTION_SCREEN(ZavYHYEViewController_V2);         // bank balance
TRADE_FUNCTION_SCREEN(ZavYZZZViewController_V2);         // bank-securities transfer
TRADE_FUNCTION_SCREEN(ZavZJDBViewController_V2);         // fund allocation
TRADE_FUNCTION_SCREEN(ZavZJGJViewController_V2);         // fund collection

#undef TRADE_FUNCTION_SCREEN

}  // namespace trade
