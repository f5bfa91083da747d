#include "ui/popup_mask.h"

namespace ui {

PopupMask::PopupMask(int tag) : m_tag(tag) {}

PopupMask::~PopupMask() {
    if (m_view) m_view->removeFromSuperview();
}

void PopupMask::Show(View& anyViewOfTree) {
    if (!m_view) {
        m_view = MakeView<View>();
        m_view->setBackgroundColor(Color::Black());
        m_view->setTag(m_tag);
        m_view->setUserInteractionEnabled(false);
        m_view->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    }
    View* root = anyViewOfTree.rootView();
    m_view->setFrame(root->bounds());
    if (m_view->superview() == root)
        root->bringSubviewToFront(m_view.get());
    else
        root->addSubview(m_view);
    m_view->setAlpha(kOpacity);
}

void PopupMask::Hide() {
    if (!m_view || !m_view->superview()) return;
    View* mask = m_view.get();
    View::animate(kFadeSeconds, [mask] { mask->setAlpha(0); });
}

}  // namespace ui
