#include "hookcalls.h"

CHookCall::CHookCall(CHookCallRegistry* pRegistry)
    : m_pRegistry(pRegistry),
      m_thread(std::this_thread::get_id()),
      m_pHook(nullptr),
      m_pPrev(nullptr),
      m_pNext(nullptr) {
    std::lock_guard<std::mutex> lock(m_pRegistry->m_lock);
    m_pNext = m_pRegistry->m_pFirst;
    if (m_pNext != nullptr) m_pNext->m_pPrev = this;
    m_pRegistry->m_pFirst = this;
}

CHookCall::~CHookCall() {
    {
        std::lock_guard<std::mutex> lock(m_pRegistry->m_lock);
        if (m_pPrev != nullptr)
            m_pPrev->m_pNext = m_pNext;
        else
            m_pRegistry->m_pFirst = m_pNext;
        if (m_pNext != nullptr) m_pNext->m_pPrev = m_pPrev;
        if (m_pHook == nullptr) return;
        m_pHook = nullptr;
    }
    m_pRegistry->m_changed.notify_all();
}

void CHookCall::Enter(const void* pHook) {
    std::lock_guard<std::mutex> lock(m_pRegistry->m_lock);
    m_pHook = pHook;
}

void CHookCall::Leave() {
    {
        std::lock_guard<std::mutex> lock(m_pRegistry->m_lock);
        m_pHook = nullptr;
    }
    m_pRegistry->m_changed.notify_all();
}

bool CHookCallRegistry::IsCalledElsewhere(const void* pHook, std::thread::id self) const {
    for (const CHookCall* p = m_pFirst; p != nullptr; p = p->m_pNext) {
        if (p->m_pHook == pHook && p->m_thread != self) return true;
    }
    return false;
}

void CHookCallRegistry::WaitForCallsOf(const void* pHook) {
    if (pHook == nullptr) return;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_lock);
    if (!IsCalledElsewhere(pHook, self)) return;
    ++m_nWaiting;
    m_changed.wait(lock, [&] { return !IsCalledElsewhere(pHook, self); });
    --m_nWaiting;
}

int CHookCallRegistry::RemovalsWaiting() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nWaiting;
}
