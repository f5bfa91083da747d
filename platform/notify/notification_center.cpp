#include "notification_center.h"

#include <algorithm>
#include <atomic>

namespace platform {

Observation::Observation(Observation&& other) noexcept
    : m_pCenter(other.m_pCenter), m_nId(other.m_nId) {
    other.m_pCenter = nullptr;
}

Observation& Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        Reset();
        m_pCenter = other.m_pCenter;
        m_nId = other.m_nId;
        other.m_pCenter = nullptr;
    }
    return *this;
}

Observation::~Observation() { Reset(); }

void Observation::Reset() {
    if (m_pCenter != nullptr) m_pCenter->RemoveId(m_nId);
    m_pCenter = nullptr;
}

NotificationCenter& NotificationCenter::Default() {
    static NotificationCenter* s_pCenter = new NotificationCenter();
    return *s_pCenter;
}

Observation NotificationCenter::AddObserver(Owner owner, std::string name, Handler handler) {
    std::lock_guard<std::mutex> guard(m_lock);
    const uint64_t nId = ++m_nNextId;
    m_entries.push_back(Entry{nId, owner, std::move(name),
                              std::make_shared<Handler>(std::move(handler)),
                              std::make_shared<std::atomic<bool>>(false)});
    return Observation(this, nId);
}

void NotificationCenter::RemoveId(uint64_t nId) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.nId == nId; });
    if (it == m_entries.end()) return;
    *it->pRemoved = true;
    m_entries.erase(it);
}

void NotificationCenter::RemoveObserver(Owner owner) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_entries, [&](const Entry& e) {
        if (e.owner != owner) return false;
        *e.pRemoved = true;
        return true;
    });
}

void NotificationCenter::RemoveObserver(Owner owner, std::string_view name) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_entries, [&](const Entry& e) {
        if (e.owner != owner || e.name != name) return false;
        *e.pRemoved = true;
        return true;
    });
}

void NotificationCenter::Post(std::string name, Value object, Value userInfo) {
    const Notification notification{std::move(name), std::move(object), std::move(userInfo)};
    std::vector<Entry> matching;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const Entry& e : m_entries)
            if (e.name.empty() || e.name == notification.name) matching.push_back(e);
    }
    // Called outside the lock, so an observer may post, add or remove; one
    // removed meanwhile (by an earlier observer, say) is skipped.
    for (const Entry& e : matching)
        if (!*e.pRemoved) (*e.pHandler)(notification);
}

}  // namespace platform
