// The message list at 2,000 messages (a hundred pages of twenty, answered
// over the fake session manager) scrolled as a fling scrolls it: each
// iteration moves the list by 40 points, lays it out and paints what
// changed on the Qt painter (Qt's offscreen platform). The goal is 4 ms of
// main-thread time per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "fake_session_mgr.h"
#include "fling_frame.h"
#include "files/folders.h"
#include "pack_home.h"
#include "ui/bitmap.h"
#include "ui/navigation_controller.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_message_center_table_view_controller.h"
#include "zav_service_locator.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr int kMessages = 2000;
constexpr int kPage = 20;

std::string Page(int first, int next) {
    std::string text = "[[0,\"\",20,\"\"," + std::to_string(next) + "],[\"h\"],[{}]";
    for (int i = first; i < first + kPage; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-%02d-%02d %02d:%02d:00", 12 - i / 600,
                      28 - i / 24 % 25, 23 - i % 24, i % 60);
        text += ",[\"m" + std::to_string(i) + "\",\"第" + std::to_string(i) +
                "条消息的标题，稍长一些\",\"摘要：这是一条用于滚动测试的消息，内容占两行，"
                "超过的部分在行尾截断。\",\"" +
                time + "\",\"\",\"1\",\"\",\"" + (i % 3 ? "1" : "0") + "\"]";
    }
    return text + "]";
}

class MessageListBench {
public:
    MessageListBench() {
        m_home = bench_pack::LayOutPackHome("message-list-bench");
        m_core.InitAfterCfg();
        m_core.ChangeScheme(0);
        m_list = std::make_shared<messages::ZavMessageCenterTableViewController>();
        m_list->setAppdelegate(&m_locator);
        m_list->setCategoryID(2);
        m_nav = std::make_shared<ui::NavigationController>(m_list);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        for (int first = 0; first < kMessages; first += kPage) {
            if (first > 0) m_list->loadOldData();
            const auto pending = m_fake->Pending();
            if (pending.empty()) break;
            m_fake->Answer(pending.back(),
                           {{"ERR_CODE", 0}, {"KEY_DATA", Page(first, first + kPage)}});
            m_driver.RunTurn();
        }
        ui::RenderChanges(m_driver, m_bitmap);
    }
    ~MessageListBench() {
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
        platform::Folders::SetRoot("");
    }
    bool ready() const { return m_list->records().size() == size_t(kMessages); }
    // One frame of a fling: 40 points further, back to the top at the end.
    void Frame() { bench_pack::FlingFrame(*m_list->table(), m_driver, m_bitmap); }

private:
    std::string m_home;
    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    core::ZavCore m_core{m_fake};
    shell::ControllerCustomSetting m_settings;
    shell::ZavServiceLocator m_locator{m_core, m_settings};
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<messages::ZavMessageCenterTableViewController> m_list;
    std::shared_ptr<ui::NavigationController> m_nav;
    ui::Bitmap m_bitmap;
};

void BM_MessageListScrollFrame(benchmark::State& state) {
    MessageListBench bench;
    if (!bench.ready()) {
        state.SkipWithError("the list does not hold 2,000 messages");
        return;
    }
    for (auto _ : state) bench.Frame();
    state.counters["messages"] = kMessages;
}
BENCHMARK(BM_MessageListScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
