// The message detail pages over the fake session manager: hostile texts in
// the template's calls, the picture names used as file names, the pictures'
// downloads and their order, the text size, a tapped picture opening the
// image viewer (zoom, save, close), the addresses the page may go to, and
// the menu page's text size, shares and favourite.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../shell_screens/screen_fixture.h"
#include "json/value_json.h"
#include "message_detail_screens.h"
#include "message_detail_text.h"
#include "page_leave_probe.h"
#include "pushed_screen.h"
#include "screen_registry.h"
#include "files/atomic_file.h"
#include "safevcrt_text.h"
#include "share/share_intent.h"
#include "ui/alert_view.h"
#include "ui/image_encoding.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/photo_album.h"
#include "zav_image_view_controller.h"
#include "zav_message_detail_extend_view_controller.h"

namespace {

using messages::ZavMessageDetailExtendViewController;
using messages::ZavMessageDetailViewController;

platform::Dictionary DetailReply(const std::string& keyData, int code = 0,
                                 const std::string& info = "") {
    return {{"ERR_CODE", int64_t(code)}, {"ERR_INFO", info}, {"KEY_DATA", keyData}};
}

// The texts a template call hands the page: the arguments between the
// function's parentheses read as JSON literals.
std::vector<std::string> CallArguments(const std::string& call, const std::string& function) {
    if (call.rfind(function + "(", 0) != 0 || call.back() != ')') return {};
    const std::string literal = call.substr(function.size() + 1, call.size() - function.size() - 2);
    std::optional<platform::Value> v = platform::ReadJson("[" + literal + "]");
    std::vector<std::string> texts;
    for (size_t i = 0; v && i < v->Count(); ++i) texts.push_back((*v)[i].StringValue());
    return texts;
}
// The first of them.
std::optional<std::string> CallArgument(const std::string& call, const std::string& function) {
    const std::vector<std::string> texts = CallArguments(call, function);
    if (texts.empty()) return std::nullopt;
    return texts[0];
}

TEST(MessageDetailText, HostileTextsStayInsideTheirLiteralAndOutOfTheMarkup) {
    const struct {
        std::string text, markup;
    } cases[] = {
        {"plain 标题", "plain 标题"},
        {"say \"hi\" it's", "say &quot;hi&quot; it&#39;s"},
        {"</script><script>alert(1)</script>",
         "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"line\xE2\x80\xA8sep\xE2\x80\xA9para", "line\xE2\x80\xA8sep\xE2\x80\xA9para"},
        {"back\\slash'); evil('", "back\\slash&#39;); evil(&#39;"},
        {"<img src=x onerror=alert(1)>&amp;", "&lt;img src=x onerror=alert(1)&gt;&amp;amp;"},
    };
    for (const auto& c : cases) {
        const std::string call = messages::TemplateCall("addtitle", c.text);
        EXPECT_EQ(call.find("</"), std::string::npos) << call;
        EXPECT_EQ(call.find("\xE2\x80\xA8"), std::string::npos) << call;
        EXPECT_EQ(call.find("\xE2\x80\xA9"), std::string::npos) << call;
        EXPECT_EQ(CallArgument(call, "addtitle"), c.markup) << call;
    }
    // The body: escaped first, then its line breaks as the only markup.
    const std::string body = messages::BodyCall("a\r\nb\nc \"q\" <br>");
    EXPECT_EQ(CallArgument(body, "addtext"), "a<br>b<br>c &quot;q&quot; &lt;br&gt;");
}

TEST(MessageDetailText, OnlyPlainPictureNamesNameFiles) {
    const struct {
        const char* name;
        bool plain, remote;
    } cases[] = {
        {"88121", true, true},  {"msg_pic-0", true, true},   {"msgpic0.png", false, true},
        {"", false, false},     {"../etc", false, false},    {"a/b", false, false},
        {"a b", false, false},  {"x.png.exe", false, false}, {"x.", false, false},
        {"图片", false, false}, {"a\n", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messages::IsPlainPictureName(c.name), c.plain) << c.name;
        EXPECT_EQ(messages::IsPlainRemotePictureName(c.name), c.remote) << c.name;
    }
    EXPECT_TRUE(messages::IsPlainPictureName(std::string(64, 'a')));
    EXPECT_FALSE(messages::IsPlainPictureName(std::string(65, 'a')));
    EXPECT_EQ(messages::PictureFileName("8812", 1), "88121");
    EXPECT_EQ(messages::PictureFileName("../../x", 0), std::nullopt);
    EXPECT_EQ(messages::PictureFileName(std::string(64, '9'), 0), std::nullopt);
}

std::string PictureTap(const std::string& path, const char* command = "Get_Ret", int elements = 4) {
    platform::Array args{platform::Value(platform::Dictionary{{"gntype", path}})};
    for (int i = 1; i < elements; ++i) args.emplace_back("");
    const std::string json = *platform::WriteJson(platform::Value(args));
    std::string escaped;
    for (unsigned char c : json) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        escaped += std::isalnum(c) ? std::string(1, char(c)) : std::string(hex);
    }
    return std::string("js-frame:") + command + ";;0;;0;;picture;;" + escaped + ";;";
}

TEST(MessageDetailText, ATappedPictureNamesAPlainPngOnly) {
    EXPECT_EQ(messages::TappedPictureFile(PictureTap("../../../home/tmp/88121.png")), "88121.png");
    EXPECT_EQ(messages::TappedPictureFile(PictureTap("88121.png")), "88121.png");
    for (const std::string& url :
         {PictureTap("../../../etc/passwd"), PictureTap("../../../home/tmp/..png"),
          PictureTap("../tmp/a b.png"), PictureTap(""), PictureTap("x/88121.png", "Other"),
          PictureTap("x/88121.png", "Get_Ret", 3), std::string("js-frame:Get_Ret;;0;;0"),
          std::string("js-frame:Get_Ret;;0;;0;;p;;%ZZ;;"), std::string("http://x/88121.png")})
        EXPECT_EQ(messages::TappedPictureFile(url), std::nullopt) << url;
}

class MessageDetailTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_locator.statusBarNotice = [this](std::string_view text) { m_notices.emplace_back(text); };
        m_core.zavuserinfo->m_zavid = "zav-1";
        m_settings.sessionType = 6;
        platform::ShareRecorder::Main().Clear();
    }
    void TearDown() override {
        if (ui::AlertView* alert = ui::AlertView::Showing())
            alert->dismissWithClickedButtonIndex(0, false);
        ui::SetPhotoAlbumWriter(nullptr);
        ScreenTest::TearDown();
    }
    template <class Page>
    void Fill(Page& page, std::vector<std::string> images = {}) {
        page.webTitle = "标题";
        page.webDate = "2026-12-01 10:00:00 签名";
        page.webTime = "2026-12-01 10:00:00";
        page.webAbstract = "摘要";
        page.webContent = "a\r\nb\nc";
        page.messageID = "8812";
        if (!images.empty()) page.setImageUrl(std::move(images));
    }
    std::shared_ptr<ZavMessageDetailViewController> Plain(std::vector<std::string> images = {}) {
        auto page = std::make_shared<ZavMessageDetailViewController>(m_locator);
        Fill(*page, std::move(images));
        return page;
    }
    std::shared_ptr<ZavMessageDetailExtendViewController> WithMenu(
        std::vector<std::string> items = {"XXMORE_ZZAV", "XXMORE_FXDQQ", "XXMORE_FXDWB",
                                          "XXMORE_SHOUCANG"},
        std::vector<std::string> images = {}) {
        auto page = std::make_shared<ZavMessageDetailExtendViewController>(m_locator, items);
        Fill(*page, std::move(images));
        return page;
    }
    std::vector<FakeSessionMgr::Call> CallsOf(const std::string& name) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == name || c.op == name) out.push_back(c);
        return out;
    }
    void AnswerLast(const platform::Dictionary& answer) {
        ASSERT_FALSE(m_fake->Pending().empty());
        ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(), answer));
        m_driver.RunTurn();
    }
    std::string AlertMessage() const {
        ui::AlertView* alert = ui::AlertView::Showing();
        return alert ? alert->message() : std::string();
    }
    void CloseAlert() {
        if (ui::AlertView* alert = ui::AlertView::Showing())
            alert->dismissWithClickedButtonIndex(0, false);
        m_driver.RunTurn();
    }
    std::string Picture(const std::string& name) const {
        return m_caches + "/home/tmp/" + name + ".png";
    }
    // A small real picture file.
    void WritePicture(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string bytes =
            *ui::EncodePng(*ui::Image::Solid(ui::Color::FromBytes(20, 90, 200), {30, 20}));
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The scripts after the end of loading.
    static std::vector<std::string> Finish(ZavMessageDetailViewController& page) {
        const size_t before = page.scripts().size();
        page.webViewDidFinishLoad(*page.webView());
        return {page.scripts().begin() + long(before), page.scripts().end()};
    }

    std::vector<std::string> m_notices;
    std::shared_ptr<ui::NavigationController> m_nav;
};

TEST_F(MessageDetailTest, TheEndOfLoadingFillsTheTemplateInOrder) {
    auto page = Plain();
    m_nav = ShowPushed(m_driver, page);
    ASSERT_NE(page->webView(), nullptr);
    auto* title = dynamic_cast<ui::Label*>(page->navigationItem().titleView.get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "详细内容");
    // The screen's height less the bar and the status bar.
    EXPECT_EQ(page->webView()->frame().size.height, 667 - 64);
    EXPECT_TRUE(page->scripts().empty());
    EXPECT_TRUE(CallsOf("DownLoadFile").empty());
    const std::vector<std::string> scripts = Finish(*page);
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_EQ(CallArgument(scripts[0], "addtitle"), "标题");
    EXPECT_EQ(CallArgument(scripts[1], "addtime"), "2026-12-01 10:00:00 签名");
    EXPECT_EQ(CallArgument(scripts[2], "addtext"), "a<br>b<br>c");
    EXPECT_EQ(scripts[3], "changeFontSize(1)");

    // The size set after loading applies at once.
    page->setIsShowBigFont(true);
    EXPECT_EQ(page->scripts().back(), "changeFontSize(2)");
}

TEST_F(MessageDetailTest, LargeTextSetBeforeLoadingAppliesOnceAtTheEnd) {
    auto page = Plain();
    page->setIsShowBigFont(true);
    m_nav = ShowPushed(m_driver, page);
    EXPECT_TRUE(page->scripts().empty());
    const std::vector<std::string> scripts = Finish(*page);
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), "changeFontSize(2)"), 1);
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), "changeFontSize(1)"), 0);
}

TEST_F(MessageDetailTest, PicturesComeTogetherInOrderWhateverOrderTheirDownloadsEnd) {
    // Picture 1 is there already; a picture of no bytes counts as missing.
    WritePicture(Picture("88121"));
    std::filesystem::create_directories(m_caches + "/home/tmp");
    std::ofstream(Picture("88123")).close();
    auto page = Plain({"msgpic0.png", "msgpic1.png", "msgpic2.png", "msgpic3.png"});
    const auto downloads = CallsOf("DownLoadFile");
    ASSERT_EQ(downloads.size(), 3u);
    EXPECT_EQ(downloads[0].name, "msgpic0.png");
    EXPECT_EQ(downloads[0].body, Picture("88120"));
    EXPECT_EQ(downloads[2].body, Picture("88123"));
    EXPECT_EQ(downloads[0].sessionType, 6);
    m_nav = ShowPushed(m_driver, page);
    const std::vector<std::string> scripts = Finish(*page);
    for (const std::string& s : scripts) EXPECT_NE(s.rfind("addimg", 0), 0u) << s;

    const std::vector<uint32_t> pending = m_fake->Pending();
    ASSERT_EQ(pending.size(), 3u);
    const size_t before = page->scripts().size();
    ASSERT_TRUE(m_fake->Answer(pending[2], DetailReply("")));
    ASSERT_TRUE(m_fake->Answer(pending[0], DetailReply("", -1, "no file")));
    EXPECT_EQ(page->scripts().size(), before);
    ASSERT_TRUE(m_fake->Answer(pending[1], DetailReply("")));
    EXPECT_EQ(page->scripts().size(), before);  // picture 0 failed: not all there
    EXPECT_TRUE(m_notices.empty());

    // The page opened again finds three of four and fetches the last.
    WritePicture(Picture("88120"));
    WritePicture(Picture("88122"));
    WritePicture(Picture("88123"));
    auto again = Plain({"msgpic0.png", "msgpic1.png", "msgpic2.png", "msgpic3.png"});
    EXPECT_EQ(again->presentPictures(), 4u);
    m_nav = ShowPushed(m_driver, again);
    const std::vector<std::string> filled = Finish(*again);
    std::vector<std::string> added;
    for (const std::string& s : filled)
        if (s.rfind("addimg", 0) == 0) added.push_back(*CallArgument(s, "addimg"));
    EXPECT_EQ(added, (std::vector<std::string>{
                         "../../../home/tmp/88120.png", "../../../home/tmp/88121.png",
                         "../../../home/tmp/88122.png", "../../../home/tmp/88123.png"}));
    // The page reads no file outside its folder: each picture's bytes come
    // with it as a data address.
    for (const std::string& s : filled) {
        if (s.rfind("addimg", 0) != 0) continue;
        const std::vector<std::string> args = CallArguments(s, "addimg");
        ASSERT_EQ(args.size(), 2u);
        const std::string prefix = "data:image/png;base64,";
        ASSERT_EQ(args[1].rfind(prefix, 0), 0u);
        std::string bytes(args[1].size(), '\0');
        const int n = Base64Decode(args[1].c_str() + prefix.size(),
                                   reinterpret_cast<LPBYTE>(bytes.data()), int(bytes.size()));
        ASSERT_GT(n, 0);
        bytes.resize(size_t(n));
        const std::string file = *CallArgument(s, "addimg");
        EXPECT_EQ(bytes, platform::ReadWholeFile(m_caches + "/" + file.substr(9)));
    }
}

TEST_F(MessageDetailTest, ThreeDownloadsEndingTwoZeroOneAddThePicturesOnceAfterTheLast) {
    auto page = Plain({"a", "b", "c"});
    m_nav = ShowPushed(m_driver, page);
    Finish(*page);
    const std::vector<uint32_t> pending = m_fake->Pending();
    ASSERT_EQ(pending.size(), 3u);
    const size_t before = page->scripts().size();
    ASSERT_TRUE(m_fake->Answer(pending[2], DetailReply("")));
    ASSERT_TRUE(m_fake->Answer(pending[0], DetailReply("")));
    EXPECT_EQ(page->scripts().size(), before);
    ASSERT_TRUE(m_fake->Answer(pending[1], DetailReply("")));
    const std::vector<std::string> after(page->scripts().begin() + long(before),
                                         page->scripts().end());
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(CallArgument(after[i], "addimg"),
                  "../../../home/tmp/8812" + std::to_string(i) + ".png");
}

TEST_F(MessageDetailTest, ServerNamesThatAreNoPlainFileNamesAreRefused) {
    auto page = std::make_shared<ZavMessageDetailViewController>(m_locator);
    page->messageID = "../../../../etc/x";
    page->setImageUrl(std::vector<std::string>{"msgpic0.png"});
    EXPECT_TRUE(CallsOf("DownLoadFile").empty());

    auto other = Plain({"../../secret.png", "ok.png", "a/b.png"});
    const auto downloads = CallsOf("DownLoadFile");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].name, "ok.png");
    EXPECT_FALSE(std::filesystem::exists(m_caches + "/etc"));
}

TEST_F(MessageDetailTest, ATappedPictureOpensTheViewerOnItsFileAndBackRunsTheCallBack) {
    WritePicture(Picture("88121"));
    auto page = Plain();
    int reloads = 0;
    page->dataReloadCallBack = [&] { ++reloads; };
    m_nav = ShowPushed(m_driver, page);
    ui::WebView& web = *page->webView();
    EXPECT_TRUE(page->shouldStartLoadWithRequest(
        web, "file://" + messages::MessageTemplatePath(m_caches, false),
        ui::WebNavigationType::kOther));
    EXPECT_FALSE(page->shouldStartLoadWithRequest(web, "file:///x/shared.html",
                                                  ui::WebNavigationType::kOther));
    EXPECT_FALSE(page->shouldStartLoadWithRequest(web, PictureTap("../../../etc/passwd"),
                                                  ui::WebNavigationType::kLinkClicked));
    EXPECT_EQ(m_nav->topViewController(), page.get());
    EXPECT_FALSE(page->shouldStartLoadWithRequest(web, PictureTap("../../../home/tmp/88121.png"),
                                                  ui::WebNavigationType::kLinkClicked));
    m_driver.RunTurn();
    auto* viewer = dynamic_cast<messages::ZavImageViewController*>(m_nav->topViewController());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->imagePath, Picture("88121"));
    EXPECT_TRUE(viewer->hidesBottomBarWhenPushed());
    EXPECT_TRUE(m_nav->isNavigationBarHidden());
    ASSERT_NE(viewer->photoView()->image(), nullptr);
    EXPECT_EQ(viewer->photoView()->image()->PixelWidth(), 30);

    // A double tap zooms and leaves the viewer open; a single tap closes it.
    const ui::Point middle = ui::TestDriver::CenterOf(*viewer->photoView());
    m_driver.DoubleTap(middle);
    m_driver.AdvanceClock(600);
    EXPECT_EQ(viewer->photoView()->zoomScale(), ui::ZoomImageView::kDoubleTapZoomScale);
    EXPECT_EQ(m_nav->topViewController(), viewer);
    m_driver.Tap(middle);
    m_driver.AdvanceClock(600);
    EXPECT_EQ(m_nav->topViewController(), page.get());
    EXPECT_FALSE(m_nav->isNavigationBarHidden());

    page->back();
    m_driver.AdvanceClock(600);
    EXPECT_EQ(reloads, 1);
    EXPECT_NE(m_nav->topViewController(), page.get());
}

// The template page moves itself by script, a refresh, a form and a link
// to a file outside the web application's folder: each is refused and
// logged, and the page stays; it still goes to a page of the folder.
TEST_F(MessageDetailTest, ThePageGoesNowhereTheAddressRuleRefuses) {
    const std::string folder = m_caches + "/home/webApp/app/mainhtml/shared";
    std::ofstream(folder + "/next.html") << pageleave::ProbePage("next");
    std::ofstream(m_caches + "/home/other.html") << pageleave::ProbePage("other");
    auto page = Plain();
    m_nav = ShowPushed(m_driver, page);
    ui::WebView& web = *page->webView();
    const auto turn = [this] { m_driver.RunTurn(); };
    ASSERT_TRUE(pageleave::Until(
        [&] {
            return web.url().starts_with("file://" + folder + "/shared.html") && !web.isLoading();
        },
        turn));
    const std::string outside = "file://" + m_caches + "/home/other.html";
    pageleave::ExpectEveryWayRefused(web, outside, "message page refused: " + outside, turn);
    pageleave::ExpectNavigatesInside(web, "next.html", "next", turn);
}

TEST_F(MessageDetailTest, SavingWritesTheAlbumAndShowsTheNoticeForOneSecond) {
    WritePicture(Picture("88121"));
    const std::string album = m_caches + "/album";
    ui::SetPhotoAlbumWriter(ui::FolderPhotoAlbumWriter(album));
    auto viewer = std::make_shared<messages::ZavImageViewController>(m_locator);
    viewer->setImagePath(Picture("88121"));
    m_nav = ShowPushed(m_driver, viewer);
    ASSERT_NE(viewer->saveButton(), nullptr);
    EXPECT_EQ(viewer->saveButton()->frame(),
              ui::Rect(viewer->view()->bounds().size.width - 60,
                       viewer->view()->bounds().size.height - 60, 40, 40));
    m_driver.Tap(*viewer->saveButton());
    m_driver.AdvanceClock(400);
    EXPECT_TRUE(std::filesystem::exists(album + "/photo-1.png"));
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(ui::AlertView::Showing()->title(), "存储成功");
    EXPECT_EQ(AlertMessage(), "已保存至相册");
    EXPECT_EQ(m_nav->topViewController(), viewer.get());  // the tap was the button's
    m_driver.AdvanceClock(500);
    EXPECT_NE(ui::AlertView::Showing(), nullptr);
    // At one second it fades out by itself.
    m_driver.AdvanceClock(200);
    m_driver.AdvanceClock(500);
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);

    // A picture that is not there: an empty view, nothing saved, told so.
    auto missing = std::make_shared<messages::ZavImageViewController>(m_locator);
    missing->setImagePath(Picture("99990"));
    m_nav = ShowPushed(m_driver, missing);
    EXPECT_EQ(missing->photoView()->image(), nullptr);
    missing->btnSaveClick();
    EXPECT_FALSE(std::filesystem::exists(album + "/photo-2.png"));
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);
    EXPECT_FALSE(m_notices.empty());
}

TEST_F(MessageDetailTest, TheMenuHoldsTheLayoutsRowsAndTextSizeStepsAndIsKept) {
    auto page = WithMenu({"XXMORE_ZZAV", "XXMORE_SHOUCANG"});
    m_nav = ShowPushed(m_driver, page);
    ASSERT_NE(page->moreButton(), nullptr);
    EXPECT_EQ(page->dropdownList()->frame().size.height, 0);
    m_driver.Tap(*page->moreButton());
    m_driver.AdvanceClock(300);
    EXPECT_TRUE(page->isOpened());
    EXPECT_EQ(page->dropdownList()->frame().size.height, 88);
    EXPECT_EQ(page->RowLabel("XXMORE_ZZAV"), "增大字体");
    EXPECT_EQ(page->RowLabel("XXMORE_SHOUCANG"), "收藏");
    EXPECT_EQ(page->RowLabel("XXMORE_OTHER"), "");

    Finish(*page);
    page->ChooseRow(0);
    m_driver.AdvanceClock(300);
    EXPECT_FALSE(page->isOpened());
    EXPECT_EQ(page->scripts().back(), "changeFontSize(2)");
    EXPECT_TRUE(shell::ControllerCustomSetting().showBigSize);
    EXPECT_EQ(page->RowLabel("XXMORE_ZZAV"), "减小字体");
    // A page opened afterwards starts large.
    auto next = WithMenu();
    m_nav = ShowPushed(m_driver, next);
    EXPECT_EQ(Finish(*next).back(), "changeFontSize(2)");
    // The second step comes back to normal.
    page->OnbtnSetfontClick();
    EXPECT_EQ(page->scripts().back(), "changeFontSize(1)");
    EXPECT_FALSE(shell::ControllerCustomSetting().showBigSize);
}

TEST_F(MessageDetailTest, ShareAsksTheLinkAndRecordsTheIntent) {
    auto page = WithMenu({"XXMORE_FXDQQ"}, {"a.png", "b.png"});
    m_nav = ShowPushed(m_driver, page);
    page->webTitle = "早报 \"100%\"";
    page->OnbtnShare2WeiboClick();
    auto shares = CallsOf("SHARE:shareinsert");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].op, "CallKwLGBK");
    EXPECT_EQ(shares[0].sessionType, 6);
    std::optional<platform::Value> body = platform::ReadJson(shares[0].body);
    ASSERT_TRUE(body);
    const platform::Value& share = (*body)[size_t(0)];
    EXPECT_EQ(share["share_content"].StringValue(),
              "早报 \"100%\"&2026-12-01 10:00:00 签名&a.png,b.png&a\r\nb\nc");
    EXPECT_EQ(share["share_channel"].StringValue(), "5");
    EXPECT_EQ(share["share_type"].StringValue(), "1");

    AnswerLast(DetailReply(R"([[0],[],[],["1","http://share.example/m/8812"]])"));
    const platform::ShareIntent* last = platform::ShareRecorder::Main().last();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->target, "weibo");
    EXPECT_EQ(last->url, "http://share.example/m/8812");
    EXPECT_EQ(last->title, "早报 \"100%\"");
    EXPECT_EQ(last->text, "早报 \"100%\"");
    EXPECT_EQ(last->description, "摘要");

    // Without pictures the third part is empty; a bad answer tells the user.
    auto bare = WithMenu();
    m_nav = ShowPushed(m_driver, bare);
    bare->OnbtnShare2WechartClick();
    body = platform::ReadJson(CallsOf("SHARE:shareinsert").back().body);
    EXPECT_EQ((*body)[size_t(0)]["share_content"].StringValue(),
              "标题&2026-12-01 10:00:00 签名&&a\r\nb\nc");
    AnswerLast(DetailReply(R"([[0],[],[],["1",""]])"));
    EXPECT_EQ(AlertMessage(), "数据获取失败");
    CloseAlert();
    EXPECT_EQ(platform::ShareRecorder::Main().intents().size(), 1u);
    bare->OnbtnShare2FriendsClick();
    AnswerLast(DetailReply("", -3, "share down"));
    EXPECT_EQ(m_notices.back(), "share down");

    // A message without a title is not shared.
    const size_t sent = CallsOf("SHARE:shareinsert").size();
    bare->webTitle.clear();
    bare->OnbtnShare2qqClick();
    EXPECT_EQ(AlertMessage(), "暂不支持分享该类型文章");
    EXPECT_EQ(CallsOf("SHARE:shareinsert").size(), sent);
}

TEST_F(MessageDetailTest, FavouriteOnAndOffFollowsTheServersAnswers) {
    auto page = WithMenu();
    page->webAbstract = std::string(150, 'x');
    m_nav = ShowPushed(m_driver, page);
    auto checks = CallsOf("ZXG.CLOUD_COLLECT_ISEXIST");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].body, R"([{"ZAVID":"zav-1","CollectType":"2","Collect":"8812"}])");
    AnswerLast(DetailReply(R"([[0],[],[],["0",""]])"));
    EXPECT_FALSE(page->isFav());

    page->OnbtnShare2Favorate();
    auto adds = CallsOf("ZXG.CLOUD_COLLECT_ADD");
    ASSERT_EQ(adds.size(), 1u);
    std::optional<platform::Value> body = platform::ReadJson(adds[0].body);
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)[size_t(0)]["Abstract"].StringValue(), std::string(100, 'x'));
    EXPECT_EQ((*body)[size_t(0)]["CollectType"].StringValue(), "2");
    EXPECT_EQ((*body)[size_t(0)]["Collect"].StringValue(), "8812");
    EXPECT_EQ((*body)[size_t(0)]["ReleaseTime"].StringValue(), "2026-12-01 10:00:00");
    AnswerLast(DetailReply(R"([[1],[],[]])"));
    EXPECT_EQ(AlertMessage(), "已收藏过该文章!");
    CloseAlert();
    EXPECT_FALSE(page->isFav());
    page->OnbtnShare2Favorate();
    AnswerLast(DetailReply(R"([[]])"));
    EXPECT_EQ(AlertMessage(), "收藏失败，请重试!");
    CloseAlert();
    page->OnbtnShare2Favorate();
    AnswerLast(DetailReply(R"([[0],[],[],["c-77"]])"));
    EXPECT_TRUE(page->isFav());
    EXPECT_EQ(page->collectID(), "c-77");
    EXPECT_EQ(m_notices.back(), "收藏成功");
    EXPECT_EQ(page->RowLabel("XXMORE_SHOUCANG"), "已收藏");

    page->OnbtnShare2Favorate();
    auto deletes = CallsOf("ZXG.CLOUD_COLLECT_DELETE");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].op, "CallKwL");
    EXPECT_EQ(deletes[0].body, R"([{"CollectID":"c-77"}])");
    AnswerLast(DetailReply("", 5, "busy"));
    EXPECT_TRUE(page->isFav());
    page->OnbtnShare2Favorate();
    AnswerLast(DetailReply(R"([[0]])"));
    EXPECT_FALSE(page->isFav());
    EXPECT_EQ(m_notices.back(), "已取消收藏");

    // A favourite known without its record ID cannot be removed.
    auto other = WithMenu();
    m_nav = ShowPushed(m_driver, other);
    AnswerLast(DetailReply(R"([[0],[],[],["1",""]])"));
    EXPECT_TRUE(other->isFav());
    const size_t sent = m_fake->Calls().size();
    other->OnbtnShare2Favorate();
    EXPECT_EQ(m_fake->Calls().size(), sent);
}

TEST_F(MessageDetailTest, ThePagesAreMadeFromAnOpenersMessageDictionary) {
    shell::ScreenRegistry screens;
    messages::RegisterMessageDetailScreens(screens, m_locator,
                                           [] { return std::vector<std::string>{"XXMORE_ZZAV"}; });
    platform::Dictionary message{{"title", "T"},
                                 {"abstract", "A"},
                                 {"messageID", "m1"},
                                 {"time", "t"},
                                 {"date_and_sign", "d"},
                                 {"content", "c"},
                                 {"imageURL", platform::Array{platform::Value("p.png")}}};
    for (const char* key : {messages::kMessageDetailScreenKey, messages::kMessageDetailExtendKey}) {
        shell::ScreenRequest request;
        request.key = key;
        request.params = message;
        auto page =
            std::dynamic_pointer_cast<ZavMessageDetailViewController>(screens.Make(request));
        ASSERT_NE(page, nullptr) << key;
        EXPECT_EQ(page->webTitle, "T");
        EXPECT_EQ(page->webAbstract, "A");
        EXPECT_EQ(page->messageID, "m1");
        EXPECT_EQ(page->webTime, "t");
        EXPECT_EQ(page->webDate, "d");
        EXPECT_EQ(page->webContent, "c");
        EXPECT_EQ(page->imageUrl(), std::vector<std::string>{"p.png"});
        EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    }
    shell::ScreenRequest request;
    request.key = messages::kMessageDetailExtendKey;
    request.params = message;
    std::shared_ptr<ui::ViewController> made = screens.Make(request);
    auto* menu = dynamic_cast<ZavMessageDetailExtendViewController*>(made.get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->menuItems(), std::vector<std::string>{"XXMORE_ZZAV"});
}

}  // namespace
