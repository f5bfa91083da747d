#include "main_tab_bar.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "display/zav_util.h"
#include "frame_page.h"
#include "ui/draw_context.h"
#include "ui/text.h"
#include "zav_service_locator.h"

namespace shell {

namespace {

// Tab edges and separators fall on whole points: the floors are taken in
// single precision.
double FloorF(double v) { return double(std::floor(float(v))); }

ui::Color Grey(double g, double alpha = 1) { return ui::Color::FromWhite(g, alpha); }

}  // namespace

AKTabAnswers TabAnswersOf(ui::ViewController* page) {
    if (auto* nav = dynamic_cast<ui::NavigationController*>(page)) {
        page = nav->viewControllers().empty() ? nullptr : nav->viewControllers().front().get();
    }
    AKTabAnswers answers;
    if (auto* tabPage = dynamic_cast<AKTabPage*>(page)) {
        answers.imageName = tabPage->tabImageName();
        answers.title = tabPage->tabTitle();
        answers.imageTitle = tabPage->tabImageTitle();
    } else if (auto* source = dynamic_cast<TabItemSource*>(page)) {
        answers.imageName = source->tabImageName();
        answers.title = source->tabTitle();
        answers.imageTitle = source->tabImageTitle();
    }
    return answers;
}

ui::ImagePtr AKSkinImageNamed(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return nullptr;
    // Read once per file: the other skin's picture is another file.
    static std::map<std::string, ui::ImagePtr> s_skinImages;
    const std::string path = ZavServiceLocator::SkinImagePath("TabBar", name);
    auto it = s_skinImages.find(path);
    if (it == s_skinImages.end()) it = s_skinImages.emplace(path, ui::Image::FromFile(path)).first;
    if (it->second) return it->second;
    return ui::Image::Named(name);
}

std::vector<ui::Color> FirstTwoColours(const std::vector<ui::Color>& colours) {
    if (colours.size() < 2) return {};
    return {colours[0], colours[1]};
}

// ---- AKTab ----

AKTab::AKTab(const ui::Rect& frame) : ui::Button(frame) { setBackgroundColor(ui::Color::Clear()); }

ui::Font AKTab::TitleFont() { return ui::Font::Named("Helvetica", 11); }
ui::Font AKTab::ImageTitleFont() { return ui::Font::Named("Helvetica", 16); }

ui::ImagePtr AKTab::Load(const std::string& name) const {
    if (name.empty()) return nullptr;
    return imageNamed ? imageNamed(name) : ui::Image::Named(name);
}

ui::ImagePtr AKTab::Tinted(const ui::ImagePtr& image, ui::Color color) {
    for (const auto& [key, tinted] : m_tints)
        if (key.image == image.get() && key.color == color) return tinted;
    ui::ImagePtr tinted = ui::TintedImage(*image, color);
    // A tab shows two looks (selected or not); a few more cover a change
    // of skin or colour. The source is kept with its tint so that its
    // address stays its own.
    if (m_tints.size() >= kKeptTints) {
        m_tints.erase(m_tints.begin());
        m_tintSources.erase(m_tintSources.begin());
    }
    m_tintSources.push_back(image);
    m_tints.push_back({{image.get(), color}, tinted});
    return tinted;
}

AKTab::Layout AKTab::ComputeLayout() {
    const ui::Rect r = bounds();
    const double w = r.width(), h = r.height();
    if (minimumHeightToDisplayTitle == 0) minimumHeightToDisplayTitle = tabBarHeight - 1;
    Layout l;
    l.showsTitle = h + 1 >= minimumHeightToDisplayTitle && !titleIsHidden;
    l.container = ui::Rect(r.x() + 4, r.y() + 6, w - 8, h - 10);

    ui::ImagePtr icon = Load(tabImageWithName);
    const double iw = icon ? icon->size().width : 0;
    const double ih = icon ? icon->size().height : 0;

    l.titleHeight =
        ui::MeasureText(tabTitle, TitleFont(), w, ui::LineBreakMode::kTruncateMiddle).height;
    const double ts = l.showsTitle ? l.titleHeight + 2 : 0;
    const double ch = std::min(std::max(iw, ih) + ts, l.container.height());
    l.content = ui::Rect(FloorF(l.container.MidX() - l.container.width() / 2),
                         FloorF(l.container.MidY() - ch / 2), l.container.width(), ch);
    if (l.showsTitle)
        l.title = ui::Rect(l.content.x(), l.content.MaxY() - l.titleHeight, l.container.width(),
                           l.titleHeight);
    l.iconArea = ui::Rect(l.content.x(), l.content.y(), l.container.width(), ch - ts);

    double iconW = 0, iconH = 0;
    if (iw > 0 && ih > 0) {
        const double ratio = iw / ih;
        const double side = std::min({ih, l.iconArea.width(), l.iconArea.height()});
        if (iw < ih) {
            iconW = FloorF(ratio * side);
            iconH = side;
        } else {
            iconW = side;
            iconH = FloorF(side / ratio);
        }
    }
    const ui::Rect placed(FloorF(l.content.MidX() - iconW / 2),
                          FloorF(l.iconArea.MidY() - iconH / 2), iconW, iconH);
    l.flip = h - ts + 2;
    // The icon is drawn through a flip about the line f: the placed
    // rectangle shows mirrored about it, the picture itself upright.
    l.icon = ui::Rect(placed.x(), l.flip - placed.y() - placed.height(), iconW, iconH);
    return l;
}

void AKTab::drawRect(const ui::Rect&) {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx) return;
    Layout l = ComputeLayout();
    const double w = bounds().width(), h = bounds().height();
    const bool selected = isSelected();
    const ui::Color ink =
        selected ? selectedTextColor.value_or(Grey(0.961)) : textColor.value_or(Grey(0.7));
    const ui::Color textInk =
        selected ? selectedTextColor.value_or(Grey(0.961)) : textColor.value_or(Grey(0.461));

    if (selected && drawTabEffect) {
        std::vector<ui::GradientStop> stops = {{0.0, Grey(0.2, 0.4)}, {1.0, Grey(0.6, 1.0)}};
        if (auto colours = FirstTwoColours(tabSelectedColors); !colours.empty())
            stops = {{0.0, colours[1]}, {1.0, colours[0]}};
        ctx->SaveGState();
        ctx->ClipToRect(bounds());
        ctx->DrawLinearGradient(stops, {0, 2}, {0, h - 2});
        ctx->RestoreGState();
        ctx->SetFillColor(edgeColor.value_or(Grey(0.1, 0.8)));
        ctx->FillRect(ui::Rect(0, 0, w, 1));
    }

    ui::Rect title = l.title;
    if (!tabImgTitle.empty()) {
        ctx->SetTextColor(selected ? selectedTextColor.value_or(Grey(0.961))
                                   : textColor.value_or(Grey(0.461)));
        // The text stands in the icon's box; without an icon it takes the
        // room above the title, so that it still shows.
        const double textHeight =
            l.icon.IsEmpty() ? l.container.height() - (l.showsTitle ? l.titleHeight + 2 : 0) - 4
                             : l.icon.height();
        ctx->DrawTextInRect(
            tabImgTitle,
            ui::Rect(l.container.x(), l.container.y() + 4, l.container.width(), textHeight),
            ImageTitleFont(), ui::TextAlignment::kCenter, ui::LineBreakMode::kTruncateMiddle);
        title = title.Offset(0, -4);
    } else if (!l.icon.IsEmpty()) {
        ui::ImagePtr mask = Load(tabImageWithName);
        if (selected) {
            if (ui::ImagePtr sel = Load(tabImageWithName + "_sel")) mask = sel;
        }
        if (mask) {
            if (ui::ImagePtr tinted = Tinted(mask, ink)) ctx->DrawImage(*tinted, l.icon);
        }
    }
    if (l.showsTitle) {
        ctx->SetTextColor(textInk);
        ctx->DrawTextInRect(tabTitle, title, TitleFont(), ui::TextAlignment::kCenter,
                            ui::LineBreakMode::kTruncateMiddle);
    }
}

void AKTab::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::Button::touchesEnded(touches, event);
    animateContentWithDuration(0.15);
}

void AKTab::animateContentWithDuration(double) { setNeedsDisplay(); }

// ---- AKTabBar ----

AKTabBar::AKTabBar(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::Black());
    setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight |
                        ui::kAutoresizingFlexibleTopMargin);
}

void AKTabBar::setTabs(std::vector<std::shared_ptr<AKTab>> tabs) {
    if (tabs == m_tabs) {
        setNeedsLayout();
        return;
    }
    for (auto& tab : m_tabs) tab->removeFromSuperview();
    if (m_selected && std::none_of(tabs.begin(), tabs.end(),
                                   [this](const auto& t) { return t.get() == m_selected; }))
        m_selected = nullptr;
    m_tabs = std::move(tabs);
    for (auto& tab : m_tabs) {
        tab->setUserInteractionEnabled(true);
        AKTab* raw = tab.get();
        tab->addTarget([this, raw](ui::Button&) { tabSelected(*raw); },
                       ui::kControlEventTouchUpInside);
    }
    setNeedsLayout();
}

void AKTabBar::setSelectedTab(AKTab* tab) {
    if (tab == m_selected) return;
    if (m_selected) m_selected->setSelected(false);
    m_selected = tab;
    if (m_selected) m_selected->setSelected(true);
}

void AKTabBar::tabSelected(AKTab& tab) {
    auto it = std::find_if(m_tabs.begin(), m_tabs.end(),
                           [&tab](const auto& t) { return t.get() == &tab; });
    if (it == m_tabs.end() || !delegate) return;
    delegate->tabBarDidSelectTabAtIndex(*this, long(it - m_tabs.begin()));
}

void AKTabBar::layoutSubviews() {
    const size_t n = m_tabs.size();
    if (n == 0) return;
    const ui::Rect b = bounds();
    const double width = b.width();
    const double tw = FloorF((width + 1) / double(n) - 1);
    double remainder = width - double(n) * tw - double(n - 1);
    double x = b.x();
    for (size_t i = 0; i < n; ++i) {
        double w = tw;
        if (remainder > 0) {
            w = tw + 1;
            remainder -= 1;
        }
        const double tabX = i == 0 ? x : x + 1;
        m_tabs[i]->setFrame(ui::Rect(tabX, b.y(), w, b.height()));
        if (m_tabs[i]->superview() != this) addSubview(m_tabs[i]);
        m_tabs[i]->setNeedsDisplay();
        x = tabX + w;
    }
}

void AKTabBar::drawRect(const ui::Rect& dirty) {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx) return;
    const std::string name = backgroundImageName.empty() ? kNoisePattern : backgroundImageName;
    ui::ImagePtr pattern = imageNamed ? imageNamed(name) : ui::Image::Named(name);
    ctx->SaveGState();
    ctx->ClipToRect(dirty);
    if (pattern && pattern->size().width > 0 && pattern->size().height > 0) {
        // The pattern is tiled from the bar's origin.
        const ui::Size tile = pattern->size();
        const double x0 = std::floor(dirty.MinX() / tile.width) * tile.width;
        const double y0 = std::floor(dirty.MinY() / tile.height) * tile.height;
        for (double y = y0; y < dirty.MaxY(); y += tile.height)
            for (double x = x0; x < dirty.MaxX(); x += tile.width)
                ctx->DrawImage(*pattern, ui::Rect({x, y}, tile));
    }
    ctx->RestoreGState();
    if (!drawTabEffect) return;

    const double dw = dirty.width(), dh = dirty.height();
    std::vector<ui::GradientStop> stops = {{0.0, Grey(0.9, 1.0)}, {1.0, Grey(0.2, 0.8)}};
    if (auto colours = FirstTwoColours(tabColors); !colours.empty())
        stops = {{0.0, colours[0]}, {1.0, colours[1]}};
    ctx->SaveGState();
    ctx->ClipToRect(dirty);
    ctx->DrawLinearGradient(stops, {0, 0}, {0, dh});
    ctx->RestoreGState();
    const ui::Color edge = edgeColor.value_or(Grey(0.1, 0.8));
    ctx->SetFillColor(edge);
    ctx->FillRect(ui::Rect(0, 0, dw, 1));
    ctx->SetFillColor(Grey(0.9, 0.7));
    ctx->FillRect(ui::Rect(0, 1, dw, 1));
    ctx->SetFillColor(edge);
    for (const auto& tab : m_tabs) ctx->FillRect(ui::Rect(tab->frame().x() - 1, 0, 1, dh));
}

// ---- AKTabBarView ----

void AKTabBarView::setTabBar(std::shared_ptr<AKTabBar> bar) {
    if (bar == m_tabBar) return;
    if (m_tabBar) m_tabBar->removeFromSuperview();
    m_tabBar = std::move(bar);
    if (m_tabBar) {
        m_barHeight = m_tabBar->frame().height();
        addSubview(m_tabBar);
    }
}

void AKTabBarView::setContentView(ui::ViewPtr content) {
    if (content == m_content) return;
    if (m_content) m_content->removeFromSuperview();
    m_content = std::move(content);
    if (!m_content) return;
    m_content->setFrame(ui::Rect());
    addSubview(m_content);
    sendSubviewToBack(m_content.get());
    setNeedsLayout();
}

void AKTabBarView::layoutSubviews() {
    const ui::Rect b = bounds();
    double barHeight = 0;
    if (m_tabBar) {
        // Its own place, without the slide of a hide or show under way
        // (a layout in the middle of one would keep the slide for good).
        const ui::Rect own = m_tabBar->bounds();
        const double x = m_tabBar->center().x - own.width() / 2;
        barHeight = m_barHeight;
        m_tabBar->setFrame(ui::Rect(x, b.height() - barHeight, own.width(), barHeight));
    }
    if (m_content) {
        m_content->setFrame(
            ui::Rect(0, 0, b.width(), m_hidding ? b.height() : b.height() - barHeight));
        m_content->setNeedsLayout();
    }
}

// ---- AKTabBarController ----

AKTabBarController::AKTabBarController(unsigned height) : tabBarHeight(height) {}

AKTabBarController::~AKTabBarController() {
    *m_alive = false;
    for (auto& page : m_pages)
        if (auto* nav = dynamic_cast<ui::NavigationController*>(page.get()))
            nav->willShowViewController = nullptr;
    if (m_tabBar) m_tabBar->delegate = nullptr;
}

const std::vector<std::shared_ptr<AKTab>>& AKTabBarController::tabs() const {
    static const std::vector<std::shared_ptr<AKTab>> kNone;
    return m_tabBar ? m_tabBar->tabs() : kNone;
}

void AKTabBarController::loadView() {
    ui::ViewController::loadView();
    const ui::Rect frame = view()->frame();
    m_tabBarView = ui::MakeView<AKTabBarView>(frame);
    m_tabBarView->setBackgroundColor(ui::Color::White());
    setView(m_tabBarView);
    m_tabBar = ui::MakeView<AKTabBar>(
        ui::Rect(0, frame.height() - tabBarHeight, frame.width(), tabBarHeight));
    m_tabBar->delegate = this;
    m_tabBar->imageNamed = imageNamed;
    m_tabBarView->setTabBar(m_tabBar);
    if (m_selectedPage) {
        m_tabBarView->setContentView(m_selectedPage->viewPtr());
        setTitle(m_selectedPage->title());
    }
    loadTabs();
}

void AKTabBarController::setViewControllers(
    std::vector<std::shared_ptr<ui::ViewController>> pages) {
    ui::ViewController* old = m_selectedPage;
    const bool visible = isVisible() && isViewLoaded();
    if (old && visible) old->BeginAppearanceTransition(false, false);
    if (old && m_tabBarView && m_tabBarView->contentView() == old->view())
        m_tabBarView->setContentView(nullptr);
    if (old && visible) old->EndAppearanceTransition();
    for (auto& page : m_pages) RemoveChild(page.get());
    m_pages.clear();
    m_selectedPage = nullptr;
    for (auto& page : pages)
        if (page && std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end()) {
            AddChild(page);
            m_pages.push_back(page);
        }
    if (m_pages.empty()) return;
    if (m_tabBar) loadTabs();
    setSelectedViewController(m_pages.front().get());
}

long AKTabBarController::IndexOf(const ui::ViewController* page) const {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == page) return long(i);
    return -1;
}

void AKTabBarController::setSelectedViewController(ui::ViewController* page) {
    if (page == m_selectedPage) return;
    const long index = IndexOf(page);
    if (index < 0) return;
    if (!m_tabBar) {
        m_selectedPage = page;
        return;
    }
    ShowPage(page);
    const auto& tabs = m_tabBar->tabs();
    if (size_t(index) < tabs.size()) m_tabBar->setSelectedTab(tabs[size_t(index)].get());
}

void AKTabBarController::ShowPage(ui::ViewController* page) {
    ui::ViewController* from = m_selectedPage;
    const bool visible = isVisible();
    page->view();
    if (from && visible) from->BeginAppearanceTransition(false, false);
    if (visible) page->BeginAppearanceTransition(true, false);
    m_selectedPage = page;
    m_tabBarView->setContentView(page->viewPtr());
    m_tabBarView->layoutIfNeeded();
    if (from && visible) from->EndAppearanceTransition();
    if (visible) page->EndAppearanceTransition();
}

std::vector<ui::ViewController*> AKTabBarController::VisibleChildren() const {
    if (m_selectedPage) return {m_selectedPage};
    return {};
}

void AKTabBarController::selectByIndex(size_t index) {
    if (index < m_pages.size()) setSelectedViewController(m_pages[index].get());
}

void AKTabBarController::selectTabByIndex(size_t index) {
    if (index >= m_pages.size() || !m_tabBar) return;
    const auto& tabs = m_tabBar->tabs();
    if (index < tabs.size()) m_tabBar->setSelectedTab(tabs[index].get());
}

void AKTabBarController::loadTabs() {
    std::vector<std::shared_ptr<AKTab>> tabs;
    m_tabBar->backgroundImageName = backgroundImageName;
    m_tabBar->tabColors = FirstTwoColours(tabColors);
    m_tabBar->edgeColor = tabEdgeColor;
    m_tabBar->drawTabEffect = drawTabEffect;
    m_tabBar->imageNamed = imageNamed;
    std::weak_ptr<bool> alive = m_alive;
    for (auto& page : m_pages) {
        const AKTabAnswers answers = TabAnswersOf(page.get());
        auto tab = ui::MakeView<AKTab>();
        tab->imageNamed = imageNamed;
        tab->tabImageWithName = answers.imageName;
        tab->backgroundImageName = backgroundImageName;
        tab->drawTabEffect = drawTabEffect;
        tab->selectedBackgroundImageName = selectedBackgroundImageName;
        tab->tabIconColors = FirstTwoColours(iconColors);
        tab->tabIconColorsSelected = FirstTwoColours(selectedIconColors);
        tab->tabSelectedColors = FirstTwoColours(selectedTabColors);
        tab->edgeColor = tabEdgeColor;
        tab->glossyIsHidden = iconGlossyIsHidden;
        tab->strokeColor = tabStrokeColor;
        tab->textColor = textColor;
        tab->selectedTextColor = selectedTextColor;
        tab->tabTitle = answers.title;
        if (answers.imageTitle) tab->tabImgTitle = *answers.imageTitle;
        tab->tabBarHeight = double(tabBarHeight);
        if (minimumHeightToDisplayTitle != 0)
            tab->minimumHeightToDisplayTitle = minimumHeightToDisplayTitle;
        if (tabTitleIsHidden) tab->titleIsHidden = true;
        if (auto* nav = dynamic_cast<ui::NavigationController*>(page.get())) {
            // The stack the page shows now stands for the report of its
            // first screen, which came before the hook was set.
            RememberStack(*nav);
            nav->willShowViewController = [this, alive](ui::NavigationController& n,
                                                        ui::ViewController& shown, bool animated) {
                if (auto live = alive.lock(); live && *live)
                    navigationControllerWillShow(n, shown, animated);
            };
        }
        tabs.push_back(std::move(tab));
    }
    m_tabBar->setTabs(std::move(tabs));
    const long selected = IndexOf(m_selectedPage);
    const auto& built = m_tabBar->tabs();
    if (!built.empty()) m_tabBar->setSelectedTab(built[selected > 0 ? size_t(selected) : 0].get());
}

void AKTabBarController::setTabNeedsDisplay() {
    if (!m_tabBar) return;
    m_tabBar->backgroundImageName = backgroundImageName;
    m_tabBar->setNeedsDisplay();
    const auto& tabs = m_tabBar->tabs();
    for (size_t i = 0; i < m_pages.size() && i < tabs.size(); ++i) {
        const AKTabAnswers answers = TabAnswersOf(m_pages[i].get());
        AKTab& tab = *tabs[i];
        tab.tabImageWithName = answers.imageName;
        tab.backgroundImageName = backgroundImageName;
        tab.tabTitle = answers.title;
        tab.textColor = textColor;
        tab.selectedTextColor = selectedTextColor;
        if (answers.imageTitle) tab.tabImgTitle = *answers.imageTitle;
        tab.setNeedsDisplay();
    }
}

void AKTabBarController::tabBarDidSelectTabAtIndex(AKTabBar&, long index) {
    if (index < 0 || size_t(index) >= m_pages.size()) return;
    ui::ViewController* page = m_pages[size_t(index)].get();
    if (page == m_selectedPage) {
        if (tabDalegate) tabDalegate->tabBarControllerDidTouchSelectTabAtIndex(*this, index);
        return;
    }
    setTitle(page->title());
    setSelectedViewController(page);
}

std::vector<const ui::ViewController*>& AKTabBarController::RememberStack(
    const ui::NavigationController& navigation) {
    auto it = std::find_if(m_prevStacks.begin(), m_prevStacks.end(),
                           [&navigation](const auto& e) { return e.first == &navigation; });
    if (it != m_prevStacks.end()) return it->second;
    std::vector<const ui::ViewController*> stack;
    for (const auto& c : navigation.viewControllers()) stack.push_back(c.get());
    m_prevStacks.emplace_back(&navigation, std::move(stack));
    return m_prevStacks.back().second;
}

void AKTabBarController::navigationControllerWillShow(ui::NavigationController& navigation,
                                                      ui::ViewController& shown, bool animated) {
    std::vector<const ui::ViewController*> stack;
    for (const auto& c : navigation.viewControllers()) stack.push_back(c.get());
    // The first report takes the stack as it stands.
    std::vector<const ui::ViewController*>& previous = RememberStack(navigation);
    const size_t previousCount = previous.size();
    const bool previousHides = !previous.empty() && previous.back()->hidesBottomBarWhenPushed();
    const bool shownHides = shown.hidesBottomBarWhenPushed();
    previous = stack;
    const int32_t side = previousCount <= stack.size() ? 1 : 0;
    if (shownHides && !previousHides) {
        hideTabBar(side, animated);
    } else if (previousHides && !shownHides) {
        showTabBar(side, animated);
    }
}

bool AKTabBarController::isTabBarHide() const {
    return m_tabBarView && m_tabBarView->isTabBarHidding();
}

void AKTabBarController::hideTabBar(int32_t side, bool animated) {
    if (!m_tabBarView || !m_tabBar) return;
    m_tabBarView->setIsTabBarHidding(true);
    const ui::Rect b = m_tabBarView->bounds();
    if (ui::View* content = m_tabBarView->contentView()) {
        ui::Rect f = content->frame();
        content->setFrame(ui::Rect(f.x(), f.y(), f.width(), b.height()));
    }
    const double dx = side == 0 ? b.width() : -b.width();
    std::shared_ptr<AKTabBar> bar = m_tabBar;
    const uint64_t move = ++*m_barMoves;
    ui::View::animate(
        animated ? kSlideDuration : 0,
        [&bar, dx] { bar->setTransform(ui::AffineTransform::Translation(dx, 0)); },
        [bar, moves = m_barMoves, move](bool finished) {
            // A show that cut the slide short, or came after it, owns the
            // bar now.
            if (!finished || *moves != move) return;
            bar->setHidden(true);
            bar->setTransform(ui::AffineTransform::Identity());
        });
}

void AKTabBarController::showTabBar(int32_t side, bool animated) {
    if (!m_tabBarView || !m_tabBar) return;
    const double width = m_tabBarView->bounds().width();
    m_tabBar->setHidden(false);
    m_tabBar->setTransform(ui::AffineTransform::Translation(side == 0 ? -width : width, 0));
    std::shared_ptr<AKTabBar> bar = m_tabBar;
    std::shared_ptr<AKTabBarView> barView = m_tabBarView;
    const uint64_t move = ++*m_barMoves;
    ui::View::animate(
        animated ? kSlideDuration : 0,
        [&bar] { bar->setTransform(ui::AffineTransform::Identity()); },
        [barView, moves = m_barMoves, move](bool finished) {
            // A hide that cut the slide short, or came after it, owns the
            // bar now.
            if (!finished || *moves != move) return;
            barView->setIsTabBarHidding(false);
            barView->setNeedsLayout();
        });
}

}  // namespace shell
