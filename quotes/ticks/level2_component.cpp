#include "level2_component.h"

#include "zav_core_sdk_delegate.h"

namespace quotes {

template <class Operation>
std::shared_ptr<Operation> Level2Component(core::ZAVCoreSDKDelegate& locator) {
    const platform::Value object = locator.CenterobjectForKey(kLevel2ComponentKey);
    if (!object.IsObject()) return nullptr;
    return std::dynamic_pointer_cast<Operation>(object.ObjectRef());
}

template std::shared_ptr<Level2FetchHqInfo> Level2Component<Level2FetchHqInfo>(
    core::ZAVCoreSDKDelegate&);
template std::shared_ptr<Level2LockIndex> Level2Component<Level2LockIndex>(
    core::ZAVCoreSDKDelegate&);

int64_t Level2LockIndexOf(core::ZAVCoreSDKDelegate& locator) {
    auto component = Level2Component<Level2LockIndex>(locator);
    return component ? component->GetLockIndex() : 0;
}

}  // namespace quotes
