// The account screens end to end over the client program's session stack
// against the loopback server program on 127.0.0.1: a new mobile number
// registers with the SMS code the server "sends" (read from the server's
// code log), the user logs out from the drawer, logs in with the password,
// logs out again, logs in with an SMS code, and the drawer shows the user;
// then changes the password (which logs the device out) and logs in with
// the new one, and recovers the password by SMS code from the login
// screen's 忘记密码 and logs in with the recovered one; edits the nick
// name on the personal data screen (the drawer shows it) and chooses a
// system head photo; last, a new number registers by one key (the text
// message recorded, the carrier's report handed to the server). Real time,
// bounded waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "account_center.h"
#include "account_file.h"
#include "account_stack_rig.h"
#include "control_key.h"
#include "client_account_screens.h"
#include "client_frame.h"
#include "client_stack.h"
#include "clock/clock.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "change_passwords_screen.h"
#include "default_user_photos_screen.h"
#include "device/carrier_info.h"
#include "find_passwords_screen.h"
#include "head_photo.h"
#include "message_login_screen.h"
#include "message_sign_in_screen.h"
#include "pack_paths.h"
#include "quick_register_screen.h"
#include "real_stack_rig.h"
#include "runloop/run_loop.h"
#include "server_process.h"
#include "shell_services.h"
#include "social_frame.h"
#include "social_hooks.h"
#include "social_platform.h"
#include "ui/network_connection.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/message_compose_view.h"
#include "ui/navigation_controller.h"
#include "ui/root_host.h"
#include "user_info.h"
#include "user_info_screen.h"
#include "zav_app_delegate.h"

namespace {

bool RunUntil(const std::function<bool()>& done, int64_t millis = 30000) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + millis);
    return done();
}

// The screen on top of the selected tab, as its class.
template <class T>
T* Top(shell::ClientFrame& frame) {
    auto nav = frame.frame() ? frame.frame()->GetCurTabController() : nullptr;
    return nav ? dynamic_cast<T*>(nav->topViewController()) : nullptr;
}

// Lays a screen's form out so that its rows (and their fields) are built.
void Build(account::AccountScreen& screen) {
    screen.view()->setFrame(ui::Rect(0, 0, 375, 603));
    screen.view()->layoutIfNeeded();
    if (screen.tableView()) {
        screen.tableView()->setFrame(screen.view()->bounds());
        screen.tableView()->reloadData();
        screen.tableView()->layoutIfNeeded();
    }
}

// Turns the registration by SMS code on in the broker settings.
void SetVerify(const std::string& value) {
    const std::string path = core::CachesPath("home/syscfg/qscfg.ini");
    std::string text = platform::ReadWholeFile(path).value_or("");
    text = std::regex_replace(text, std::regex("VERIFY01=[^\r\n]*"), "VERIFY01=" + value);
    ASSERT_TRUE(platform::WriteFileAtomically(path, text, 0644));
}

TEST(AccountMilestone, RegisterLogInChangeRecoverAndEditPersonalDataAgainstTheServerProgram) {
    TempFolder temp;
    const std::string data = temp.Path() + "/srv";
    ASSERT_TRUE(platform::MakeFolders(data));
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", data}, true));
    ASSERT_TRUE(server.ReadPorts());
    std::string codeLog;
    // The last code the server "sent" to the phone for the purpose.
    auto CodeFor = [&](const std::string& phone, const std::string& purpose) {
        std::string code;
        RunUntil([&] {
            codeLog += server.ErrorsSoFar();
            std::smatch m;
            const std::regex line("one-account code " + phone + " " + purpose + " ([0-9]{6})");
            for (std::sregex_iterator it(codeLog.begin(), codeLog.end(), line), end; it != end;
                 ++it)
                code = (*it)[1];
            return !code.empty();
        });
        return code;
    };

    realstack::PrepareFolders(temp.Path());
    if (HasFatalFailure()) return;
    ui::RootHost host(ui::kScreen47Inch, 2);
    {
        // The social kits outlive the services.
        shell::NoSocialPlatform socialKits;
        ui::NetworkUrlConnection webConnection;
        accountrig::AccountStack rig(host, server.inet_port(), data);
        auto& frame = rig.frame;
        auto& delegate = rig.delegate;
        auto& services = rig.services;
        std::vector<std::string>& notices = rig.notices;
        // The root screen's end of a login goes to the page on top, as the
        // client program wires it.
        services->AttachSocial(socialKits, webConnection, shell::SocialConfig());
        shell::SocialHooks* social = services->social();
        ASSERT_NE(social, nullptr);
        social->frame.topPage = [&frame] { return shell::socialframe::TopPageOf(*frame); };
        social->frame.topPageFromTrade = [&frame] {
            return shell::socialframe::TopPageFromTrade(*frame);
        };
        social->frame.popSelectedTabToRoot = [&frame] {
            shell::socialframe::PopSelectedTabToRoot(*frame);
        };
        social->frame.tellTopPage = [&frame](const std::string& operation) {
            shell::socialframe::TellTopPage(*frame, operation);
        };
        social->frame.showTopNavigationBar = [&frame] {
            shell::socialframe::ShowTopNavigationBar(*frame);
        };
        services->openDrawer = [&frame] { frame->frame()->showLeftViewController(true); };
        ASSERT_TRUE(rig.Launch());

        core::ZavUserInfo& user = *delegate->zavcore()->zavuserinfo;
        // The frame stands and the device has logged in anonymously.
        ASSERT_TRUE(RunUntil([&] { return frame->frame() && !user.m_zavid.empty(); }))
            << "zavid " << user.m_zavid;
        SetVerify("DOWN");
        auto* drawer =
            dynamic_cast<account::ZavAccountCenterViewController*>(frame->frame()->drawer());
        ASSERT_NE(drawer, nullptr);
        frame->frame()->showLeftViewController(true);
        EXPECT_EQ(drawer->nameButton()->currentTitle(), "尚未登录");
        EXPECT_EQ(drawer->loginOutButton()->currentTitle(), "登录");

        // Registration: drawer → login → 注册 → the form.
        drawer->btnLoginOutClick();
        RunUntil([&] { return Top<account::ZavMessageLoginViewController>(*frame) != nullptr; });
        auto* login = Top<account::ZavMessageLoginViewController>(*frame);
        ASSERT_NE(login, nullptr);
        EXPECT_TRUE(login->bGoToAccountCenter);
        login->btnSignInClick();
        RunUntil([&] { return Top<account::ZavMessageSignInViewController>(*frame) != nullptr; });
        auto* signIn = Top<account::ZavMessageSignInViewController>(*frame);
        ASSERT_NE(signIn, nullptr);
        Build(*signIn);
        ASSERT_NE(signIn->phoneField(), nullptr);
        ASSERT_NE(signIn->passwordAgainField(), nullptr);
        const std::string phone =
            "139" + std::to_string(10000000 + clib::ClockWallMillis() % 89999999);
        signIn->phoneField()->setText(phone);
        signIn->passwordField()->setText("pass\"word");
        signIn->passwordAgainField()->setText("pass\"word");
        signIn->getCodeClick();
        const std::string registerCode = CodeFor(phone, "PUL.register_account.0");
        ASSERT_FALSE(registerCode.empty()) << codeLog;
        EXPECT_FALSE(signIn->codeButton()->isEnabled()) << "counting down";
        signIn->codeField()->setText(registerCode);
        signIn->btnSigninClick();
        ASSERT_TRUE(RunUntil([&] {
            return frame->frame()->isDrawerOpen() && delegate->ctrlSetting()->bindphone == phone;
        })) << (notices.empty() ? "" : notices.back());
        EXPECT_EQ(shell::ReadAccountFile().value_or(std::vector<std::string>{})[0], phone);

        // A plain registration logs nobody in: the password login follows.
        auto LogInFromDrawer = [&]() -> account::ZavMessageLoginViewController* {
            drawer->btnLoginOutClick();
            RunUntil(
                [&] { return Top<account::ZavMessageLoginViewController>(*frame) != nullptr; });
            auto* screen = Top<account::ZavMessageLoginViewController>(*frame);
            if (screen) Build(*screen);
            return screen;
        };
        login = LogInFromDrawer();
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->accountField()->text(), phone) << "the remembered account";
        login->passwordField()->setText("pass\"word");
        login->btnLoginClick();
        ASSERT_TRUE(RunUntil([&] { return delegate->locator()->getLoginType() == 2; }))
            << (notices.empty() ? "" : notices.back());
        EXPECT_EQ(user.m_uid, phone);
        EXPECT_EQ(user.m_zavid, "Z" + phone);
        ASSERT_TRUE(RunUntil([&] { return frame->frame()->isDrawerOpen(); }));
        EXPECT_EQ(drawer->nameButton()->currentTitle(), phone);
        EXPECT_EQ(drawer->loginOutButton()->currentTitle(), "退出");
        std::optional<std::vector<std::string>> remembered = shell::ReadAccountFile();
        ASSERT_TRUE(remembered && remembered->size() == 3);
        EXPECT_EQ((*remembered)[1], user.m_token);

        // Log out: the confirmation's left button ("确定", its cancel button)
        // or, at a desk, Return, then the server's answer.
        auto LogOut = [&](bool byReturn = false) {
            while (ui::AlertView* shown = ui::AlertView::Showing())
                shown->dismissWithClickedButtonIndex(0, false);
            drawer->btnLoginOutClick();
            RunUntil([] { return ui::AlertView::Showing() != nullptr; });
            ui::AlertView* alert = ui::AlertView::Showing();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->message(), "是否退出帐号？");
            ASSERT_NE(alert->buttonAtIndex(0), nullptr);
            EXPECT_EQ(alert->buttonAtIndex(0)->currentTitle(), "确定");
            if (byReturn) {
                ui::KeyEvent key;
                key.code = ui::KeyCode::kReturn;
                ASSERT_NE(ui::RootHost::KeyHost(), nullptr);
                EXPECT_TRUE(ui::RootHost::KeyHost()->KeyDown(key));
            } else {
                alert->buttonAtIndex(0)->sendActionsForControlEvents(
                    ui::kControlEventTouchUpInside);
            }
            ASSERT_TRUE(RunUntil([&] { return delegate->locator()->getLoginType() != 2; }));
            EXPECT_EQ(drawer->nameButton()->currentTitle(), "尚未登录");
            EXPECT_EQ(platform::ReadWholeFile(shell::AccountFilePath()).value_or(""), phone + ":");
            // The logout ends with the device's anonymous login again (the
            // session of a user not logged in): until its answer, that
            // session turns a user's request away ("正在登陆,请稍后"), so a
            // code asked for at once would not be sent.
            ASSERT_TRUE(RunUntil([&] { return !user.m_zavid.empty(); }));
        };
        LogOut();
        if (HasFatalFailure()) return;

        // The SMS-code login.
        frame->frame()->showLeftViewController(true);
        login = LogInFromDrawer();
        ASSERT_NE(login, nullptr);
        login->btnCodeSignInClick();
        Build(*login);
        ASSERT_NE(login->codeField(), nullptr);
        EXPECT_EQ(login->accountField()->text(), phone);
        login->getCodeClick();
        const std::string loginCode = CodeFor(phone, "PUL.login_by_yzm");
        ASSERT_FALSE(loginCode.empty()) << codeLog;
        login->codeField()->setText(loginCode);
        login->btnLoginClick();
        ASSERT_TRUE(RunUntil([&] {
            return delegate->locator()->getLoginType() == 2 && frame->frame()->isDrawerOpen();
        })) << (notices.empty() ? "" : notices.back());
        EXPECT_EQ(drawer->nameButton()->currentTitle(), phone);
        // The SMS-code login binds the phone to the device.
        EXPECT_EQ(delegate->ctrlSetting()->bindphone, phone);
        EXPECT_EQ(delegate->ctrlSetting()->ZAVID, "Z" + phone);

        // The password change: the device is logged out, account.txt keeps
        // the user id, and the new password logs in.
        auto DismissAll = [] {
            while (ui::AlertView* alert = ui::AlertView::Showing())
                alert->dismissWithClickedButtonIndex(0, false);
        };
        DismissAll();
        frame->router()->pushViewControllerWithString("ZavChangePasswordsViewController");
        RunUntil([&] { return Top<account::ZavChangePasswordsViewController>(*frame) != nullptr; });
        auto* change = Top<account::ZavChangePasswordsViewController>(*frame);
        ASSERT_NE(change, nullptr);
        Build(*change);
        change->oldField()->setText("pass\"word");
        change->newField()->setText("new\\pass");
        change->againField()->setText("new\\pass");
        change->btnOKClick();
        ASSERT_TRUE(RunUntil([&] {
            return delegate->locator()->getLoginType() != 2 &&
                   Top<account::ZavMessageLoginViewController>(*frame) != nullptr;
        })) << (notices.empty() ? "" : notices.back());
        EXPECT_EQ(platform::ReadWholeFile(shell::AccountFilePath()).value_or(""), phone + ":");
        DismissAll();
        login = Top<account::ZavMessageLoginViewController>(*frame);
        Build(*login);
        login->accountField()->setText(phone);
        login->passwordField()->setText("pass\"word");
        login->btnLoginClick();
        RunUntil([] { return ui::AlertView::Showing() != nullptr; }, 10000);
        EXPECT_NE(delegate->locator()->getLoginType(), 2) << "the old password is refused";
        DismissAll();
        login->passwordField()->setText("new\\pass");
        login->btnLoginClick();
        ASSERT_TRUE(RunUntil([&] { return delegate->locator()->getLoginType() == 2; }))
            << (notices.empty() ? "" : notices.back());
        EXPECT_EQ(user.m_uid, phone);

        // The recovery by SMS code: log out, 忘记密码, the code, the new
        // password, and the login screen it opens logs in with it.
        frame->frame()->showLeftViewController(true);
        LogOut(true);
        if (HasFatalFailure()) return;
        frame->frame()->showLeftViewController(true);
        login = LogInFromDrawer();
        ASSERT_NE(login, nullptr);
        login->btnFindPasswordsClick();
        RunUntil([&] { return Top<account::ZavFindPasswordsViewController>(*frame) != nullptr; });
        auto* find = Top<account::ZavFindPasswordsViewController>(*frame);
        ASSERT_NE(find, nullptr);
        Build(*find);
        find->phoneField()->setText(phone);
        find->getCodeClick();
        const std::string resetCode = CodeFor(phone, "PUL.reset_password");
        ASSERT_FALSE(resetCode.empty()) << codeLog;
        find->codeField()->setText(resetCode);
        find->newField()->setText("third");
        find->againField()->setText("third");
        find->btnOKClick();
        ASSERT_TRUE(RunUntil([&] {
            return Top<account::ZavMessageLoginViewController>(*frame) != nullptr &&
                   Top<account::ZavMessageLoginViewController>(*frame) != login;
        })) << (notices.empty() ? "" : notices.back());
        DismissAll();
        EXPECT_EQ(delegate->ctrlSetting()->bindphone, phone);
        login = Top<account::ZavMessageLoginViewController>(*frame);
        Build(*login);
        login->accountField()->setText(phone);
        login->passwordField()->setText("third");
        login->btnLoginClick();
        ASSERT_TRUE(RunUntil([&] { return delegate->locator()->getLoginType() == 2; }))
            << (notices.empty() ? "" : notices.back());

        // Personal data from the drawer's photo: the nick name edited is the
        // drawer's name, and a system head photo chosen is stored and cached.
        DismissAll();
        frame->frame()->showLeftViewController(true);
        drawer->btnIDClick();
        RunUntil([&] { return Top<account::ZavUserInfoViewController>(*frame) != nullptr; });
        auto* info = Top<account::ZavUserInfoViewController>(*frame);
        ASSERT_NE(info, nullptr);
        Build(*info);
        ASSERT_NE(info->nickField(), nullptr);
        info->nickField()->setText("新 昵称\"");
        info->textFieldDidEndEditing(*info->nickField());
        ASSERT_TRUE(RunUntil([&] { return user.m_data["nick_name"].StringValue() == "新 昵称\""; }))
            << (notices.empty() ? "" : notices.back());
        info->didSelectRowAtIndexPath(*info->tableView(), {0, 0});
        ASSERT_NE(info->photoSheet(), nullptr);
        info->photoSheet()->buttonAtIndex(2)->sendActionsForControlEvents(
            ui::kControlEventTouchUpInside);
        RunUntil([&] { return Top<account::ZavDefaultUserPhotosController>(*frame) != nullptr; });
        auto* chooser = Top<account::ZavDefaultUserPhotosController>(*frame);
        ASSERT_NE(chooser, nullptr);
        ASSERT_FALSE(chooser->cells().empty()) << "the pack's system head photos";
        chooser->cells()[0]->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
        ASSERT_TRUE(RunUntil([] {
            ui::AlertView* shown = ui::AlertView::Showing();
            return shown && shown->message() == "上传成功";
        })) << (notices.empty() ? "" : notices.back());
        EXPECT_EQ(Top<account::ZavUserInfoViewController>(*frame), info);
        const std::optional<std::string> photo = shell::HeadPhoto::PhotoPath(user.m_zavid);
        ASSERT_TRUE(photo);
        EXPECT_TRUE(std::filesystem::is_regular_file(*photo));
        frame->frame()->showLeftViewController(true);
        EXPECT_TRUE(RunUntil([&] { return drawer->nameButton()->currentTitle() == "新 昵称\""; }));

        // The one-key registration of a new number: logged out, the
        // drawer's login, 注册 and its 一键注册; the serial number goes by
        // the (recorded) text message to the carrier's service number; the
        // carrier's report of it reaches the server (through its control
        // service, as the gateway would), the poll sees the binding and the
        // new user is logged in with the binding's token, the number bound
        // to the device and the drawer open.
        DismissAll();
        frame->frame()->showLeftViewController(true);
        LogOut();
        if (HasFatalFailure()) return;
        platform::SetSubscriberCellularProvider(platform::CarrierInfo{"460", "00"});
        platform::MessageComposer::Main().Clear();
        frame->frame()->showLeftViewController(true);
        login = LogInFromDrawer();
        ASSERT_NE(login, nullptr);
        login->btnSignInClick();
        RunUntil([&] { return Top<account::ZavMessageSignInViewController>(*frame) != nullptr; });
        signIn = Top<account::ZavMessageSignInViewController>(*frame);
        ASSERT_NE(signIn, nullptr);
        signIn->btnQuickRegisterClick();
        RunUntil([&] { return Top<account::ZavQuickRegisterViewController>(*frame) != nullptr; });
        auto* quick = Top<account::ZavQuickRegisterViewController>(*frame);
        ASSERT_NE(quick, nullptr);
        quick->view()->layoutIfNeeded();
        quick->btnRegisterClick();
        ASSERT_TRUE(RunUntil([] {
            return dynamic_cast<ui::MessageComposeView*>(ui::AlertView::Showing()) != nullptr;
        })) << (notices.empty() ? "" : notices.back());
        ui::AlertView* composer = ui::AlertView::Showing();
        composer->dismissWithClickedButtonIndex(composer->firstOtherButtonIndex(), false);
        const platform::MessageIntent* sms = platform::MessageComposer::Main().last();
        ASSERT_NE(sms, nullptr);
        EXPECT_EQ(sms->recipients, std::vector<std::string>{"1069000100"});
        const std::string oneKeyPhone =
            "137" + std::to_string(10000000 + clib::ClockWallMillis() % 89999999);
        auto answered = std::make_shared<platform::Value>();
        ASSERT_NE(
            delegate->locator()->GetSessionMgr()->CallKwL(
                "control",
                testsupport::ControlBody(data,
                                         "sms=deliver&from=" + oneKeyPhone + "&text=" + sms->body),
                0,
                account::AnswerRecord([answered](const platform::Value& answer,
                                                 const platform::Value&) { *answered = answer; })),
            0);
        ASSERT_TRUE(RunUntil([&] { return !answered->IsNull(); }));
        EXPECT_EQ(account::ErrCode(*answered), 0) << account::ErrInfo(*answered);
        ASSERT_TRUE(RunUntil([&] {
            return delegate->locator()->getLoginType() == 2 && user.m_uid == oneKeyPhone &&
                   frame->frame()->isDrawerOpen();
        })) << (notices.empty() ? "" : notices.back())
            << " login type " << delegate->locator()->getLoginType() << " user " << user.m_uid
            << " drawer " << frame->frame()->isDrawerOpen();
        EXPECT_EQ(drawer->nameButton()->currentTitle(), oneKeyPhone);
        EXPECT_EQ(delegate->ctrlSetting()->bindphone, oneKeyPhone);
        EXPECT_EQ(delegate->ctrlSetting()->ZAVID, "Z" + oneKeyPhone);
        platform::SetSubscriberCellularProvider(std::nullopt);
        platform::MessageComposer::Main().Clear();

        DismissAll();
        rig.End();
    }
    platform::Folders::SetRoot("");
    ui::Image::ClearCache();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
