#include "screen_registry.h"

#include "log/system_log.h"

namespace shell {

void ScreenRegistry::Register(std::string key, Factory factory) {
    if (key.empty() || !factory) return;
    m_factories.insert_or_assign(std::move(key), std::move(factory));
}

void ScreenRegistry::Unregister(std::string_view key) {
    auto it = m_factories.find(key);
    if (it != m_factories.end()) m_factories.erase(it);
}

bool ScreenRegistry::IsRegistered(std::string_view key) const {
    return m_factories.find(key) != m_factories.end();
}

std::shared_ptr<ui::ViewController> ScreenRegistry::Make(const ScreenRequest& request) const {
    if (onRequest) onRequest(request);
    auto it = m_factories.find(request.key);
    if (it == m_factories.end()) {
        platform::SystemLog("screens: no screen registered for \"" + request.key +
                            "\", nothing opened");
        return nullptr;
    }
    auto screen = it->second(request);
    if (!screen) {
        platform::SystemLog("screens: the screen \"" + request.key + "\" could not be made");
        return screen;
    }
    std::erase_if(m_made, [](const auto& made) { return made.first.expired(); });
    ScreenRequest kept;
    kept.key = request.key;
    kept.params = request.params;
    m_made.emplace_back(screen, std::move(kept));
    return screen;
}

const ScreenRequest* ScreenRegistry::RequestOf(const ui::ViewController* screen) const {
    if (!screen) return nullptr;
    for (const auto& [page, request] : m_made)
        if (auto live = page.lock(); live.get() == screen) return &request;
    return nullptr;
}

}  // namespace shell
