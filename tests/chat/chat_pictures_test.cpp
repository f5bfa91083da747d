// The chat screen's photo list and browser: a conversation's stored
// pictures arrive decoded at the size the browser shows them, newest
// first, and a tapped picture opens the browser at its own page, found by
// its file, even beside another picture of the same pixels.
#include <chrono>
#include <cmath>
#include <future>

#include "chat_screens.h"
#include "chat_view_controller.h"
#include "db_manager.h"
#include "files/atomic_file.h"
#include "kw_config.h"
#include "main_frame_fixture.h"
#include "runloop/background_queue.h"
#include "ui/image_encoding.h"
#include "ui/navigation_controller.h"

namespace {

using chat::ChatViewController;

class ChatPictures : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        chat::KwSharePublicData::shareDataModle() = chat::KwSharePublicData();
        chat::DBManager::getSharedInstance().Close();
        LaunchToFrame();
        chat::RegisterChatScreens(m_client->screens(), *m_delegate->locator());
        chat::KwSharePublicData& user = chat::KwSharePublicData::shareDataModle();
        user.kwid = "kw_88";
        user.dirPath = *chat::ChatUserFolder("kw_88");
        platform::MakeFolders(user.dirPath);
    }
    void TearDown() override {
        FrameTest::TearDown();
        chat::DBManager::getSharedInstance().Close();
        chat::KwSharePublicData::shareDataModle() = chat::KwSharePublicData();
    }
    // A picture message of the adviser's with a JPEG file of that size and
    // colour, stored a minute after the one before.
    void StorePicture(const std::string& name, int width, int height, ui::Color colour) {
        const auto solid = ui::Image::Solid(colour, ui::Size{double(width), double(height)}, 1);
        const std::optional<std::string> jpeg = ui::EncodeJpeg(*solid, 0.9);
        ASSERT_TRUE(jpeg.has_value());
        const std::string& folder = chat::KwSharePublicData::shareDataModle().dirPath;
        ASSERT_TRUE(platform::WriteFileAtomically(folder + "/" + name, *jpeg));
        chat::KwMsgStruct m;
        m.sendMsgID = "adv_li";
        m.receiveMsgID = "kw_88";
        m.msgFrom = "1";
        m.msgType = "1";
        m.isRead = "0";
        m.msgTime = std::to_string(1700000000 + 60 * m_stored++);
        m.imageContent = name;
        chat::DBManager::getSharedInstance().saveData(m);
    }
    // The adviser screen with the adviser's conversation, once the
    // pictures read off the main thread have arrived.
    ChatViewController* OpenAdviser() {
        shell::ScreenRequest request;
        request.key = ChatViewController::kClassName;
        request.params = {{"name", "我的投顾"}, {"connectType", 6}, {"tid", "88"},
                          {"bLogin", true},     {"sType", 1}};
        auto screen = m_client->screens().Make(request);
        currentTab()->pushViewController(screen, false);
        Settle();
        auto team = std::make_shared<chat::KwGroupInfo>();
        team->groupType = "3";
        team->clients = {{"李明", "adv_li", true, "0"}};
        const chat::KwGroupList groups{team};
        auto* chat = dynamic_cast<ChatViewController*>(screen.get());
        chat->passContactData(&groups);
        // The queue runs its calls in turn: once this one has run, the
        // pictures are on their way to the main thread.
        std::promise<void> drained;
        platform::BackgroundQueue::Shared().Post([&drained] { drained.set_value(); });
        EXPECT_EQ(drained.get_future().wait_for(std::chrono::seconds(60)),
                  std::future_status::ready);
        Settle();
        return chat;
    }
    // The picture of the list's row that shows the message stored as the
    // n-th picture (0 the oldest).
    static std::shared_ptr<const ui::Image> Bubble(ChatViewController& screen, size_t n) {
        size_t seen = 0;
        for (const auto& row : screen.chatModel().dataSource)
            if (row->message().picture && seen++ == n) return row->message().picture;
        return nullptr;
    }
    int m_stored = 0;
};

TEST_F(ChatPictures, StoredPicturesArriveAtTheBrowsersSize) {
    StorePicture("{AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA}.jpg", 1600, 1200, ui::Color::FromRgb(1, 0, 0));
    StorePicture("{BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB}.jpg", 300, 200, ui::Color::FromRgb(0, 1, 0));
    ChatViewController* screen = OpenAdviser();
    ASSERT_NE(screen, nullptr);
    const auto& photos = screen->photos();
    ASSERT_EQ(photos.size(), 2u);
    const ui::Size page = screen->navigationController()->view()->bounds().size;
    const double scale = ui::Image::ScreenScale();
    // Newest first: the small one whole, the large one at most the page's
    // pixels, with its shape.
    EXPECT_EQ(photos[0]->PixelWidth(), 300);
    EXPECT_LE(photos[1]->PixelWidth(), int(std::ceil(page.width * scale)));
    EXPECT_LE(photos[1]->PixelHeight(), int(std::ceil(page.height * scale)));
    EXPECT_NEAR(double(photos[1]->PixelWidth()) / photos[1]->PixelHeight(), 4.0 / 3, 0.01);
    EXPECT_LE(photos[1]->size().width, page.width + 0.001);
    EXPECT_NEAR(photos[1]->PixelAt(10, 10).r, 1.0, 0.05);
}

TEST_F(ChatPictures, ATappedPictureOpensTheBrowserAtItsOwnPage) {
    // Two pictures of the same pixels in two files, and one other.
    StorePicture("{CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC}.jpg", 640, 480, ui::Color::FromRgb(0, 0, 1));
    StorePicture("{DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}.jpg", 640, 480, ui::Color::FromRgb(0, 0, 1));
    StorePicture("{EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE}.jpg", 64, 48, ui::Color::FromRgb(1, 1, 0));
    ChatViewController* screen = OpenAdviser();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->photos().size(), 3u);
    // The list holds the newest first; the rows the oldest first.
    const struct {
        size_t stored;
        int64_t page;
    } taps[] = {{0, 2}, {1, 1}, {2, 0}};
    for (const auto& tap : taps) {
        std::shared_ptr<const ui::Image> bubble = Bubble(*screen, tap.stored);
        ASSERT_NE(bubble, nullptr) << tap.stored;
        screen->UUImageZoom(bubble);
        Settle();
        ASSERT_NE(screen->photoBrowser(), nullptr);
        EXPECT_EQ(screen->photoBrowser()->currentIndex(), tap.page) << tap.stored;
        screen->photoBrowser()->singleTap();
        Settle();
    }
}

}  // namespace
