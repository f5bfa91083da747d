// What the account screens reach of the client: the service locator (the
// session bridge, the user record, the colour table, the controller
// settings), the application delegate's login answers, the root screen's
// drawer and router, the broker settings and the social login. The client
// program sets the hooks; a hook left unset does nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ix_common.h"
#include "screen_registry.h"
#include "session_call_param.h"
#include "ui_layout_model.h"
#include "zav_service_locator.h"

namespace account {

enum class SocialKind { kNone, kWeibo, kQQ, kWeChat };

// The platform user of the last social authorisations.
struct SocialIds {
    std::string wbCurrentUserID, wbNickname;
    std::string qqCurrentUserID, qqNickname;
    std::string wxopenid, wxNickname;
};

struct AccountEnv {
    shell::ZavServiceLocator* locator = nullptr;
    shell::ScreenRegistry* screens = nullptr;
    // The UI layout model (the drawer's rows).
    std::function<shell::FrameConfigInfo*()> layout;
    // The application delegate's answer operations of the screens' logins
    // (OnLoginFromClick, OnLoginFromRegister) as call-back records with the
    // parameter.
    std::function<SessionCallParamRef(platform::Value param)> loginFromClick;
    std::function<SessionCallParamRef(platform::Value param)> loginFromRegister;
    // The root screen: slides the drawer in or out; opens a screen by its
    // class-name key (closing the drawer); whether it is the welcome screen.
    std::function<void(bool open)> showLeftViewController;
    std::function<void(const std::string& key)> pushViewControllerWithString;
    std::function<bool()> rootIsWelcome;
    // The application delegate: the anonymous device login, the head
    // photo's download, the flag of a completed login in this run.
    std::function<void()> anonymousCheckUser;
    std::function<void()> downloadHeadPhoto;
    std::function<void(bool)> setNeedDoAfterLoginSuccess;
    // The client version "%d.%02d".
    std::function<std::string()> versionText;
    // A key of the broker settings' section "Frame" (nothing when missing).
    std::function<std::optional<std::string>(const std::string& key, IXTextEncoding encoding)>
        brokerSetting;
    // The social login: flags the next authorisation as a login and starts
    // the platform's authorisation; the ids kept from the last ones. False
    // when no platform kit can start one (the screen says so).
    std::function<bool(SocialKind)> startSocialLogin;
    // The social binding: the next authorisation is a binding (the login
    // flag cleared) and the platform's authorisation starts; the flag alone.
    // False as for the login.
    std::function<bool(SocialKind)> startSocialBinding;
    std::function<void(bool)> setNeedLoginFromOpenPlatform;
    std::function<SocialIds()> socialIds;
    // The trade gate that opened a phone verification: the phone is
    // verified, or the user left.
    std::function<void()> signInOK;
    std::function<void()> signInQuit;
    // The application icon's badge.
    std::function<void(int64_t)> setIconBadge;
    // The folder size of home/tmp (the local cache), and its removal.
    std::function<double()> cacheSize;
    std::function<void()> deleteCache;
    // Shows a web page in an alert over the window: its title, the page's
    // path, the cancel and OK buttons' titles (no OK button when empty);
    // either button closes it.
    std::function<void(const std::string& title, const std::string& page,
                       const std::string& cancelTitle, const std::string& okTitle)>
        showWebAlert;
};

}  // namespace account
