// The notification centre: notices posted by name with a value, delivered
// at once, on the posting thread, to every observer of that name.
//
// An observer is registered with an owner; RemoveObserver(owner) takes away
// all of the owner's registrations, and an Observation handle removes its
// own when it is destroyed, so an observer goes with its owner. Once a
// removal has returned, the observer is not called again from then on
// (a call already running on another thread finishes).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "value.h"

namespace platform {

struct Notification {
    std::string name;
    Value object;    // what the notice is about
    Value userInfo;  // further details
};

class NotificationCenter;

// Removes its registration when destroyed, unless detached (then only
// RemoveObserver by its owner ends it).
class [[nodiscard]] Observation {
public:
    Observation() = default;
    Observation(Observation&& other) noexcept;
    Observation& operator=(Observation&& other) noexcept;
    ~Observation();
    void Reset();
    void Detach() { m_pCenter = nullptr; }

private:
    friend class NotificationCenter;
    Observation(NotificationCenter* pCenter, uint64_t nId) : m_pCenter(pCenter), m_nId(nId) {}
    NotificationCenter* m_pCenter = nullptr;
    uint64_t m_nId = 0;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using Owner = const void*;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& Default();

    // Observes notices of the name (an empty name: every notice).
    Observation AddObserver(Owner owner, std::string name, Handler handler);
    void RemoveObserver(Owner owner);
    void RemoveObserver(Owner owner, std::string_view name);

    // Calls every matching observer, in the order they were added.
    void Post(std::string name, Value object = Value(), Value userInfo = Value());

private:
    friend class Observation;
    struct Entry {
        uint64_t nId;
        Owner owner;
        std::string name;
        std::shared_ptr<Handler> pHandler;
        std::shared_ptr<std::atomic<bool>> pRemoved;
    };
    void RemoveId(uint64_t nId);

    std::mutex m_lock;
    std::vector<Entry> m_entries;
    uint64_t m_nNextId = 0;
};

}  // namespace platform
