// The head photo: requested once a logged-in user has none cached, stored
// under the one-account id of the request as PNG whatever picture came;
// ids that cannot name a file and answers that hold no picture write
// nothing; the cache sizes.
#include <sys/stat.h>

#include <fstream>

#include "files/atomic_file.h"
#include "head_photo.h"
#include "ui/image.h"
#include "safevcrt_text.h"
#include "shell_services_fixture.h"

namespace {

using namespace shelltest;
using shell::HeadPhoto;

// The signature and header chunk of a 1 x 1 image, and an end chunk.
std::string TinyPng() {
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    0,    1,    0,    0, 0, 1,
                                   8,    6,   0,   0,   0,    0x1F, 0x15, 0xC4, 0x89, 0, 0, 0,
                                   0,    'I', 'E', 'N', 'D',  0xAE, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

std::string Base64(const std::string& bytes) {
    std::string out(bytes.size() * 2 + 8, '\0');
    const int n = Base64Encode(bytes.data(), int(bytes.size()), out.data(), int(out.size()));
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

std::string PhotoAnswer(const std::string& base64) {
    return R"([[0,"",1,"",0],["image"],[{}],[")" + base64 + R"("]])";
}

class HeadPhotoTest : public ShellServicesTest {
protected:
    void LogIn(const std::string& zavid) {
        User().m_zavid = zavid;
        User().m_token = "t";
        User().m_uid = "13800000000";
    }
};

TEST_F(HeadPhotoTest, PhotoIsStoredUnderTheIdOfTheRequest) {
    Launch(6, false);
    LogIn("Z1");
    m_services->photo().downloadHeadPhoto();
    auto request = Last("CallKwL", "PUL:get_user_image");
    EXPECT_EQ(request.body, "[{}]");
    EXPECT_EQ(request.sessionType, 6);
    // The user changes before the answer: the photo stays with Z1.
    User().m_zavid = "Z2";
    ASSERT_TRUE(AnswerLast("CallKwL", "PUL:get_user_image", Text(PhotoAnswer(Base64(TinyPng())))));
    const std::string path = *HeadPhoto::PhotoPath("Z1");
    EXPECT_EQ(platform::ReadWholeFile(path), TinyPng());
    EXPECT_FALSE(HeadPhoto::PhotoPath("Z2") &&
                 HeadPhoto::fileSizeAtPath(*HeadPhoto::PhotoPath("Z2")) > 0);

    // Cached: no new request; an empty file does not count.
    User().m_zavid = "Z1";
    const size_t before = CallsOf("CallKwL", "PUL:get_user_image").size();
    m_services->photo().downloadHeadPhoto();
    EXPECT_EQ(CallsOf("CallKwL", "PUL:get_user_image").size(), before);
    ASSERT_TRUE(platform::WriteFileAtomically(path, ""));
    m_services->photo().downloadHeadPhoto();
    EXPECT_EQ(CallsOf("CallKwL", "PUL:get_user_image").size(), before + 1);

    // No request without a full login.
    User().m_zavid = "Z3";
    User().m_token.clear();
    m_services->photo().downloadHeadPhoto();
    EXPECT_EQ(CallsOf("CallKwL", "PUL:get_user_image").size(), before + 1);
}

TEST_F(HeadPhotoTest, IdsThatCannotNameAFileAreNeitherAskedNorWritten) {
    Launch(6, false);
    const char* ids[] = {
        "../../Documents/account", "a/b", "..", "", "Z 1", "Z1.png", "\xE5\xB0\x8F", "Z\n"};
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        LogIn(id);
        const size_t before = CallsOf("CallKwL", "PUL:get_user_image").size();
        m_services->photo().downloadHeadPhoto();
        EXPECT_EQ(CallsOf("CallKwL", "PUL:get_user_image").size(), before);
        // An answer naming such an id writes nothing either.
        m_services->photo().OnDownLoadReceive(Value(Text(PhotoAnswer(Base64(TinyPng())))),
                                              Value(id));
        EXPECT_FALSE(HeadPhoto::PhotoPath(id));
    }
    EXPECT_TRUE(HeadPhoto::ValidUserId(std::string(64, 'a')));
    EXPECT_FALSE(HeadPhoto::ValidUserId(std::string(65, 'a')));
    EXPECT_TRUE(HeadPhoto::ValidUserId("Z_1-a"));
    EXPECT_EQ(HeadPhoto::folderSizeAtPath(platform::Folders::Caches() + "/home/tmp"), 0);
}

TEST_F(HeadPhotoTest, AnswersWithoutAPictureWriteNothing) {
    Launch(6, false);
    const struct {
        const char* name;
        std::string data;
        int64_t errCode;
        bool notice;
    } cases[] = {
        {"error", PhotoAnswer(Base64(TinyPng())), 5, true},
        {"three elements", R"([[0],["image"],[{}]])", 0, false},
        {"empty row", R"([[0],["image"],[{}],[]])", 0, false},
        {"empty text", PhotoAnswer(""), 0, false},
        {"not an image", PhotoAnswer(Base64("GIF89a not a png at all, just bytes")), 0, false},
        {"cut image", PhotoAnswer(Base64(TinyPng().substr(0, 20))), 0, false},
        {"number", R"([[0],["image"],[{}],[42]])", 0, false},
        {"not JSON", "image", 0, false},
        {"empty", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_services->photo().OnDownLoadReceive(Value(Text(c.data, c.errCode)), Value("Z1"));
        m_driver.RunTurn();
        EXPECT_EQ(HeadPhoto::fileSizeAtPath(*HeadPhoto::PhotoPath("Z1")), 0);
        EXPECT_EQ(Shows("refused"), c.notice);
        m_driver.AdvanceClock(3000);
    }
}

// The server may send any kind of picture: a JPEG or a GIF is kept as a
// PNG of the same pixels; a header that claims a picture of 60000 pixels a
// side is not decoded at all.
TEST_F(HeadPhotoTest, AnyPictureIsKeptAsPng) {
    Launch(6, false);
    const struct {
        const char* file;
        ui::Color colour;
        int width;
    } cases[] = {{"head_photo_red.jpg", ui::Color::FromRgb(1, 0, 0, 1), 8},
                 {"head_photo_blue.gif", ui::Color::FromRgb(0, 0, 1, 1), 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto picture =
            platform::ReadWholeFile(std::string(CLIENT_TEST_DATA "/shell/") + c.file);
        ASSERT_TRUE(picture.has_value());
        const std::string path = *HeadPhoto::PhotoPath("Z1");
        ASSERT_TRUE(platform::MakeFolders(platform::Folders::Caches() + "/home/tmp"));
        ASSERT_TRUE(platform::WriteFileAtomically(path, ""));
        m_services->photo().OnDownLoadReceive(Value(Text(PhotoAnswer(Base64(*picture)))),
                                              Value("Z1"));
        const auto stored = platform::ReadWholeFile(path);
        ASSERT_TRUE(stored.has_value());
        ASSERT_GT(stored->size(), 8u);
        EXPECT_EQ(stored->substr(1, 3), "PNG");
        ui::Image::ClearCache();
        const auto image = ui::Image::FromFile(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->PixelWidth(), c.width);
        const ui::Color centre = image->PixelAt(c.width / 2, 2);
        EXPECT_NEAR(centre.r, c.colour.r, 0.05);
        EXPECT_NEAR(centre.b, c.colour.b, 0.05);
    }
    // GIF89a, 60000 x 60000, then nothing: refused by its stated size.
    const std::string huge =
        std::string("GIF89a\x60\xEA\x60\xEA\x80\x00\x00", 13) + std::string(20, '\0');
    const std::string path = *HeadPhoto::PhotoPath("Z2");
    m_services->photo().OnDownLoadReceive(Value(Text(PhotoAnswer(Base64(huge)))), Value("Z2"));
    EXPECT_EQ(HeadPhoto::fileSizeAtPath(path), 0);
}

TEST(HeadPhotoSizes, FileAndFolderSizes) {
    TempFolder root;
    const std::string top = root.Path() + "/tmp";
    EXPECT_EQ(HeadPhoto::folderSizeAtPath(top), 0);
    EXPECT_EQ(HeadPhoto::fileSizeAtPath(top + "/none"), 0);
    ASSERT_TRUE(platform::MakeFolders(top + "/sub/deeper"));
    ASSERT_TRUE(platform::WriteFileAtomically(top + "/a.png", std::string(100, 'x')));
    ASSERT_TRUE(platform::WriteFileAtomically(top + "/sub/b.png", std::string(20, 'x')));
    ASSERT_TRUE(platform::WriteFileAtomically(top + "/sub/deeper/c", std::string(3, 'x')));
    EXPECT_EQ(HeadPhoto::fileSizeAtPath(top + "/a.png"), 100);
    EXPECT_EQ(HeadPhoto::folderSizeAtPath(top), 123.0f);
    EXPECT_EQ(HeadPhoto::folderSizeAtPath(top + "/sub"), 23.0f);
    // A regular file has nothing below it.
    EXPECT_EQ(HeadPhoto::folderSizeAtPath(top + "/a.png"), 0);
}

}  // namespace
