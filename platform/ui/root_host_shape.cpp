// The screen's size and orientation: a desktop window resized, and the
// landscape shape a screen laid out on its side asks for.
#include <algorithm>

#include "ui/root_host.h"

namespace ui {

void RootHost::SetScreen(Size screenSize, double scale) {
    if (screenSize == m_screenSize && scale == m_scale) return;
    m_screenSize = screenSize;
    m_scale = scale;
    if (m_root) {
        m_root->setFrame(Rect({0, 0}, m_screenSize));
        m_root->setNeedsLayout();
    }
    // Every view draws again at the new size and scale (lines snap to
    // the new pixels).
    InvalidateAll();
    if (onScreenChanged) onScreenChanged(*this);
}

Size RootHost::portraitScreenSize() const {
    return m_landscape ? Size{m_screenSize.height, m_screenSize.width} : m_screenSize;
}

Size UprightScreenSize(const View* view) {
    const RootHost* host = view ? view->host() : nullptr;
    if (host == nullptr) host = RootHost::KeyHost();
    return host ? host->portraitScreenSize() : kScreen47Inch;
}

bool RootHost::RequestLandscape(const void* owner) {
    if (!m_takesLandscape) return false;
    if (std::find(m_landscapeOwners.begin(), m_landscapeOwners.end(), owner) ==
        m_landscapeOwners.end())
        m_landscapeOwners.push_back(owner);
    if (!m_landscape) TurnScreen(true);
    return true;
}

void RootHost::GiveBackLandscape(const void* owner) {
    auto it = std::find(m_landscapeOwners.begin(), m_landscapeOwners.end(), owner);
    if (it == m_landscapeOwners.end()) return;
    m_landscapeOwners.erase(it);
    if (m_landscapeOwners.empty() && m_landscape) TurnScreen(false);
}

void RootHost::TurnScreen(bool landscape) {
    const Size upright = portraitScreenSize();
    SetOrientation(landscape, landscape ? Size{upright.height, upright.width} : upright, m_scale);
}

void RootHost::SetOrientation(bool landscape, Size screenSize, double scale) {
    const bool turned = landscape != m_landscape;
    m_landscape = landscape;
    const bool same = screenSize == m_screenSize && scale == m_scale;
    SetScreen(screenSize, scale);
    // A turn that kept the size (a square screen) is still news.
    if (turned && same && onScreenChanged) onScreenChanged(*this);
}

}  // namespace ui
