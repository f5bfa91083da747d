#include "msg_notify.h"

#include "runloop/run_loop.h"

CMsgNotify::CMsgNotify(std::shared_ptr<platform::Object> pBridge, platform::Operation1 notify,
                       int nSessionType)
    : m_pBridge(std::move(pBridge)), m_notify(std::move(notify)), m_nSessionType(nSessionType) {}

void CMsgNotify::Notify() {
    std::shared_ptr<platform::Object> pBridge = m_pBridge;
    platform::Operation1 notify = m_notify;
    const int nType = m_nSessionType;
    platform::RunLoop::Main().Post(
        [pBridge, notify, nType]() { notify.Perform(pBridge.get(), platform::Value(nType)); });
}

LONG CMsgNotify::AddRef() { return ++m_nRef; }

LONG CMsgNotify::Release() {
    const LONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}
