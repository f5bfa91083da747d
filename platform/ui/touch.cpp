#include "ui/touch.h"

#include <cmath>

#include "ui/view.h"

namespace ui {

Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(m_rootLocation, nullptr) : m_rootLocation;
}

bool Touch::movedPastSlop() const {
    return std::hypot(m_rootLocation.x - m_startRootLocation.x,
                      m_rootLocation.y - m_startRootLocation.y) > kTouchSlop;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(m_previousRootLocation, nullptr)
                : m_previousRootLocation;
}

TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    for (Touch* t : m_all)
        if (t->view() == view) out.push_back(t);
    return out;
}

}  // namespace ui
