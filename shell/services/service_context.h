// What the shell's account and check services reach of the client: the
// core object with its session bridge and user record, the shell settings,
// the version texts; and the screens they show results on, as hooks the
// application delegate sets (the services themselves draw nothing).
// Everything runs on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client_ui_settings.h"
#include "session_mgr_protocol.h"
#include "value.h"
#include "zav_core.h"

namespace shell {

struct ServiceContext {
    // The core object (null before launch).
    std::function<core::ZavCore*()> core;
    std::function<ControllerCustomSetting*()> settings;
    // "%d.%02d" of the client version, and the device name of the session
    // configuration.
    std::function<std::string()> versionText;
    std::function<std::string()> buildName;
    // The host of the configured server: an upgrade address on it may be
    // plain http (the loopback server in tests); any other must be https.
    std::function<std::string()> serverHost;
    // Whether guide pages are still to be shown.
    std::function<int64_t()> guideViewCount;
    // The network type text ("4G/3G/2G", "WIFI", "未知").
    std::function<std::string()> reachabilityStatus;
    // The sessions of the active normal and credit trade accounts (-1 for
    // none; unset: none).
    std::function<int64_t()> normalTradeSession;
    std::function<int64_t()> creditTradeSession;

    SessionMgrProtocol* bridge() const;
    core::ZavUserInfo* user() const;
    ControllerCustomSetting* setting() const { return settings ? settings() : nullptr; }
};

struct ServiceUi {
    // A status-bar notice of 2.0 s (the text as it is to be shown).
    std::function<void(const std::string&)> statusNotice;
    // An alert; onButton gets the index of the button pressed.
    std::function<void(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons, std::function<void(int)> onButton)>
        alert;
    std::function<void(const std::string& url)> openURL;
    // Covers the client for good with a label and a detail text.
    std::function<void(const std::string& label, const std::string& detail)> blockingOverlay;
    // The notice pop-up over a dimmed cover: its title and text; the
    // services hand it the close and the "not today" answers.
    std::function<void(const std::string& title, const std::string& content,
                       std::function<void()> onQuit, std::function<void(bool)> onNotNotify)>
        presentNotice;
    std::function<void()> dismissNotice;
    // Opens a push message; opens the account drawer; whether the root
    // screen is the welcome screen that can do either.
    std::function<void(const platform::Value&)> pushMessage;
    std::function<void()> openDrawer;
    std::function<bool()> rootIsWelcome;
    // Picture bytes of any format written again as PNG; nothing when they
    // are no picture (unset: only PNG bytes are taken).
    std::function<std::optional<std::string>(const std::string& bytes)> imageToPng;
};

// A text as it is shown (through the character table).
std::string ShownText(std::string_view text);

// The machine info text of the user check and every one-account login:
// "2;;;;;;<vendor id>;<system version as %f>;;;;<vendor id>;;<version>;".
std::string MachineInfo(const std::string& versionText);
// The device's vendor identifier: a random UUID text made once and kept in
// the preferences folder.
std::string VendorIdentifier();
// The identifier kept in the file; a new one, kept there, when the file has
// none (a file that holds something else is replaced, with a log line).
std::string KeptVendorIdentifier(const std::string& path);

}  // namespace shell
