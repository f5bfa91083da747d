#include "page_web_maker.h"

#include "page_tabs.h"

namespace quotes {

namespace {

PageWebMaker& Installed() {
    static PageWebMaker maker;
    return maker;
}

}  // namespace

void SetPageWebMaker(PageWebMaker maker) { Installed() = std::move(maker); }

PageWebContent MakePageWebContent(const PageWebRequest& request) {
    const PageWebMaker& maker = Installed();
    return maker ? maker(request) : PageWebContent{};
}

void PageWebPart::setContent(PageWebContent content) {
    if (m_content.view) m_content.view->removeFromSuperview();
    m_content = std::move(content);
    if (!m_content.view) return;
    m_content.view->setFrame(bounds());
    addSubview(m_content.view);
    if (!m_address.empty() && m_content.load) m_content.load(m_address);
}

void PageWebPart::loadPage(const std::string& address) {
    m_address = address;
    if (m_content.load) m_content.load(address);
}

void PageWebPart::layoutSubviews() {
    ui::View::layoutSubviews();
    if (m_content.view) m_content.view->setFrame(bounds());
}

}  // namespace quotes
