// The trade screens' skin pictures in the generated pack, in both skins:
// every picture the order form, the quick-trade pop-up, the quick keypad,
// the trade tab bar, the order result and the trade home grid ask for is
// there.
#include "../shell_screens/screen_fixture.h"
#include "ui/bitmap.h"
#include "ui/image_view.h"

namespace {

// A picture drawn at its size, as PNG bytes.
std::vector<uint8_t> TradeLookDrawn(const ui::ImagePtr& image) {
    auto view =
        ui::MakeView<ui::ImageView>(ui::Rect(0, 0, image->size().width, image->size().height));
    view->setImage(image);
    return ui::RenderViewToBitmap(*view, 2).EncodePng();
}

class TradeLookPackPicturesTest : public ScreenTest {};

TEST_F(TradeLookPackPicturesTest, EveryTradePictureIsInBothSkins) {
    const struct {
        const char* group;
        std::vector<const char*> names;
    } wanted[] = {
        {"ZavJyPlugin_Resource",
         {"JYbg_type2",      "bgsell_quick",     "drag_type2",         "add_type2",
          "jian_type2",      "addsell_quick",    "downsell_quick",     "GGTup_type2",
          "GGTdown_type2",   "GGTup_type2_Sell", "GGTdown_type2_Sell", "buy_back_type2",
          "sure_blue",       "Buybtn_quick",     "Sellbtn_quick",      "inputmune_quick",
          "inputBtn_quick",  "inputBtnP_quick",  "inputdel_quick",     "inputdelP_quick",
          "Switchoff_quick", "Switchon_quick",   "succeedHook_type2",  "failHook_type2",
          "bg_quick",        "feild_quick",      "add_quick",          "cut_quick",
          "up_quick",        "down_quick",       "orangecell_quick",   "blue_quick"}},
        {"ZavJyCoreV2_Resource",
         {"gridcellframe", "jy_buy", "jy_sell", "jy_cd", "jy_cc", "jy_cj", "jy_yzzz", "jy_home",
          "jy_mm"}},
    };
    for (int skin : {0, 1}) {
        SetSkin(skin);
        for (const auto& group : wanted)
            for (const char* name : group.names)
                EXPECT_TRUE(m_locator.GetZavSkinImg2(group.group, name))
                    << (skin ? "black " : "white ") << group.group << "/" << name;
        // The switch tells its two modes apart.
        const auto off = m_locator.GetZavSkinImg2("ZavJyPlugin_Resource", "Switchoff_quick");
        const auto on = m_locator.GetZavSkinImg2("ZavJyPlugin_Resource", "Switchon_quick");
        ASSERT_TRUE(off && on);
        EXPECT_NE(TradeLookDrawn(off), TradeLookDrawn(on));
        // The quick pop-up's panel is large enough for its caps (top 74,
        // left 126, bottom 76, right 178) and its value badges for theirs
        // (top 8, left 66, bottom 38, right 64).
        const auto panel = m_locator.GetZavSkinImg2("ZavJyPlugin_Resource", "bg_quick");
        ASSERT_TRUE(panel);
        EXPECT_GT(panel->size().width, 126 + 178);
        EXPECT_GT(panel->size().height, 74 + 76);
        for (const char* badge : {"orangecell_quick", "blue_quick"}) {
            const auto image = m_locator.GetZavSkinImg2("ZavJyPlugin_Resource", badge);
            ASSERT_TRUE(image) << badge;
            EXPECT_GT(image->size().width, 66 + 64) << badge;
            EXPECT_GT(image->size().height, 8 + 38) << badge;
        }
    }
}

}  // namespace
