// Sharing the stock page: the screenshot is the window's PNG at its size
// and scale; what each share hands the kits (title, description, image,
// thumbnail, scene, Weibo token); the QQ-space row only alerts.
#include "page_share.h"

#include <algorithm>

#include "ui/bitmap.h"

#include "../shell_screens/screen_fixture.h"

namespace {

uint32_t Big32(const platform::Data& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// The width and height a PNG's header chunk gives; 0 by 0 when the bytes
// do not start as a PNG file does.
std::pair<uint32_t, uint32_t> PngSize(const platform::Data& png) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
        std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
        return {0, 0};
    return {Big32(png, 16), Big32(png, 20)};
}

// The width of a baseline JPEG from its frame header; 0 when there is none.
uint32_t JpegWidth(const platform::Data& jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return 0;
    for (size_t at = 2; at + 9 < jpeg.size();) {
        if (jpeg[at] != 0xFF) return 0;
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
            return uint32_t(jpeg[at + 7]) << 8 | jpeg[at + 8];
        at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return 0;
}

class PageShareTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_window = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 667));
        m_window->setBackgroundColor(ui::Color::White());
        m_page = ui::MakeView<ui::View>(ui::Rect(0, 64, 375, 603));
        m_page->setBackgroundColor(ui::Color::Red());
        m_window->addSubview(m_page);
        m_driver.setRootView(m_window);
        m_driver.RunTurn();
    }
    std::shared_ptr<ui::View> m_window, m_page;
    shell::RecordingSocialPlatform m_kits;
    std::vector<std::string> m_alerts;
};

TEST_F(PageShareTest, ScreenshotIsTheWholeWindowAsPng) {
    quotes::ZavPageShare share(*m_page, "样本股份", m_kits, {}, {});
    EXPECT_EQ(PngSize(share.screenshot(2)), std::make_pair(750u, 1334u));
    EXPECT_EQ(PngSize(share.screenshot(1)), std::make_pair(375u, 667u));
    // What is pictured is the window, page included: the page's red is in
    // the same picture drawn from the window.
    const ui::Bitmap drawn = ui::RenderViewToBitmap(*m_window, 1);
    EXPECT_EQ(drawn.ColorAtPoint({10, 400}), ui::Color::Red());
    EXPECT_EQ(share.screenshot(1), drawn.EncodePng());
}

TEST_F(PageShareTest, WhatEachShareHandsTheKits) {
    quotes::ZavPageShare share(
        *m_page, "样本股份", m_kits, [] { return std::string("token-1"); },
        [this](const std::string& t, const std::string& m, const std::string& b) {
            m_alerts.push_back(t + "/" + m + "/" + b);
        });
    share.OnbtnShare2FriendsClick();
    share.OnbtnShare2WechartClick();
    ASSERT_EQ(m_kits.shares.size(), 2u);
    const auto& timeline = m_kits.shares[0];
    EXPECT_EQ(timeline.scene, 1);
    EXPECT_EQ(timeline.kind, shell::SocialShare::Kind::kImage);
    EXPECT_EQ(timeline.title, "样本股份");
    EXPECT_EQ(timeline.description, "样本股份详情界面");
    EXPECT_TRUE(timeline.thumbnail.empty());
    EXPECT_EQ(PngSize(timeline.image).first, 750u);
    const auto& chat = m_kits.shares[1];
    EXPECT_EQ(chat.scene, 0);
    EXPECT_EQ(JpegWidth(chat.thumbnail), 375u);

    share.OnbtnShare2qqClick();
    ASSERT_EQ(m_kits.qqShares.size(), 1u);
    EXPECT_EQ(m_kits.qqShares[0].description, "样本股份详情界面");
    share.OnbtnShare2WeiboClick();
    ASSERT_EQ(m_kits.weiboShares.size(), 1u);
    EXPECT_FALSE(m_kits.weiboShares[0].hasTitle);
    EXPECT_EQ(m_kits.weiboTokens[0], "token-1");

    share.OnbtnShare2qzoneClick();
    EXPECT_EQ(m_alerts, std::vector<std::string>{"提示/QQ空间不支持纯图片分享/确定"});
    EXPECT_EQ(m_kits.shares.size() + m_kits.qqShares.size() + m_kits.weiboShares.size(), 4u);

    // Without a name the title and description are left out.
    quotes::ZavPageShare nameless(*m_page, "", m_kits, {}, {});
    nameless.OnbtnShare2FriendsClick();
    EXPECT_FALSE(m_kits.shares.back().hasTitle);
}

}  // namespace
