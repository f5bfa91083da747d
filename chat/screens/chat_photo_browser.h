// The chat's photo browser: the conversation's pictures, newest first, one
// page each, paged sideways on black, opened at a chosen picture. A single
// tap closes it. It asks its data source for the pictures, which answers
// only for the style the browser was opened in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"

namespace chat {

class ChatPhotoBrowser;

class ChatPhotoBrowserSource {
public:
    virtual ~ChatPhotoBrowserSource() = default;
    virtual int64_t numberOfPhotosInPhotoBrowser(ChatPhotoBrowser&) = 0;
    virtual std::shared_ptr<const ui::Image> photoAtIndex(ChatPhotoBrowser&, int64_t index) = 0;
    // A single tap: the browser's cancel call-back.
    virtual void photoBrowserDidCancel(ChatPhotoBrowser&) = 0;
};

class ChatPhotoBrowser : public ui::ViewController {
public:
    ChatPhotoBrowser(ChatPhotoBrowserSource* source, int64_t style, int64_t startIndex);

    int64_t style() const { return m_style; }
    int64_t currentIndex() const;
    int64_t pageCount() const { return int64_t(m_pages.size()); }
    // The tap that closes the browser.
    void singleTap();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    ChatPhotoBrowserSource* m_source;
    int64_t m_style;
    int64_t m_start;
    std::shared_ptr<ui::ScrollView> m_scroll;
    std::vector<std::shared_ptr<ui::ImageView>> m_pages;
};

}  // namespace chat
