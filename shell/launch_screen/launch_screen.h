// The launch screen: the root screen's first face. It shows the launch image
// of the screen's height and a one-line status text, and installs the
// configuration pack before start-up goes on:
//
//   viewDidLoad     image, hidden status label, the web user agent; the
//                   pack check 1.0 s later
//   pack check      off the main thread; when the record is not of this
//                   version the label reads "正在进行初始化安装,请稍候！" in
//                   the installing colour while home.zip is installed;
//                   when it is, the installed files are checked against
//                   the pack's list and the damaged ones put back
//                   (CheckInstalledPack)
//   pack ready      the second pack starts off the main thread, then the
//                   owner's start-up continues (configuration load, session
//                   manager, frame), which shows "正在连接服务器" through
//                   ShowConnecting
//   install failed  the alert "错误" / "初始化失败" / "确定"; the previous
//                   pack stays and start-up goes on with it, or stops when
//                   there is none (onPackFailed)
//
// Every text passes through the display conversion (traditional characters
// when the user chose them) before it is shown.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/color.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/view_controller.h"

namespace shell {

class LaunchScreen : public ui::ViewController {
public:
    struct Options {
        std::string caches;         // the caches folder (home/ goes under it)
        std::string firstArchive;   // the bundle's home.zip
        std::string secondArchive;  // the bundle's home2.zip
        std::string version;        // the bundle's short version
        // The screen in points, whose size the view takes when it loads
        // (the toolkit sizes a root screen's view only after loading it);
        // empty keeps the view's own frame.
        ui::Size screenSize;
        // Vertical place of the status text, a fraction of the view's height.
        double textY = 0.75;
        ui::Color installingColour = ui::Color::White();
        // When set, read at the moment the installing text shows, in place
        // of installingColour (the owner may set its colour after launch).
        std::function<ui::Color()> installingColourSource;
        // The display form of a text (identity when unset).
        std::function<std::string(const std::string&)> display;
        // Runs file work off the main thread (the background queue when
        // unset); its calls come back to the main run loop.
        std::function<void(std::function<void()>)> runInBackground;
        // The web engine's own user agent, and where the client's web views
        // take theirs from (the program passes the web view's pair); the
        // launch screen registers the engine's agent with the client's mark
        // appended, in memory only.
        std::function<std::string()> engineUserAgent;
        std::function<void(const std::string&)> setWebUserAgent;
        // Start-up's continuation once home.zip is in place.
        std::function<void()> onPackReady;
        // Told when the second pack is done (installed, current, missing or
        // failed); nothing waits for it.
        std::function<void()> onSecondPackDone;
        // Told, after the failure alert, when home.zip could not be
        // installed and no earlier pack serves: start-up cannot go on. The
        // text says why.
        std::function<void(const std::string&)> onPackFailed;
    };

    // Options of the installed client: the caches folder, the bundle's
    // home.zip and home2.zip and its short version.
    static Options BundleOptions();

    static constexpr const char* kInstallingText = "正在进行初始化安装,请稍候！";
    static constexpr const char* kConnectingText = "正在连接服务器";
    static constexpr int64_t kPackCheckDelayMillis = 1000;

    explicit LaunchScreen(Options options);
    ~LaunchScreen() override;

    // The client's web user agent made from the engine's.
    static std::string WebUserAgent(const std::string& engineUserAgent);
    // The launch image resource for a screen height in points.
    static std::string LaunchImageName(double screenHeight);

    void viewDidLoad() override;
    // Drops the launch image (memory warning, or the frame covers it).
    void RemoveLaunchImage();

    // The status text "正在连接服务器" in a colour, fully visible.
    void ShowConnecting(ui::Color colour);
    // The start-up failure alert: "错误" / "初始化失败" / "确定".
    void ShowInitFailed();

    ui::Label* statusLabel() const { return m_label.get(); }
    ui::ImageView* imageView() const { return m_imageView.get(); }

private:
    void CheckPack();
    void PackReady();
    void PackFailed(bool previousPack, const std::string& error);
    void StartSecondPack();
    std::string Display(const std::string& text) const;
    void Background(std::function<void()> work);

    Options m_options;
    std::shared_ptr<ui::ImageView> m_imageView;
    std::shared_ptr<ui::Label> m_label;
    // Calls that come back to the main loop hold this, so that a screen
    // gone by then is not touched.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace shell
