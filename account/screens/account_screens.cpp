#include "account_screens.h"

#include "account_center.h"
#include "bind_option_screen.h"
#include "change_passwords_screen.h"
#include "find_passwords_screen.h"
#include "message_login_screen.h"
#include "message_sign_in_screen.h"
#include "more_bind_screen.h"
#include "phone_verify_screen.h"
#include "quick_register_screen.h"
#include "user_info_screen.h"

namespace account {
namespace {
bool Flag(const shell::ScreenRequest& r, const char* name) { return r.params[name].BoolValue(); }
}  // namespace

void RegisterAccountScreens(shell::ScreenRegistry& screens, const AccountEnv& env) {
    AccountEnv e = env;
    e.screens = &screens;
    screens.Register(ZavMessageLoginViewController::kClassName, [e](const shell::ScreenRequest& r) {
        auto screen = std::make_shared<ZavMessageLoginViewController>(e);
        screen->bGoToAccountCenter = Flag(r, "bGoToAccountCenter");
        screen->bGoToMessageCenter = Flag(r, "bGoToMessageCenter");
        screen->bGoToAccountManger = Flag(r, "bGoToAccountManger");
        screen->bWeibo = Flag(r, "bWeibo");
        screen->bQQ = Flag(r, "bQQ");
        screen->bWx = Flag(r, "bWx");
        return screen;
    });
    screens.Register(ZavMessageSignInViewController::kClassName,
                     [e](const shell::ScreenRequest& r) {
                         auto screen = std::make_shared<ZavMessageSignInViewController>(e);
                         screen->bWeibo = Flag(r, "bWeibo");
                         screen->bQQ = Flag(r, "bQQ");
                         screen->bWx = Flag(r, "bWx");
                         return screen;
                     });
    screens.Register(ZavBindOptionViewController::kClassName, [e](const shell::ScreenRequest& r) {
        auto screen = std::make_shared<ZavBindOptionViewController>(e);
        screen->isWeiBo = Flag(r, "isWeiBo");
        screen->isQQ = Flag(r, "isQQ");
        screen->isWx = Flag(r, "isWx");
        return screen;
    });
    screens.Register(ZavBaseSignInViewController::kClassName, [e](const shell::ScreenRequest& r) {
        auto screen = std::make_shared<ZavBaseSignInViewController>(e);
        screen->bRegisterFromTrade = Flag(r, "bRegisterFromTrade");
        return screen;
    });
    screens.Register(ZavQuickRegisterViewController::kClassName,
                     [e](const shell::ScreenRequest& r) {
                         auto screen = std::make_shared<ZavQuickRegisterViewController>(e);
                         screen->bFromTrade = Flag(r, "bFromTrade");
                         return screen;
                     });
    screens.Register(ZavChangePasswordsViewController::kClassName,
                     [e](const shell::ScreenRequest&) {
                         return std::make_shared<ZavChangePasswordsViewController>(e);
                     });
    screens.Register(ZavFindPasswordsViewController::kClassName, [e](const shell::ScreenRequest&) {
        return std::make_shared<ZavFindPasswordsViewController>(e);
    });
    screens.Register(ZavMoreBindViewController::kClassName, [e](const shell::ScreenRequest&) {
        return std::make_shared<ZavMoreBindViewController>(e);
    });
    screens.Register(ZavUserInfoViewController::kClassName, [e](const shell::ScreenRequest&) {
        return std::make_shared<ZavUserInfoViewController>(e);
    });
    screens.Register(ZavAccountCenterViewController::kClassName,
                     [e](const shell::ScreenRequest& r) {
                         const ui::Rect frame(0, 0, r.params["width"].DoubleValue(),
                                              r.params["height"].DoubleValue());
                         return std::make_shared<ZavAccountCenterViewController>(e, frame);
                     });
}

}  // namespace account
