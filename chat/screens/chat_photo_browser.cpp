#include "chat_photo_browser.h"

#include <algorithm>

#include "chat_style.h"
#include "ui/button.h"

namespace chat {

ChatPhotoBrowser::ChatPhotoBrowser(ChatPhotoBrowserSource* source, int64_t style,
                                   int64_t startIndex)
    : m_source(source), m_style(style), m_start(startIndex) {}

void ChatPhotoBrowser::viewDidLoad() {
    ui::View* root = view();
    root->setBackgroundColor(style::PhotoBrowserBackdrop());
    m_scroll = ui::MakeView<ui::ScrollView>(root->bounds());
    m_scroll->setPagingEnabled(true);
    m_scroll->setBackgroundColor(ui::Color::Clear());
    root->addSubview(m_scroll);
    const int64_t count = m_source ? m_source->numberOfPhotosInPhotoBrowser(*this) : 0;
    for (int64_t i = 0; i < count; ++i) {
        auto page = std::make_shared<ui::ImageView>();
        page->setImage(m_source->photoAtIndex(*this, i));
        page->setContentMode(ui::ContentMode::kScaleAspectFit);
        // The whole page takes the single tap that closes the browser; a
        // drag still pages, as the scroll view takes it from the button.
        auto tap = std::make_shared<ui::Button>();
        tap->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
        tap->addTarget([this](ui::Button&) { singleTap(); }, ui::kControlEventTouchUpInside);
        page->setUserInteractionEnabled(true);
        page->addSubview(tap);
        m_scroll->addSubview(page);
        m_pages.push_back(page);
    }
    viewDidLayoutSubviews();
}

void ChatPhotoBrowser::viewDidLayoutSubviews() {
    if (!m_scroll) return;
    const int64_t shown = currentIndex();
    const ui::Rect bounds = view()->bounds();
    m_scroll->setFrame(bounds);
    const double w = bounds.width(), h = bounds.height();
    for (size_t i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->setFrame(ui::Rect{{w * double(i), 0}, {w, h}});
        m_pages[i]->subviews().front()->setFrame(ui::Rect{{0, 0}, {w, h}});
    }
    m_scroll->setContentSize(ui::Size{w * double(m_pages.size()), h});
    m_scroll->setContentOffset(ui::Point{w * double(shown), 0});
}

int64_t ChatPhotoBrowser::currentIndex() const {
    if (m_pages.empty()) return 0;
    if (!m_scroll || m_scroll->bounds().width() <= 0 || m_scroll->contentSize().width <= 0)
        return std::clamp<int64_t>(m_start, 0, int64_t(m_pages.size()) - 1);
    const int64_t page = int64_t(m_scroll->contentOffset().x / m_scroll->bounds().width() + 0.5);
    return std::clamp<int64_t>(page, 0, int64_t(m_pages.size()) - 1);
}

void ChatPhotoBrowser::singleTap() {
    if (m_source) m_source->photoBrowserDidCancel(*this);
}

}  // namespace chat
