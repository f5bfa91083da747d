#include "guide_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "device/main_screen.h"
#include "files/folders.h"
#include "runloop/run_loop.h"
#include "ui/draw_context.h"
#include "ui/key_commands.h"

namespace shell {

void ZavPageControl::drawRect(const ui::Rect&) {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx || numberOfPages <= 0) return;
    const ui::Rect b = bounds();
    const double width = numberOfPages * kDotSize + (numberOfPages - 1) * kDotSpacing;
    double x = b.MidX() - width / 2;
    const double y = b.MidY() - kDotSize / 2;
    for (int i = 0; i < numberOfPages; ++i) {
        ctx->SetFillColor(i == currentPage ? currentPageIndicatorTintColor
                                           : pageIndicatorTintColor);
        ctx->FillEllipseInRect(ui::Rect(x, y, kDotSize, kDotSize));
        x += kDotSize + kDotSpacing;
    }
}

ZavGuideViewController::ZavGuideViewController(ControllerCustomSetting& settings, ui::Size pageSize)
    : m_settings(settings), m_pageSize(pageSize) {}

void ZavGuideViewController::loadView() {
    ui::ViewController::loadView();
    if (m_pageSize.width > 0 && m_pageSize.height > 0)
        view()->setFrame(ui::Rect({0, 0}, m_pageSize));
}

std::string ZavGuideViewController::PictureName(double w, double h, int i) {
    const platform::MainScreen screen = platform::GetMainScreen();
    const int scale = screen.IsPhoneClass() && screen.LongSide() == 736 ? 3 : 2;
    char name[64];
    std::snprintf(name, sizeof name, "%d_%d_%i", scale * int(w), scale * int(h), i);
    return name;
}

void ZavGuideViewController::viewDidLoad() {
    ui::View* root = view();
    const int n = int(std::max<int64_t>(0, std::min<int64_t>(m_settings.guideViewCount, 1000)));

    m_pager = ui::MakeView<ui::ScrollView>();
    m_pager->setPagingEnabled(true);
    m_pager->setShowsHorizontalScrollIndicator(false);
    m_pager->setShowsVerticalScrollIndicator(false);
    m_pager->setBounces(false);
    m_pager->setDelegate(this);
    for (int i = 1; i <= n; ++i) {
        auto picture = ui::MakeView<ui::ImageView>();
        m_pager->addSubview(picture);
        m_pictures.push_back(std::move(picture));
    }

    m_button = ui::MakeView<ui::Button>();
    m_button->setBackgroundImage(ui::Image::Named("guideviewbtn"), ui::kControlStateNormal);
    m_button->setBackgroundImage(ui::Image::Named("guideviewbtn_p"), ui::kControlStateHighlighted);
    m_button->addTarget([this](ui::Button&) { buttonPressed(); }, ui::kControlEventTouchUpInside);
    m_pager->addSubview(m_button);
    root->addSubview(m_pager);

    m_pageControl = ui::MakeView<ZavPageControl>();
    m_pageControl->numberOfPages = n;
    m_pageControl->currentPageIndicatorTintColor = ui::Color::Clear();
    m_pageControl->pageIndicatorTintColor = ui::Color::Clear();
    m_pageControl->setBackgroundColor(ui::Color::Clear());
    root->addSubview(m_pageControl);
    PlacePages();
}

void ZavGuideViewController::viewDidLayoutSubviews() {
    // A desktop window resized under the guide: the pages follow it.
    if (m_pager && view()->bounds().size != m_placedFor) PlacePages();
}

void ZavGuideViewController::PlacePages() {
    const double w = view()->bounds().width(), h = view()->bounds().height();
    const int n = int(m_pictures.size());
    const int page =
        m_placedFor.width > 0
            ? std::clamp(int(std::lround(m_pager->contentOffset().x / m_placedFor.width)), 0,
                         std::max(n - 1, 0))
            : 0;
    m_placedFor = {w, h};
    m_pager->setFrame(ui::Rect(0, 0, w, h));
    m_pager->setContentSize({n * w, h});
    m_pager->setContentOffset({page * w, 0});

    const std::string folder = platform::Folders::Resources();
    // A desktop window's height is the user's while the bundle has pictures
    // for the phone screens only: without a picture of the page's own size,
    // the picture of the phone screen the window stands for fills the page.
    const double classLongSide = platform::GetMainScreen().classLongSide;
    const bool standsForPhone = classLongSide > w && classLongSide != h;
    for (int i = 1; i <= n; ++i) {
        ui::ImageView& picture = *m_pictures[size_t(i - 1)];
        picture.setFrame(ui::Rect((i - 1) * w, 0, w, h));
        ui::ImagePtr image = ui::Image::FromFile(folder + "/" + PictureName(w, h, i) + ".png");
        const bool fills = !image && standsForPhone;
        if (fills)
            image = ui::Image::FromFile(folder + "/" + PictureName(w, classLongSide, i) + ".png");
        picture.setContentMode(fills ? ui::ContentMode::kScaleAspectFill
                                     : ui::ContentMode::kScaleToFill);
        picture.setClipsToBounds(fills);
        picture.setImage(std::move(image));
    }

    const ui::ImagePtr normal = m_button->backgroundImageForState(ui::kControlStateNormal);
    const ui::Size size = normal ? normal->size() : ui::Size{};
    m_button->setFrame(ui::Rect((n - 1) * w + (w - size.width) * 0.5,
                                h - size.height - kButtonBottom, size.width, size.height));
    m_pageControl->setFrame(ui::Rect((w - 100) * 0.5, h - 40, 100, 40));
}

void ZavGuideViewController::scrollViewDidScroll(ui::ScrollView& pager) {
    const double width = pager.frame().width();
    if (!m_pageControl || !(width > 0)) return;
    m_pageControl->currentPage = int(pager.contentOffset().x / width);
    m_pageControl->setNeedsDisplay();
}

bool ZavGuideViewController::keyCommand(const ui::KeyEvent& key) {
    if (key.modifiers != ui::kModifierNone || !m_pager) return false;
    const double width = m_pager->bounds().width();
    const int pages = int(m_pictures.size());
    if (!(width > 0) || pages == 0) return false;
    const int page = std::clamp(int(std::lround(m_pager->contentOffset().x / width)), 0, pages - 1);
    int to = page;
    switch (key.code) {
        case ui::KeyCode::kReturn:
            if (page == pages - 1) return ui::PressButton(m_button.get());
            to = page + 1;
            break;
        case ui::KeyCode::kRight:
            to = std::min(page + 1, pages - 1);
            break;
        case ui::KeyCode::kLeft:
            to = std::max(page - 1, 0);
            break;
        default:
            return false;
    }
    if (to != page) m_pager->setContentOffset({to * width, 0}, true);
    return true;
}

void ZavGuideViewController::buttonPressed() {
    m_settings.guideViewCount = 0;
    m_settings.flush();
    if (delegate) delegate->CloseGuideViewController();
}

std::shared_ptr<GuidePagesOver> GuidePagesOver::Show(ui::ViewController& screen,
                                                     ControllerCustomSetting& settings,
                                                     std::function<void()> onClosed) {
    auto over = std::make_shared<GuidePagesOver>();
    over->m_onClosed = std::move(onClosed);
    ui::View* host = screen.view();
    over->m_guide = std::make_shared<ZavGuideViewController>(settings, host->bounds().size);
    over->m_guide->delegate = over.get();
    // Over the whole screen, also when a desktop window is resized.
    over->m_guide->view()->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                               ui::kAutoresizingFlexibleHeight);
    host->addSubview(over->m_guide->viewPtr());
    return over;
}

void GuidePagesOver::CloseGuideViewController() {
    if (!m_guide) return;
    std::shared_ptr<ZavGuideViewController> guide = std::move(m_guide);
    guide->delegate = nullptr;
    guide->view()->removeFromSuperview();
    // The close button's touch is still running inside the guide's views.
    platform::RunLoop::Main().Post([guide] {});
    std::function<void()> onClosed = std::move(m_onClosed);
    if (onClosed) onClosed();
}

}  // namespace shell
