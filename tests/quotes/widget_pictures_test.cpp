// Pictures of every input widget for people to look at: each widget on a
// screen of the white and the black skin at 375 x 667, at 1x and 2x,
// written as PNGs under widget_pictures/ in the build folder. Each picture
// must be written and show more than one colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "colour_set.h"
#include "config_pack.h"
#include "custom_input_field.h"
#include "files/folders.h"
#include "numeric_keyboard.h"
#include "popover_view.h"
#include "temp_folder.h"
#include "test_pictures.h"
#include "ui/bitmap.h"
#include "ui/label.h"
#include "widget_fixture.h"
#include "zav_alert_view.h"
#include "zav_keyboard_view.h"
#include "zav_rising_view.h"

namespace {

namespace fs = std::filesystem;
using quotes::ListItem;

ui::Color ToUi(const core::Colour& c) { return ui::Color::FromRgb(c.r, c.g, c.b, c.a); }

class WidgetPictures : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        std::string error;
        ASSERT_EQ(
            shell::InstallFirstPack(platform::Folders::Caches(),
                                    std::string(CLIENT_PACK_DIR) + "/home.zip", "1.0", &error),
            shell::PackResult::kInstalled)
            << error;
        m_colours = std::make_unique<core::ZavColorSet>();
        m_folder = testsupport::PicturesFolder("widget_pictures");
    }
    void TearDown() override { platform::Folders::SetRoot(""); }

    ui::Color Skin(const char* group, const char* attr, int skin) const {
        return ToUi(m_colours->GetColor(group, attr, uint64_t(skin)));
    }

    // Builds the scene on a screen of the skin at each scale, lets its
    // animations finish and writes the picture.
    void Shoot(const std::string& name, const std::function<void(WidgetScreen&, int skin)>& scene) {
        for (int skin : {0, 1})
            for (double scale : {1.0, 2.0}) {
                WidgetScreen screen(ui::kScreen47Inch, scale);
                screen.root().setBackgroundColor(Skin("Default", "BackColor", skin));
                scene(screen, skin);
                screen.driver().AdvanceClock(400);
                const std::string path = m_folder + "/" + name + (skin ? "_black" : "_white") +
                                         "@" + std::to_string(int(scale)) + "x.png";
                ui::Bitmap bitmap = screen.driver().Render();
                ASSERT_TRUE(bitmap.SavePng(path)) << path;
                std::set<uint32_t> colours;
                for (int y = 0; y < bitmap.height(); y += 7)
                    for (int x = 0; x < bitmap.width(); x += 7)
                        colours.insert(bitmap.PixelAt(x, y).ToArgb());
                EXPECT_GT(colours.size(), 2u) << path;
            }
    }

    // A field at the top of the screen with a keyboard as its input view.
    static std::shared_ptr<quotes::CustomInputField> FieldWith(WidgetScreen& screen,
                                                               ui::ViewPtr keyboard,
                                                               const std::string& text, int skin) {
        auto field = ui::MakeView<quotes::CustomInputField>(ui::Rect{20, 90, 335, 36});
        field->setBackgroundColor(skin ? ui::Color::FromWhite(0.2) : ui::Color::FromWhite(0.95));
        field->setTextColor(skin ? ui::Color::White() : ui::Color::Black());
        field->setText(text);
        field->setInputView(std::move(keyboard));
        screen.root().addSubview(field);
        field->becomeFirstResponder();
        return field;
    }

    TempFolder m_root;
    std::unique_ptr<core::ZavColorSet> m_colours;
    std::string m_folder;
};

TEST_F(WidgetPictures, Keyboards) {
    std::shared_ptr<ui::View> keep;
    Shoot("code_keyboard_numbers", [&](WidgetScreen& screen, int skin) {
        auto keyboard = ui::MakeView<quotes::ZavKeyBoardView>(ui::Rect{0, 0, 375, 216}, 2, 1, 1, 1);
        keyboard->setBackgroundColor(ui::Color::FromBytes(183, 183, 183));
        keyboard->initKeyBoard();
        keep = FieldWith(screen, keyboard, "600", skin);
    });
    Shoot("code_keyboard_letters", [&](WidgetScreen& screen, int skin) {
        auto keyboard = ui::MakeView<quotes::ZavKeyBoardView>(ui::Rect{0, 0, 375, 216}, 2, 0, 0, 0);
        keyboard->setBackgroundColor(ui::Color::FromBytes(183, 183, 183));
        keyboard->isShowSensitive = true;
        keyboard->initKeyBoard();
        keep = FieldWith(screen, keyboard, "PA", skin);
        screen.driver().AdvanceClock(300);
        screen.driver().Tap(*keyboard->NumberKey("字母"));
        // A finger resting on W shows its balloon.
        screen.driver().TouchDown(7, ui::TestDriver::CenterOf(*keyboard->viewWithTag(12)));
    });
    Shoot("numeric_keypad", [&](WidgetScreen& screen, int skin) {
        keep = FieldWith(screen, ui::MakeView<quotes::NumericKeyboard>(), "2024", skin);
    });
}

TEST_F(WidgetPictures, Popups) {
    Shoot("alert_rows", [&](WidgetScreen&, int) {
        auto holder = ListItem::Make("股东代码", "A000001");
        holder->isdrag = true;
        holder->GDDM = {"A000001", "B000002"};
        auto note = ListItem::Make("", "如果股东代码有误,请选择正确的股东代码");
        note->isheight = true;
        quotes::ZavAlertView::WithTips(
            "请确认以下信息", "确认", "取消",
            {ListItem::Make("操作类别", "买入"), ListItem::Make("证券代码", "600001"),
             ListItem::Make("委托价格", "10.00"), ListItem::Make("委托数量", "100"), holder, note})
            ->ZavAlertShow();
    });
    Shoot("alert_single", [&](WidgetScreen&, int) {
        quotes::ZavAlertView::WithSingle("通知", "确定", "系统将于今晚进行维护,届时请勿下单。")
            ->ZavAlertShow();
    });
    Shoot("rising_rows", [&](WidgetScreen&, int skin) {
        auto holder = ListItem::Make("股东", "A000001");
        holder->isdrag = true;
        holder->GDDM = {"A000001"};
        std::vector<quotes::ListItemPtr> rows = {
            ListItem::Make("证券", "样例股份"), ListItem::Make("价格", "10.00"),
            ListItem::Make("代码", "600001"), ListItem::Make("数量", "100"), holder};
        // The order form colours the values with its skin's text colour.
        for (size_t i = 0; i + 1 < rows.size(); ++i)
            rows[i]->contentsColor = Skin("GGFlaTrdMsgBox", "TxtColor", skin);
        auto panel = quotes::ZavRisingView::WithTips("买入", "取消", rows);
        panel->bgColor = Skin("GGFlaTrdMsgBox", "BackColor", skin);
        panel->subbgColor = Skin("GGFlaTrdMsgBox", "BackColor3", skin);
        panel->ClickColor = Skin("GGFlaTrdMsgBox", "BackColor3_sel", skin);
        panel->lineColor = Skin("GGFlaTrdMsgBox", "DivideColor", skin);
        panel->textColor = Skin("GGFlaTrdMsgBox", "TxtColor", skin);
        panel->SureColor = Skin("GGFlaTrdMsgBox", "Buy", skin);
        panel->QuitColor = Skin("GGFlaTrdMsgBox", "TxtCancelColor", skin);
        panel->ZavRisingShow();
    });
    Shoot("rising_message", [&](WidgetScreen&, int skin) {
        auto panel = quotes::ZavRisingView::WithMessage("确认", "", "委托已提交", nullptr);
        panel->bgColor = Skin("GGFlaTrdMsgBox", "BackColor", skin);
        panel->textColor = Skin("GGFlaTrdMsgBox", "TxtColor", skin);
        panel->SureColor = Skin("GGFlaTrdMsgBox", "TxtColor", skin);
        panel->subbgColor = Skin("GGFlaTrdMsgBox", "BackColor3", skin);
        panel->ZavRisingShow();
    });
    std::shared_ptr<quotes::PopoverView> menu;
    Shoot("popover", [&](WidgetScreen& screen, int skin) {
        auto anchor = ui::MakeView<ui::Label>(ui::Rect{250, 200, 100, 30});
        anchor->setText("股东代码 ▾");
        anchor->setTextColor(Skin("Default", "TxtColor", skin));
        screen.root().addSubview(anchor);
        menu = ui::MakeView<quotes::PopoverView>();
        menu->menuTitles = {"A000001", "B000002", "C000003"};
        if (skin) {
            menu->bgColor = ui::Color::FromBytes(31, 87, 142);
            menu->lineColor = ui::Color::FromBytes(19, 71, 122);
            menu->tColor = ui::Color::White();
        }
        menu->showFromView(*anchor, {});
    });
}

}  // namespace
