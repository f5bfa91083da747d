// The chat screen with a conversation of 2,000 stored messages (texts with
// emoji codes and links, both ways), all paged into the list, scrolled as a
// fling scrolls it: each iteration moves the list by 40 points, lays it out
// and paints what changed on the Qt painter (Qt's offscreen platform). The
// goal is 4 ms of main-thread time per frame.
//
// And a conversation with 60 stored pictures of 1,600 x 1,200: the
// main-thread time of choosing the adviser until the photo list holds them
// all, and of a tap on the oldest picture until the browser stands open.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "chat_view_controller.h"
#include "db_manager.h"
#include "files/atomic_file.h"
#include "fling_frame.h"
#include "kw_config.h"
#include "runloop/background_queue.h"
#include "screen_rig.h"
#include "ui/bitmap.h"
#include "ui/image_encoding.h"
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

constexpr int kPictures = 60;

// A 24-bit BMP of a pattern that differs for each seed, so that no two
// pictures are alike and each compresses as a photo does, not as a plain
// colour.
std::string PatternBmp(int width, int height, int seed) {
    const int row = (width * 3 + 3) / 4 * 4;
    std::string bmp(54 + size_t(row) * size_t(height), '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + size_t(i)] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, uint32_t(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    bmp[26] = 1;
    bmp[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + size_t(y) * size_t(row) + size_t(x) * 3;
            const uint32_t v = uint32_t(x * 7 + y * 13 + seed * 31) ^ uint32_t(x * y + seed);
            bmp[at] = char(v);
            bmp[at + 1] = char(v >> 3);
            bmp[at + 2] = char((x + seed) * 255 / width);
        }
    return bmp;
}

class ChatPicturesBench {
public:
    ChatPicturesBench() {
        m_rig.core.InitAfterCfg();
        m_rig.core.ChangeScheme(0);
        chat::KwSharePublicData& user = chat::KwSharePublicData::shareDataModle();
        user.kwid = "kw_88";
        user.dirPath = *chat::ChatUserFolder(user.kwid);
        platform::MakeFolders(user.dirPath);
        for (int i = 0; i < kPictures; ++i) {
            // A chat picture's name: 32 capitals, two of them this picture's.
            const std::string name = "{PICTURE" + std::string(1, char('A' + i / 26)) +
                                     std::string(1, char('A' + i % 26)) + std::string(23, 'X') +
                                     "}.jpg";
            ui::ImagePtr picture = ui::ImageFromBytes(PatternBmp(1600, 1200, i));
            std::optional<std::string> jpeg = picture ? ui::EncodeJpeg(*picture, 0.85) : std::nullopt;
            if (!jpeg || !platform::WriteFileAtomically(user.dirPath + "/" + name, *jpeg)) return;
            chat::KwMsgStruct m;
            m.sendMsgID = kPartner;
            m.receiveMsgID = user.kwid;
            m.msgFrom = "1";
            m.msgType = "1";
            m.isRead = "0";
            m.msgTime = std::to_string(1700000000 + 60 * i);
            m.imageContent = name;
            chat::DBManager::getSharedInstance().saveData(m);
            if (i == 0) m_oldest = user.dirPath + "/" + name;
        }
        m_screen = std::make_shared<chat::ChatViewController>(m_rig.locator);
        m_screen->setName("我的投顾");
        m_screen->initLoginServer("88", false, 1);
        m_nav = std::make_shared<ui::NavigationController>(m_screen);
        ui::ViewController::SetRootViewController(m_rig.driver, m_nav);
        m_rig.driver.RunTurn();
        user.kwid = "kw_88";
        user.dirPath = *chat::ChatUserFolder(user.kwid);
        m_ready = !m_oldest.empty();
    }
    ~ChatPicturesBench() {
        ui::ViewController::ClearRootViewController(m_rig.driver);
        m_rig.driver.RunTurn();
        chat::DBManager::getSharedInstance().Close();
    }
    bool ready() const { return m_ready; }
    // Chooses the adviser; answers once the photo list holds the stored
    // pictures (the main thread waits, without work, for what is read
    // elsewhere).
    size_t ChooseAdviser() {
        m_screen->displayChatDialog({"李明", kPartner, true, "0"});
        std::promise<void> drained;
        platform::BackgroundQueue::Shared().Post([&drained] { drained.set_value(); });
        drained.get_future().wait_for(std::chrono::seconds(600));
        m_rig.driver.RunTurn();
        return m_screen->photos().size();
    }
    // The tap on the oldest picture (its bubble holds the file as the list
    // loads it) until the browser is open, then the tap that closes it.
    // Answers the page the browser opened at.
    int64_t OpenOldest(const ui::ImagePtr& bubble) {
        m_screen->UUImageZoom(bubble);
        // The browser's presentation runs to its end.
        m_rig.driver.AdvanceClock(1000);
        chat::ChatPhotoBrowser* browser = m_screen->photoBrowser();
        const int64_t page = browser ? browser->currentIndex() : -1;
        if (browser) browser->singleTap();
        m_rig.driver.AdvanceClock(1000);
        return page;
    }
    ui::ImagePtr OldestBubble() const { return ui::Image::FromFile(m_oldest); }

private:
    bench_pack::ScreenRig m_rig{"chat-pictures-bench"};
    std::shared_ptr<chat::ChatViewController> m_screen;
    std::shared_ptr<ui::NavigationController> m_nav;
    std::string m_oldest;
    bool m_ready = false;
};

// Main-thread time (the CPU time column) and wall time of choosing the
// adviser of a conversation with 60 stored pictures.
void BM_ChatScreenStoredPictures(benchmark::State& state) {
    ChatPicturesBench bench;
    if (!bench.ready()) {
        state.SkipWithError("the pictures were not written");
        return;
    }
    size_t photos = 0;
    for (auto _ : state) photos = bench.ChooseAdviser();
    state.counters["photos"] = double(photos);
}
BENCHMARK(BM_ChatScreenStoredPictures)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tap on the oldest of the 60 pictures until its browser page shows.
void BM_ChatScreenOpenOldestPicture(benchmark::State& state) {
    ChatPicturesBench bench;
    if (!bench.ready() || bench.ChooseAdviser() < size_t(kPictures)) {
        state.SkipWithError("the photo list does not hold the pictures");
        return;
    }
    const ui::ImagePtr bubble = bench.OldestBubble();
    int64_t page = -1;
    for (auto _ : state) page = bench.OpenOldest(bubble);
    state.counters["page"] = double(page);
}
BENCHMARK(BM_ChatScreenOpenOldestPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
