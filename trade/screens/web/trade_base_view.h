// The base of the views trade screens embed (menu units, trade pages): a
// view bound to the service locator and the session bridge, with the hooks
// the trade screens have (appearing, dropping the text focus, clearing,
// language and skin changes, refreshing, a generic call), each doing
// nothing here so that a view overrides only those it needs.
#pragma once

#include "ui/view.h"
#include "value/value.h"

class SessionMgrProtocol;

namespace core {
class ZAVCoreSDKDelegate;
}

namespace shell {
class ZavVCProtocol;
}

namespace trade {

class TradeBaseView : public ui::View {
public:
    // The locator is not held beyond the view's life and may be null (then
    // the view has no session bridge); the bridge is asked for once, here.
    TradeBaseView(const ui::Rect& frame, core::ZAVCoreSDKDelegate* locator);
    std::string className() const override { return "TradeBaseView"; }

    core::ZAVCoreSDKDelegate* sdkDelegate() const { return m_locator; }
    SessionMgrProtocol* sessionMgr() const { return m_sessionMgr; }

    virtual void viewDidAppear() {}
    virtual void viewDidDisappear() {}
    virtual void killtextfocus() {}
    virtual void cleanscreen() {}
    virtual void changeLanguage() {}
    virtual void changeScheme() {}
    virtual void flush() {}
    virtual bool callfunc(const platform::Value& /*argument*/) { return false; }

    // A page router an owner may give the view; not held.
    shell::ZavVCProtocol* viewdelegate() const { return m_viewdelegate; }
    void setViewdelegate(shell::ZavVCProtocol* router) { m_viewdelegate = router; }

private:
    core::ZAVCoreSDKDelegate* m_locator;
    SessionMgrProtocol* m_sessionMgr;
    shell::ZavVCProtocol* m_viewdelegate = nullptr;
};

}  // namespace trade
