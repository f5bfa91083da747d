// The main frame, headless at 375 x 667 points at 2x over the generated
// pack (the application delegate started on the fake session manager, the
// frame built from the layout): main-thread time of
//
//   BM_FrameTabSwitch/recording   a tab switch, its layout pass and the
//                                 whole screen painted into a recording
//   BM_FrameTabSwitch/qt          the same painted with Qt's painter
//   BM_FramePush/...              a page pushed on the selected tab (the
//                                 tab bar hides), layout and paint
//   BM_FramePop/...               that page popped (the bar comes back)
//
// The goal is 4 ms or less for each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "client_frame.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "launch_screen.h"
#include "ui/bitmap.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/test_driver.h"
#include "zav_app_delegate.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// A fresh home with the client started up to its frame.
class FrameBench {
public:
    FrameBench() {
        char pattern[] = "/tmp/frame-bench-XXXXXX";
        m_home = mkdtemp(pattern) ? pattern : "/tmp";
        platform::Folders::SetRoot(m_home);
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        platform::Folders::SetShortVersion("1.0");
        shell::ZavAppDelegate::Options o;
        o.makeBridge = [this] { return m_fake; };
        o.launch = shell::LaunchScreen::BundleOptions();
        o.launch.firstArchive = std::string(CLIENT_PACK_DIR) + "/home.zip";
        o.launch.secondArchive = std::string(CLIENT_PACK_DIR) + "/home2.zip";
        o.launch.runInBackground = [](std::function<void()> work) { work(); };
        auto show = [this] {
            m_client->Show(m_driver, {m_delegate->locator(), m_delegate->fci(),
                                      m_delegate->ctrlSetting(), nullptr});
        };
        o.gotoMainView = show;
        o.showGuidePages = show;
        m_delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        m_delegate->didFinishLaunchingWithOptions(m_driver, platform::Dictionary());
        m_driver.RunTurn();
        m_driver.AdvanceClock(shell::LaunchScreen::kPackCheckDelayMillis);
        m_driver.AdvanceClock(3000);
    }
    ~FrameBench() {
        m_client.reset();
        m_delegate.reset();
        m_driver.RunTurn();
        std::filesystem::remove_all(m_home);
    }

    void Paint(bool qt) {
        if (qt) {
            ui::Bitmap picture = ui::RenderToBitmap(m_driver);
            benchmark::DoNotOptimize(picture);
        } else {
            m_driver.RunPass();
            auto recording = m_driver.Record();
            benchmark::DoNotOptimize(recording);
        }
    }

    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    std::shared_ptr<shell::ZavAppDelegate> m_delegate;
    std::unique_ptr<shell::ClientFrame> m_client = std::make_unique<shell::ClientFrame>();
    std::string m_home;
};

// A page with a few rows of text, as a pushed detail page has.
std::shared_ptr<ui::ViewController> DetailPage() {
    auto page = std::make_shared<ui::ViewController>();
    page->setTitle("详情");
    page->setHidesBottomBarWhenPushed(true);
    for (int i = 0; i < 12; ++i) {
        auto label = ui::MakeView<ui::Label>();
        label->setFrame(ui::Rect(16, 10 + 44.0 * i, 340, 40));
        label->setText("样本证券 " + std::to_string(600000 + i) + "  12.34  +1.23%");
        page->view()->addSubview(label);
    }
    return page;
}

void BM_FrameTabSwitch(benchmark::State& state, bool qt) {
    FrameBench bench;
    shell::MainFrame& frame = *bench.m_client->frame();
    const size_t tabs = frame.tabHost()->viewControllers().size();
    bench.Paint(qt);
    size_t next = 0;
    for (auto _ : state) {
        next = (next + 1) % tabs;
        frame.selectTabByIndex(next);
        bench.Paint(qt);
    }
}

void BM_FramePushPop(benchmark::State& state, bool qt, bool push) {
    FrameBench bench;
    auto nav = bench.m_client->frame()->GetCurTabController();
    bench.Paint(qt);
    for (auto _ : state) {
        if (push) {
            state.PauseTiming();
            auto page = DetailPage();
            state.ResumeTiming();
            nav->pushViewController(page, false);
            bench.Paint(qt);
            state.PauseTiming();
            nav->popViewControllerAnimated(false);
            bench.Paint(qt);
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            nav->pushViewController(DetailPage(), false);
            bench.Paint(qt);
            state.ResumeTiming();
            nav->popViewControllerAnimated(false);
            bench.Paint(qt);
        }
    }
}

BENCHMARK_CAPTURE(BM_FrameTabSwitch, recording, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameTabSwitch, qt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramePushPop, push_recording, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramePushPop, push_qt, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramePushPop, pop_recording, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramePushPop, pop_qt, true, false)->Unit(benchmark::kMillisecond);

}  // namespace
