// The chat screen with a conversation of 2,000 stored messages (texts with
// emoji codes and links, both ways), all paged into the list, scrolled as a
// fling scrolls it: each iteration moves the list by 40 points, lays it out
// and paints what changed on the Qt painter (Qt's offscreen platform). The
// goal is 4 ms of main-thread time per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chat_view_controller.h"
#include "db_manager.h"
#include "files/atomic_file.h"
#include "fling_frame.h"
#include "kw_config.h"
#include "screen_rig.h"
#include "ui/bitmap.h"
#include "ui/navigation_controller.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr int kMessages = 2000;
const char kPartner[] = "adv_li";

class ChatScreenBench {
public:
    ChatScreenBench() {
        m_rig.core.InitAfterCfg();
        m_rig.core.ChangeScheme(0);
        chat::KwSharePublicData& user = chat::KwSharePublicData::shareDataModle();
        user.kwid = "kw_88";
        user.dirPath = *chat::ChatUserFolder(user.kwid);
        platform::MakeFolders(user.dirPath);
        std::vector<chat::KwMsgStruct> messages(kMessages);
        for (int i = 0; i < kMessages; ++i) {
            chat::KwMsgStruct& m = messages[size_t(i)];
            const bool mine = i % 3 == 0;
            m.sendMsgID = mine ? user.kwid : kPartner;
            m.receiveMsgID = mine ? kPartner : user.kwid;
            m.msgFrom = mine ? "0" : "1";
            m.msgType = "0";
            m.isRead = "0";
            m.msgTime = std::to_string(1700000000 + 45 * i);
            m.textContent = i % 4 == 0 ? "第" + std::to_string(i) + "条[微笑]请看 www.example.com"
                            : i % 4 == 1
                                ? "今天的策略[OK]：关注样本股份" + std::to_string(i % 100) +
                                      "，回调时分批买入，控制仓位在三成以内。"
                                : "好的[大笑]";
        }
        chat::DBManager::getSharedInstance().saveData(messages);
        m_screen = std::make_shared<chat::ChatViewController>(m_rig.locator);
        m_screen->setName("我的投顾");
        m_screen->initLoginServer("88", false, 1);
        m_nav = std::make_shared<ui::NavigationController>(m_screen);
        ui::ViewController::SetRootViewController(m_rig.driver, m_nav);
        m_rig.driver.RunTurn();
        // The robot's start made its own user: the chat user again, then
        // his adviser, whose conversation is paged in to the first message.
        user.kwid = "kw_88";
        user.dirPath = *chat::ChatUserFolder(user.kwid);
        auto team = std::make_shared<chat::KwGroupInfo>();
        team->groupType = "3";
        team->clients = {{"李明", kPartner, true, "0"}};
        const chat::KwGroupList groups{team};
        m_screen->passContactData(&groups);
        while (m_screen->chatModel().lastPageDisplayInfoNum >= chat::ChatViewController::kPageSize)
            m_screen->chatModel().addRandomItemsToDataSource(chat::ChatViewController::kPageSize);
        m_screen->chatTableView().reloadData();
        m_rig.driver.RunTurn();
        ui::RenderChanges(m_rig.driver, m_bitmap);
    }
    ~ChatScreenBench() {
        ui::ViewController::ClearRootViewController(m_rig.driver);
        m_rig.driver.RunTurn();
        chat::DBManager::getSharedInstance().Close();
    }
    bool ready() const { return m_screen->chatModel().dataSource.size() == size_t(kMessages); }
    // One frame of a fling: 40 points further, back to the top at the end.
    void Frame() { bench_pack::FlingFrame(m_screen->chatTableView(), m_rig.driver, m_bitmap); }

private:
    bench_pack::ScreenRig m_rig{"chat-screen-bench"};
    std::shared_ptr<chat::ChatViewController> m_screen;
    std::shared_ptr<ui::NavigationController> m_nav;
    ui::Bitmap m_bitmap;
};

void BM_ChatScreenScrollFrame(benchmark::State& state) {
    ChatScreenBench bench;
    if (!bench.ready()) {
        state.SkipWithError("the list does not hold 2,000 messages");
        return;
    }
    for (auto _ : state) bench.Frame();
    state.counters["messages"] = kMessages;
}
BENCHMARK(BM_ChatScreenScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
