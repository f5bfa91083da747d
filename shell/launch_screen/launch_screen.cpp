#include "launch_screen.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "config_pack.h"
#include "pack_check.h"
#include "files/folders.h"
#include "pack_paths.h"
#include "runloop/background_queue.h"
#include "runloop/run_loop.h"
#include "ui/alert_view.h"
#include "ui/font.h"
#include "ui/image.h"

namespace shell {

LaunchScreen::LaunchScreen(Options options) : m_options(std::move(options)) {}

LaunchScreen::Options LaunchScreen::BundleOptions() {
    Options o;
    o.caches = platform::Folders::Caches();
    o.firstArchive = core::BundlePath("home", "zip");
    o.secondArchive = core::BundlePath("home2", "zip");
    o.version = platform::Folders::ShortVersion();
    return o;
}

LaunchScreen::~LaunchScreen() {
    *m_alive = false;
    platform::RunLoop::Main().CancelDelayed(this);
}

std::string LaunchScreen::LaunchImageName(double screenHeight) {
    switch (static_cast<int>(screenHeight)) {
        case 736:
            return "Default-414w-736h@3x";
        case 667:
            return "Default-375w-667h@2x";
        case 480:
            return "Default@2x";
        default:
            return "Default-568h@2x";
    }
}

std::string LaunchScreen::WebUserAgent(const std::string& engineUserAgent) {
    return engineUserAgent + " ZidORO/1.00";
}

std::string LaunchScreen::Display(const std::string& text) const {
    return m_options.display ? m_options.display(text) : text;
}

void LaunchScreen::Background(std::function<void()> work) {
    if (m_options.runInBackground)
        m_options.runInBackground(std::move(work));
    else
        platform::BackgroundQueue::Shared().Post(std::move(work));
}

void LaunchScreen::viewDidLoad() {
    ui::View* root = view();
    ui::Rect frame = root->frame();
    if (m_options.screenSize.width > 0 && m_options.screenSize.height > 0)
        frame.size = m_options.screenSize;
    frame.origin.y = 0;
    root->setFrame(frame);
    root->setBackgroundColor(ui::Color::Clear());

    const ui::Rect full{{0, 0}, frame.size};
    m_imageView = ui::MakeView<ui::ImageView>(full);
    m_imageView->setImage(ui::Image::Named(LaunchImageName(frame.height())));
    root->addSubview(m_imageView);

    // Hidden until the first status.
    m_label = ui::MakeView<ui::Label>(
        ui::Rect{{0, frame.height() * m_options.textY}, {frame.width(), 50}});
    m_label->setText(Display(kConnectingText));
    m_label->setFont(ui::Font::BoldSystemFont(15));
    m_label->setTextAlignment(ui::TextAlignment::kCenter);
    m_label->setBackgroundColor(ui::Color::Clear());
    m_label->setAlpha(0);
    root->addSubview(m_label);

    if (m_options.engineUserAgent && m_options.setWebUserAgent)
        m_options.setWebUserAgent(WebUserAgent(m_options.engineUserAgent()));

    platform::RunLoop::Main().PostDelayed(
        kPackCheckDelayMillis, [this] { CheckPack(); }, this);
}

void LaunchScreen::RemoveLaunchImage() {
    if (!m_imageView) return;
    m_imageView->removeFromSuperview();
    m_imageView.reset();
}

void LaunchScreen::CheckPack() {
    std::weak_ptr<bool> alive = m_alive;
    const Options& o = m_options;
    Background([this, alive, caches = o.caches, archive = o.firstArchive, second = o.secondArchive,
                version = o.version] {
        auto onMain = [alive](std::function<void()> call) {
            platform::RunLoop::Main().Post([alive, call = std::move(call)] {
                if (auto a = alive.lock(); a && *a) call();
            });
        };
        if (IsPackCurrent(caches, version)) {
            // The installed files against the pack's list: what is missing
            // or damaged is put back before anything reads it.
            std::vector<std::string> archives = {archive};
            if (IsSecondPackInstalled(caches)) archives.push_back(second);
            CheckInstalledPack(caches, archives);
            onMain([this] { PackReady(); });
            return;
        }
        onMain([this] {
            m_label->setText(Display(kInstallingText));
            m_label->setTextColor(m_options.installingColourSource
                                      ? m_options.installingColourSource()
                                      : m_options.installingColour);
            m_label->setAlpha(1);
        });
        std::string error;
        const PackResult result = InstallFirstPack(caches, archive, version, &error);
        if (result == PackResult::kFailed)
            std::fprintf(stderr, "configuration pack: %s\n", error.c_str());
        const bool failed = result == PackResult::kFailed;
        const bool previousPack = failed && HasInstalledPack(caches);
        onMain([this, failed, previousPack, error] {
            if (failed)
                PackFailed(previousPack, error);
            else
                PackReady();
        });
    });
}

void LaunchScreen::PackReady() {
    StartSecondPack();
    if (m_options.onPackReady) m_options.onPackReady();
}

void LaunchScreen::PackFailed(bool previousPack, const std::string& error) {
    ShowInitFailed();
    // An earlier pack still serves; without one there is nothing to start.
    if (previousPack)
        PackReady();
    else if (m_options.onPackFailed)
        m_options.onPackFailed(error);
}

void LaunchScreen::StartSecondPack() {
    std::weak_ptr<bool> alive = m_alive;
    Background([this, alive, caches = m_options.caches, archive = m_options.secondArchive] {
        std::string error;
        if (InstallSecondPack(caches, archive, &error) == PackResult::kFailed)
            std::fprintf(stderr, "configuration pack 2: %s\n", error.c_str());
        platform::RunLoop::Main().Post([this, alive] {
            if (auto a = alive.lock(); a && *a && m_options.onSecondPackDone)
                m_options.onSecondPackDone();
        });
    });
}

void LaunchScreen::ShowConnecting(ui::Color colour) {
    if (!m_label) return;
    m_label->setText(Display(kConnectingText));
    m_label->setTextColor(colour);
    m_label->setAlpha(1);
}

void LaunchScreen::ShowInitFailed() {
    auto alert = ui::MakeView<ui::AlertView>(Display("错误"), Display("初始化失败"), nullptr,
                                             Display("确定"));
    alert->show();
}

}  // namespace shell
