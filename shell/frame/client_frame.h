// The client's screens once the configuration is loaded: the table of
// screens by class-name key, the main frame as the root screen of the host
// and the class-name router over it. The program (and the tests that drive
// the start-up) point the application delegate's frame hooks here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "class_name_router.h"
#include "frame_service_host.h"
#include "client_ui_settings.h"
#include "main_frame.h"
#include "screen_registry.h"
#include "ui/root_host.h"
#include "ui_layout_model.h"
#include "zav_service_locator.h"

namespace shell {

class ClientFrame {
public:
    struct Services {
        ZavServiceLocator* locator = nullptr;
        FrameConfigInfo* layout = nullptr;
        ControllerCustomSetting* settings = nullptr;
        // The broker identifier of the trade layer's client record.
        std::function<int64_t()> brokerID;
        // The trade core for the page frames' trade hand-over (an empty
        // stand-in when none).
        const TradeCoreAccess* tradeCore = nullptr;
        // Told the trade items' titles and host types of the layout, for
        // the trade login's host-type segments.
        std::function<void(std::vector<std::pair<std::string, int>>)> setTradeSegments = nullptr;
        // The host type of the trade core's main logged-in account (0 when
        // none): the trade pages the frames' routers open act on it.
        std::function<int()> mainTradeHostType = nullptr;
        // Makes the logged-in account of a host type the trade core's main
        // account: the "Trade" frame switched to one of its trade kinds.
        std::function<void(int hostType)> activateTradeAccount = nullptr;
        // Gives the trade core the frame page that holds the trade menus:
        // the call returns that page to its root screen (the trade core
        // does so when its main account changes) and answers whether it
        // closed any screen.
        std::function<void(std::function<bool()> popToRoot)> setTradeFrameDelegate = nullptr;
        // The network state rows of the settings' network page.
        std::function<platform::Value()> netState = nullptr;
    };

    ClientFrame();
    // Unhooks the frame from the locator and takes it off the host: the
    // frame goes before the application delegate does.
    ~ClientFrame();
    ClientFrame(const ClientFrame&) = delete;
    ClientFrame& operator=(const ClientFrame&) = delete;

    // The subsystems register their screens here, before or after the
    // frame stands.
    ScreenRegistry& screens() { return m_screens; }
    const ScreenRegistry& screens() const { return m_screens; }

    // Builds the main frame once and makes it the host's root screen in
    // place of the launch screen; later calls do nothing.
    void Show(ui::RootHost& host, const Services& services);

    MainFrame* frame() const { return m_frame.get(); }
    // The page frames' sync and trade hand-over (null before Show).
    FrameServiceHost* frameServices() const { return m_services.get(); }
    ClassNameRouter* router() const { return m_router.get(); }
    // Closes the account drawer (nothing before the frame stands).
    void CloseDrawer();

    // The start-up notice as a pop-up coming down from the top, over the
    // frame (over the host's root screen before the frame stands). It
    // reports its close buttons and its check row; the caller decides what
    // they mean and dismisses it. A second notice while one shows is
    // dropped.
    void PresentNotice(const std::string& title, const std::string& content,
                       std::function<void()> onQuit, std::function<void(bool)> onNotNotify);
    void DismissNotice();
    // The notice while it shows.
    ui::ViewController* notice() const { return m_noticeShown ? m_notice.get() : nullptr; }

private:
    // The frame pages and the pages they hold that the shell builds.
    void RegisterPages(const Services& services);
    // The tab pages' makers of the list, find and web columns, through this
    // frame's table; reset when the frame goes.
    void SetTabPageMakers(const Services& services);
    void ResetTabPageMakers();

    class NoticeReceiver;

    ScreenRegistry m_screens;
    ui::RootHost* m_host = nullptr;
    std::shared_ptr<MainFrame> m_frame;
    std::unique_ptr<ClassNameRouter> m_router;
    std::unique_ptr<FrameServiceHost> m_services;
    // The notice's reports go to the receiver, which the frame keeps for as
    // long as the pop-up can call it.
    std::unique_ptr<NoticeReceiver> m_noticeReceiver;
    std::shared_ptr<ui::ViewController> m_notice;
    bool m_noticeShown = false;
    bool m_ownsZxgMaker = false;
    bool m_ownsFindMaker = false;
    bool m_ownsNewsMaker = false;
};

}  // namespace shell
