#include "trade_function_screen.h"

#include "frame_theme.h"

namespace trade {

ZavTradeFunctionScreen::ZavTradeFunctionScreen(std::string className,
                                               core::ZAVCoreSDKDelegate* locator,
                                               TradeAccountRegistry& registry)
    : m_class(std::move(className)), m_locator(locator), m_registry(registry) {}

void ZavTradeFunctionScreen::setGnname(const std::string& name) {
    setTitle(name);
    m_order.push_back("setGnname");
    if (m_titleLabel) m_titleLabel->setText(shell::DisplayText(name));
}

void ZavTradeFunctionScreen::setHostType(uint64_t hostType) {
    m_hostType = hostType;
    m_account = m_registry.GetActiveClientInfo(int32_t(hostType));
    m_order.push_back("setHostType");
    if (m_accountLabel) m_accountLabel->setText(AccountText());
}

void ZavTradeFunctionScreen::setPDict(const std::optional<platform::Dictionary>& dict) {
    m_pDict = dict;
    m_order.push_back("setPDict");
}

void ZavTradeFunctionScreen::setMMType(int32_t type) {
    m_mmType = type;
    m_order.push_back("setMMType");
}

void ZavTradeFunctionScreen::setYzType(int32_t type) {
    m_yzType = type;
    m_order.push_back("setYzType");
}

std::string ZavTradeFunctionScreen::AccountText() const {
    if (!m_account) return shell::DisplayText("交易账号未登录");
    return shell::DisplayText("账号：") + m_account->inputsave.account;
}

void ZavTradeFunctionScreen::viewDidLoad() {
    ui::View* root = view();
    const double width = root->bounds().size.width;
    root->setBackgroundColor(shell::SchemeColor("TradeBar", "BackColor"));
    auto make = [&](double y, double height, const std::string& text, const ui::Font& font,
                    ui::Color colour) {
        auto label = std::make_shared<ui::Label>();
        label->setFrame(ui::Rect(16, y, width - 32, height));
        label->setText(text);
        label->setFont(font);
        label->setTextColor(colour);
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setNumberOfLines(0);
        root->addSubview(label);
        return label;
    };
    const ui::Color text = shell::SchemeColor("TradeBar", "CodeColor");
    const ui::Color note = shell::SchemeColor("TradeBar", "SubTxtColor");
    m_titleLabel = make(40, 30, shell::DisplayText(title()), ui::Font::BoldSystemFont(19), text);
    m_accountLabel = make(80, 24, AccountText(), ui::Font::SystemFont(15), note);
    m_noteLabel = make(130, 48, shell::DisplayText(kNotAvailable), ui::Font::SystemFont(16), text);
}

}  // namespace trade
