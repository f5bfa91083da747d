#include "ui/touch.h"

#include "ui/view.h"

namespace ui {

Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(m_rootLocation, nullptr) : m_rootLocation;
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
