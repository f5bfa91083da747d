// The base of the trade screens that stand on a tab of the trade area (the
// trade menu, the trade home): it holds the service locator and its session
// bridge, dims its own view under pop-ups, and passes the trade gate before
// a trade function opens. The gate itself (phone binding, the idle lock,
// the login of an account of the host type, in that order) is the page
// frame's hand-over, so that the login and unlock pop-ups it shows are the
// frame's and are dismissed by the frame when they are done with.
#pragma once

#include <cstdint>
#include <memory>

#include "frame_page.h"
#include "ui/view_controller.h"
#include "value/value.h"

class SessionMgrProtocol;

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class TradeHandOver;
class ZavVCProtocol;
}  // namespace shell

namespace trade {

// A skin or language change reaches it from the page frame that holds it.
class TradeBaseController : public ui::ViewController, public shell::SchemeAware {
public:
    // Neither is held; both must outlive the screen. Without a gate no trade
    // function can be checked, so none opens.
    TradeBaseController(core::ZAVCoreSDKDelegate* locator, shell::TradeHandOver* gate);

    core::ZAVCoreSDKDelegate* sdkDelegate() const { return m_locator; }
    SessionMgrProtocol* sessionMgr() const { return m_sessionMgr; }
    shell::TradeHandOver* gate() const { return m_gate; }

    // False when the trade function of the host type may open; true when
    // the gate took over (a screen is shown, or the way is closed).
    bool GotoTradeLogin(uint32_t hostType);

    // The dimming view (tag 20000), made on first use and kept.
    void showMaskView();
    void hideMaskView();

    // Outcomes of the screens the gate shows: each hides the dimming view
    // and has the gate dismiss its pop-up; the function asked for is not
    // resumed, the user asks again.
    virtual void OnLoginOK(uint32_t hostType);
    virtual void OnLoginQuit();
    virtual void OnLockOK();
    virtual void OnLockQuit();
    virtual void OnSignInOK();
    virtual void OnSignInQuit() {}

    virtual void killtextfocus() {}
    virtual void cleanscreen() {}
    void changeLanguage() override {}
    void changeScheme() override {}
    virtual void flush() {}
    virtual bool callfunc(const platform::Value& /*argument*/) { return false; }

    // A page router an owner may give the screen; not held.
    shell::ZavVCProtocol* vcdelegate() const { return m_vcdelegate; }
    void setVcdelegate(shell::ZavVCProtocol* router) { m_vcdelegate = router; }

    static constexpr int kMaskTag = 20000;

private:
    core::ZAVCoreSDKDelegate* m_locator;
    SessionMgrProtocol* m_sessionMgr;
    shell::TradeHandOver* m_gate;
    shell::ZavVCProtocol* m_vcdelegate = nullptr;
};

}  // namespace trade
