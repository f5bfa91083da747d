#include "client_tour_trade_steps.h"

#include <cstdlib>

#include "client_tour_desk_steps.h"
#include "position_list_view.h"
#include "ui/text_field.h"

namespace client::tour {
namespace {

// "account:password" of a login.
std::string LoginText(Login login) {
    const char* given = std::getenv(login.variable);
    return given && *given ? given : login.byDefault;
}
std::string AccountOf(Login login) {
    const std::string text = LoginText(login);
    return text.substr(0, text.find(':'));
}

// The demo login whose account shows (a gate's login keeps the last
// account, the unlock names the main one), else the one given.
Login LoginShown(Walker& w, Login given) {
    for (Login login : {kTradeLogin, kSecondTradeLogin})
        if (w.hand().FindVisibleText(AccountOf(login)) != nullptr) return login;
    return given;
}

// The quantity held of a security ("股份余额") in the positions list of the
// order tab shown; empty while the list does not hold it.
std::string ShownHolding(Walker& w, const std::string& code) {
    for (ui::View* v : w.OfClass("StockDisplayListView"))
        if (auto* list = dynamic_cast<trade::StockDisplayListView*>(v))
            for (const platform::Dictionary& row : list->rows())
                if (row["140"].StringValue() == code) return row["200"].StringValue();
    return {};
}

}  // namespace

Step TypeLogin(Login login, bool password) {
    return Do(password ? "type the password" : "type the account", [login, password](Walker& w) {
        const std::string text = LoginText(login);
        const size_t colon = text.find(':');
        if (!password)
            w.hand().TypeText(text.substr(0, colon));
        else if (colon != std::string::npos)
            w.hand().TypeText(text.substr(colon + 1));
        return true;
    });
}

Step TypeAccountInto(const std::string& placeholder, Login login) {
    return Do("the account in " + placeholder, [placeholder, login](Walker& w) {
        ui::TextField* field = nullptr;
        for (ui::View* v : w.OfClass("TextField"))
            if (auto* f = dynamic_cast<ui::TextField*>(v); f && f->placeholder() == placeholder)
                field = f;
        if (field == nullptr) return w.Fail("no field " + placeholder);
        if (!w.hand().Tap(*field)) return w.Fail("the field " + placeholder + " cannot be tapped");
        const std::string account = AccountOf(login);
        if (field->text() == account) return true;
        for (size_t i = field->text().size(); i > 0; --i)
            w.hand().PressKey(ui::KeyCode::kBackspace);
        return TypeLogin(login, false).run(w);
    });
}

std::vector<Step> GateLogin(Login login) {
    const std::string account = AccountOf(login);
    return {ExpectText("交易登录"),
            Do("the account " + account,
               [login, account](Walker& w) {
                   if (w.hand().FindVisibleText(account) != nullptr) return true;
                   ui::View* field = w.OfClassWithText("CustomInputField", "请输入交易账号");
                   if (!field) {
                       // Another account kept: erased from its end.
                       field =
                           w.OfClassWithText("CustomInputField", AccountOf(LoginShown(w, login)));
                       if (!field || !w.hand().Tap(*field)) return w.Fail("no account field");
                       for (int i = 0; i < 20; ++i) w.hand().PressKey(ui::KeyCode::kBackspace);
                   } else if (!w.hand().Tap(*field)) {
                       return w.Fail("the account field cannot be tapped");
                   }
                   return TypeLogin(login, false).run(w);
               }),
            TapClass("CustomInputField", "请输入交易密码"),
            TypeLogin(login, true),
            Key(ui::KeyCode::kReturn, "Return"),
            Gone("交易登录")};
}

std::vector<Step> Unlock() {
    return {ExpectText("请输入交易密码"), TapText("请输入交易密码"),
            Do("the main account's password",
               [](Walker& w) { return TypeLogin(LoginShown(w, kTradeLogin), true).run(w); }),
            Key(ui::KeyCode::kReturn, "Return"), Gone("解锁")};
}

std::vector<Step> Told(const std::string& text) {
    return {ExpectText(text), TapText("ok"), Gone(text)};
}

Step TradeHostNamed() {
    return Do("the trade host in the network state", [](Walker& w) {
        return w.WaitFor("the trade host's rows", [&] {
            for (const char* label : {"交易服务器名称", "交易服务器地址"}) {
                ui::View* row = w.OfClassWithText("TableViewCell", label);
                if (!row || Holds(*row, "未连接交易主站")) return false;
            }
            return true;
        });
    });
}

Step HoldingBefore(HeldBefore held) {
    return Do("the sell tab's holding of " + held.code, [held](Walker& w) {
        return w.WaitFor("the holding of " + held.code, [&] {
            *held.quantity = ShownHolding(w, held.code);
            return !held.quantity->empty();
        });
    });
}

Step SellTabOffersTheFill(HeldBefore held) {
    return Do("the sell tab offers the filled " + held.code, [held](Walker& w) {
        std::string filled;
        if (!w.WaitFor("the buy tab's holding after the fill", [&] {
                filled = ShownHolding(w, held.code);
                return !filled.empty() && filled != *held.quantity;
            }))
            return false;
        return TapClass("MenuViewBtn", "卖出").run(w) &&
               w.WaitFor("the sell tab's holding of " + filled,
                         [&] { return ShownHolding(w, held.code) == filled; });
    });
}

}  // namespace client::tour
