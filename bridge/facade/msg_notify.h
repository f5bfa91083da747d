// The notifier a session wakes the main thread with: each Notify posts the
// bridge's notify operation for the session type to the main run loop,
// without waiting.
//
// It is reference counted (the facade holds one reference, a session one
// more from its Open and around each Notify), so a session quitting while
// the engine's completion thread notifies cannot free it under the call.
// The posted call holds the bridge object strongly until it has run.
#pragma once

#include <atomic>
#include <memory>

#include "object/object.h"
#include "zavmobile.h"

class CMsgNotify final : public zav::mobile::IMsgNotify {
public:
    // One reference, the creator's.
    CMsgNotify(std::shared_ptr<platform::Object> pBridge, platform::Operation1 notify,
               int nSessionType);

    void Notify() override;
    LONG AddRef() override;
    LONG Release() override;

    int SessionType() const { return m_nSessionType; }

private:
    ~CMsgNotify() override = default;

    std::atomic<LONG> m_nRef{1};
    const std::shared_ptr<platform::Object> m_pBridge;
    const platform::Operation1 m_notify;
    const int m_nSessionType;
};
