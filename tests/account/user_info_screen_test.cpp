// The personal data screen and the system head photo chooser headless over
// the generated pack and the fake session manager: the nick name's checks,
// body and answers; the photo download into the cache file; account ids
// that cannot name a file; the custom photo from the album picker through
// the cropper, its JPEG size loop and its answers; the system photos of the
// folder, their ids, the choice and its answer; the limited mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "account_screen_fixture.h"
#include "bmp_fixture.h"
#include "change_passwords_screen.h"
#include "default_user_photos_screen.h"
#include "files/atomic_file.h"
#include "head_photo_jpeg.h"
#include "head_photo_text.h"
#include "pack_paths.h"
#include "safevcrt_text.h"
#include "temp_folder.h"
#include "ui/image_cropper.h"
#include "ui/image_encoding.h"
#include "ui/photo_picker.h"
#include "user_info_screen.h"

namespace {

using namespace account;
using testsupport::BmpBytes;
using testsupport::Rgb;

class UserInfoScreenTest : public accounttest::AccountScreenTest {
protected:
    void TearDown() override {
        ui::SetPhotoPicker(ui::PhotoSource::kPhotoLibrary, nullptr);
        AccountScreenTest::TearDown();
    }
    ZavUserInfoViewController* Open() {
        auto* screen = Push(std::make_shared<ZavUserInfoViewController>(m_env));
        screen->tableView()->layoutIfNeeded();
        return screen;
    }
    std::string CacheFile() const { return core::CachesPath("home/tmp/Z13800000009.png"); }
    // The answer table of a photo.
    static std::string PhotoAnswer(const std::string& bytes, int code = 0) {
        return "[[" + std::to_string(code) + ",\"\",1,\"\",0],[\"image\"],[{}],[\"" +
               Base64Text(bytes) + "\"]]";
    }
    static std::string Decode(const std::string& base64) {
        std::string bytes(base64.size() / 4 * 3 + 4, '\0');
        const int n =
            Base64Decode(base64.c_str(), reinterpret_cast<LPBYTE>(bytes.data()), int(bytes.size()));
        bytes.resize(n > 0 ? size_t(n) : 0);
        return bytes;
    }
    static std::string Bmp(int w, int h, Rgb colour) {
        return BmpBytes(w, h, [colour](int, int) { return colour; });
    }
    // What the screen's top container presents.
    static ui::ViewController* Presented(ui::ViewController& screen) {
        ui::ViewController* top = &screen;
        while (top->parentViewController()) top = top->parentViewController();
        return top->presentedViewController();
    }
    // Taps a button of the photo sheet (which tells the screen, then goes).
    void TapSheet(ZavUserInfoViewController& screen, int index) {
        ASSERT_NE(screen.photoSheet(), nullptr);
        screen.photoSheet()->buttonAtIndex(index)->sendActionsForControlEvents(
            ui::kControlEventTouchUpInside);
        Settle();
    }
    void Answer(const FakeSessionMgr::Call& call, const std::string& data,
                const std::string& err = "0") {
        m_fake->Answer(call.jobNumber,
                       {{"ERR_CODE", err}, {"ERR_INFO", "断开"}, {"KEY_DATA", data}});
        Settle();
    }
};

TEST_F(UserInfoScreenTest, NickNameIsCheckedSentAndStoredOnSuccess) {
    LogIn();
    m_delegate->locator()->GetZavUserInfo()->m_data.Set("nick_name", platform::Value("老王"));
    auto* screen = Open();
    ASSERT_NE(screen->nickField(), nullptr);
    EXPECT_EQ(screen->nickField()->text(), "老王");
    struct Case {
        const char* typed;
        bool sent;
    } cases[] = {{"", false}, {"   ", false}, {"老王", true}, {" 小 明\" ", true}};
    size_t calls = 0;
    for (const Case& c : cases) {
        screen->nickField()->setText(c.typed);
        screen->textFieldDidEndEditing(*screen->nickField());
        std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.update_individual");
        if (!c.sent) {
            EXPECT_EQ(AlertMessage(), "昵称不允许为空或者空格，请重新输入!") << c.typed;
            EXPECT_EQ(screen->nickField()->text(), c.typed);
            DismissAlerts();
            EXPECT_EQ(sent.size(), calls);
            continue;
        }
        ASSERT_EQ(sent.size(), ++calls) << "an unchanged name is sent too";
        EXPECT_EQ(sent.back().op, "CallKwLGBK");
        EXPECT_EQ(BodyObject(sent.back().body)["NICK"].String(), c.typed) << "blanks kept";
    }
    const core::ZavUserInfo& user = *m_delegate->locator()->GetZavUserInfo();
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.update_individual");
    // Refusals and unreadable answers store nothing; a success stores the
    // field's text.
    Answer(sent[0], "[[-1,\"昵称重复\"]]");
    EXPECT_EQ(user.m_data["nick_name"].String(), "老王");
    EXPECT_EQ(AlertMessage(), "");
    screen->textFieldDidEndEditing(*screen->nickField());
    Answer(CallsNamed("PUL.update_individual").back(), "not json");
    EXPECT_EQ(user.m_data["nick_name"].String(), "老王");
    Answer(sent[1], "[[0,\"\"]]");
    EXPECT_EQ(user.m_data["nick_name"].String(), " 小 明\" ");
}

TEST_F(UserInfoScreenTest, DownloadedPhotoGoesToTheCacheFile) {
    LogIn();
    std::filesystem::remove(CacheFile());
    auto* screen = Open();
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL:get_user_image");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "[{}]");
    // Three elements only: nothing.
    Answer(sent[0], "[[0,\"\",1,\"\",0],[\"image\"],[{}]]");
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    // A failed status with a data row is still used.
    screen->initPhoto();
    Answer(CallsNamed("PUL:get_user_image").back(), PhotoAnswer(Bmp(16, 16, {0, 200, 0}), -1));
    ASSERT_TRUE(std::filesystem::exists(CacheFile()));
    ui::ImagePtr cached = ui::ImageFromBytes(platform::ReadWholeFile(CacheFile()).value_or(""));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(platform::ReadWholeFile(CacheFile())->substr(1, 3), "PNG");
    EXPECT_EQ(screen->headPhoto()->image()->PixelWidth(), 16);
}

TEST_F(UserInfoScreenTest, AccountIdsThatCannotNameAFileWriteNothing) {
    LogIn();
    const std::string tmp = core::CachesPath("home/tmp");
    for (const std::string& id : {std::string("../escape"), std::string("a/b"), std::string(""),
                                  std::string("Z 1"), std::string(65, 'a'), std::string("..")}) {
        std::filesystem::remove_all(tmp);
        std::filesystem::remove(core::CachesPath("home/escape.png"));
        m_delegate->locator()->GetZavUserInfo()->m_zavid = id;
        auto* screen = Open();
        EXPECT_FALSE(screen->CachePath().has_value()) << id;
        Answer(CallsNamed("PUL:get_user_image").back(), PhotoAnswer(Bmp(8, 8, {1, 2, 3})));
        ZavDefaultUserPhotosController chooser(m_env);
        screen->imageSelect(chooser, ui::ImageFromBytes(Bmp(8, 8, {1, 2, 3})), "1");
        EXPECT_FALSE(std::filesystem::exists(tmp) && !std::filesystem::is_empty(tmp)) << id;
        EXPECT_FALSE(std::filesystem::exists(core::CachesPath("home/escape.png"))) << id;
        currentTab()->popToRootViewControllerAnimated(false);
        Settle();
    }
}

TEST_F(UserInfoScreenTest, LargePictureShrinksUnderTheSizeOrStopsAtHalfQuality) {
    // A plain picture fits at once; noise needs lower qualities, down to 0.5
    // at most, each tried only while the last one was too large.
    const struct {
        std::string bytes;
        bool plain;
    } cases[] = {{Bmp(600, 600, {20, 90, 200}), true},
                 {BmpBytes(1200, 900, testsupport::Noise(3)), false}};
    for (const auto& c : cases) {
        ui::ImagePtr picture = ui::ImageFromBytes(c.bytes);
        ASSERT_NE(picture, nullptr);
        std::optional<HeadPhotoJpeg> jpeg = EncodeHeadPhoto(*picture);
        ASSERT_TRUE(jpeg);
        ASSERT_FALSE(jpeg->qualities.empty());
        EXPECT_EQ(jpeg->qualities.front(), 1.0);
        const size_t tries = jpeg->qualities.size();
        EXPECT_EQ(c.plain, tries == 1) << tries;
        EXPECT_LE(tries, 6u);
        EXPECT_TRUE(tries == 6 || jpeg->bytes.size() <= kHeadPhotoBytes) << tries;
        EXPECT_DOUBLE_EQ(jpeg->qualities.back(), 1.0 - 0.1 * double(tries - 1));
        ui::ImagePtr decoded = ui::ImageFromBytes(jpeg->bytes);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->PixelWidth(), 72);
        EXPECT_EQ(decoded->PixelHeight(), 72);
    }
}

TEST_F(UserInfoScreenTest, AlbumPhotoIsCroppedUploadedAndCachedOnSuccess) {
    LogIn();
    std::filesystem::remove(CacheFile());
    TempFolder album;
    std::ofstream(album.Path() + "/p.bmp", std::ios::binary)
        << BmpBytes(900, 600, testsupport::Noise(11));
    ui::SetPhotoPicker(ui::PhotoSource::kPhotoLibrary, ui::FolderPhotoPicker(album.Path()));
    auto* screen = Open();
    screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    ASSERT_NE(screen->photoSheet(), nullptr);
    EXPECT_EQ(screen->photoSheet()->buttonTitleAtIndex(2), "系统头像");
    // No camera on this device: its choice does nothing.
    TapSheet(*screen, 0);
    EXPECT_EQ(Presented(*screen), nullptr);
    screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    TapSheet(*screen, 1);
    auto* cropper = dynamic_cast<ui::ImageCropController*>(Presented(*screen));
    ASSERT_NE(cropper, nullptr);
    EXPECT_EQ(cropper->options().maxZoom, 20);
    EXPECT_EQ(cropper->options().cropFrame.y(), 100);
    cropper->confirm();
    Settle();
    EXPECT_EQ(Presented(*screen), nullptr) << "the cropper is dismissed";
    EXPECT_EQ(screen->headPhoto()->image()->PixelWidth(), 600) << "the cropped square shows";
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL:upload_user_image");
    ASSERT_EQ(sent.size(), 1u);
    platform::Value body = BodyObject(sent[0].body);
    EXPECT_EQ(body["custom"].String(), "1");
    const std::string jpeg = Decode(body["image_info"].String());
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(jpeg, screen->headPhotoData());
    // A refusal: the alert, and the cached photo (none: the default) shows.
    Answer(sent[0], "[[-1,\"图片无效\"]]");
    EXPECT_EQ(AlertMessage(), "上传失败,请重新上传");
    DismissAlerts();
    EXPECT_TRUE(screen->headPhotoData().empty());
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    // A success caches the 72 x 72 thumbnail.
    screen->uploadImage();
    m_fake->Answer(CallsNamed("PUL:upload_user_image").back().jobNumber,
                   {{"ERR_CODE", "0"}, {"KEY_DATA", "[[0,\"\"]]"}});
    m_driver.RunTurn();
    EXPECT_EQ(AlertMessage(), "上传成功") << "shown for 0.3 s";
    Settle();
    DismissAlerts();
    ui::ImagePtr cached = ui::ImageFromBytes(platform::ReadWholeFile(CacheFile()).value_or(""));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->PixelWidth(), 72);
    EXPECT_EQ(cached->PixelHeight(), 72);
    EXPECT_TRUE(screen->headPhotoData().empty());
}

TEST_F(UserInfoScreenTest, SystemPhotosAreListedChosenAndCachedBeforeTheAnswer) {
    LogIn();
    std::filesystem::remove(CacheFile());
    const std::string folder = core::CachesPath("home/user/headphotos");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/sub");
    std::filesystem::create_directories(folder + "/odd.png");
    std::ofstream(folder + "/1.png", std::ios::binary)
        << *ui::EncodePng(*ui::ImageFromBytes(Bmp(20, 20, {200, 0, 0})));
    std::ofstream(folder + "/2.png", std::ios::binary)
        << *ui::EncodePng(*ui::ImageFromBytes(Bmp(20, 20, {0, 200, 0})));
    std::ofstream(folder + "/sub/7.png", std::ios::binary)
        << *ui::EncodePng(*ui::ImageFromBytes(Bmp(20, 20, {0, 0, 200})));
    std::ofstream(folder + "/readme.txt") << "not a photo";

    auto* screen = Open();
    screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    TapSheet(*screen, 2);
    auto* chooser =
        dynamic_cast<ZavDefaultUserPhotosController*>(currentTab()->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->appDelegate, screen);
    std::set<std::string> ids;
    for (const auto& p : chooser->photos()) ids.insert(p.photoID);
    EXPECT_EQ(ids, (std::set<std::string>{"1", "2", "sub/7", "odd"}));
    ASSERT_EQ(chooser->cells().size(), 4u);
    // Four to a row on the screen's width, each a quarter less 10.
    const double side = chooser->collectionView()->bounds().width() * 0.25 - 10;
    EXPECT_DOUBLE_EQ(chooser->cells()[0]->frame().width(), side);
    EXPECT_DOUBLE_EQ(chooser->cells()[3]->frame().y(), chooser->cells()[0]->frame().y());

    size_t seven = 0;
    while (chooser->photos()[seven].photoID != "sub/7") ++seven;
    chooser->cells()[seven]->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    Settle();
    EXPECT_EQ(currentTab()->topViewController(), screen) << "the chooser is popped";
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL:upload_user_image");
    ASSERT_EQ(sent.size(), 1u);
    platform::Value body = BodyObject(sent[0].body);
    EXPECT_EQ(body["custom"].String(), "0");
    EXPECT_EQ(body["image_id"].String(), "sub/7");
    EXPECT_EQ(body["image_info"].String(), "");
    ASSERT_TRUE(std::filesystem::exists(CacheFile())) << "written before the answer";
    Answer(sent[0], "");
    EXPECT_EQ(AlertMessage(), "上传失败,请重新上传");
    DismissAlerts();
    ui::ImagePtr cached = ui::ImageFromBytes(platform::ReadWholeFile(CacheFile()).value_or(""));
    ASSERT_NE(cached, nullptr);
    EXPECT_GT(cached->PixelAt(5, 5).b, 0.7) << "the chosen photo stays";

    // "取消" closes a chooser as soon as it is touched.
    screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    TapSheet(*screen, 2);
    chooser = dynamic_cast<ZavDefaultUserPhotosController*>(currentTab()->topViewController());
    ASSERT_NE(chooser, nullptr);
    chooser->cancelButton()->sendActionsForControlEvents(ui::kControlEventTouchDown);
    Settle();
    EXPECT_EQ(currentTab()->topViewController(), screen);
    std::filesystem::remove_all(folder);
}

TEST_F(UserInfoScreenTest, LimitedModeShowsTheDefaultPhotoAndOffersNoChoice) {
    LogIn();
    m_delegate->ctrlSetting()->bLimitPUL = true;
    auto* screen = Open();
    EXPECT_TRUE(CallsNamed("PUL:get_user_image").empty());
    ASSERT_NE(screen->headPhoto(), nullptr);
    EXPECT_NE(screen->headPhoto()->image(), nullptr);
    screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 0});
    EXPECT_EQ(screen->photoSheet(), nullptr);
    // The password row still leads on.
    screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 3});
    Settle();
    EXPECT_NE(dynamic_cast<ZavChangePasswordsViewController*>(currentTab()->topViewController()),
              nullptr);
}

}  // namespace
