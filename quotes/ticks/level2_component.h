// The outside level-2 quote component: an object a deployment may put in
// the service locator's registry under "ZavL2HqProtocol". Nothing in the
// client registers one. Each operation is its own small interface, so a
// caller asks whether the object answers it before calling; without the
// object (or the operation) callers go on without it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "object/object.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace quotes {

inline constexpr char kLevel2ComponentKey[] = "ZavL2HqProtocol";

// What receives the component's answer about a security: a dictionary of
// at least 8 entries holding the name under "ZQMC". The result says
// whether the answer was taken.
class Level2NameReceiver {
public:
    virtual ~Level2NameReceiver() = default;
    virtual bool OnHQMmpRecive(const platform::Dictionary& answer,
                               const platform::Value& option) = 0;
};

// Asks for a security's quote (and so its name); the answer comes later,
// on the main thread, to the receiver, which must still be alive then.
class Level2FetchHqInfo : public virtual platform::Object {
public:
    virtual void FetchHqInfo(int32_t setcode, const std::string& code, int32_t levels,
                             std::weak_ptr<Level2NameReceiver> dest,
                             const platform::Value& param) = 0;
};

// The page lock index of the screens shown over the component's pages.
class Level2LockIndex : public virtual platform::Object {
public:
    virtual int64_t GetLockIndex() = 0;
};

// The registered component when it answers the operation; null otherwise.
template <class Operation>
std::shared_ptr<Operation> Level2Component(core::ZAVCoreSDKDelegate& locator);

// The lock index of the registered component, 0 without one.
int64_t Level2LockIndexOf(core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
