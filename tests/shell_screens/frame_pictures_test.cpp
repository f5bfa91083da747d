// Pictures of the column editor and of a tab strip with its column menu, in
// the white and the black skin at 1x and 2x, written as PNG files under the
// build folder for people to look at; the test checks that each decodes to
// a picture that is not blank.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "column_editor.h"
#include "frame_fixture.h"
#include "nav_bar_kit.h"
#include "tab_strip.h"
#include "test_pictures.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace {

using Titles = std::vector<std::string>;

// A sub-page that shows its name.
class NamedPage : public ui::ViewController {
public:
    explicit NamedPage(std::string name) : m_name(std::move(name)) {}
    void viewDidLoad() override {
        auto label = ui::MakeView<ui::Label>(ui::Rect(20, 20, 335, 40));
        label->setText(m_name);
        label->setTextColor(ui::Color::Gray());
        label->setFont(ui::Font::SystemFont(20));
        view()->addSubview(label);
    }

private:
    std::string m_name;
};

std::string ShotsFolder() { return testsupport::PicturesFolder("frame-shots"); }

// Whether the picture holds more than a few colours.
bool ShowsSomething(const ui::Bitmap& bitmap) {
    std::set<uint32_t> colours;
    for (int y = 0; y < bitmap.height(); y += 7)
        for (int x = 0; x < bitmap.width(); x += 7) colours.insert(bitmap.PixelAt(x, y).ToArgb());
    return colours.size() > 4;
}

class FramePicturesTest : public FrameScreenTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        shell::ZavNavbar::setBackgroundImage(0);
        FrameScreenTest::TearDown();
    }
    void Save(ui::TestDriver& driver, const std::string& name) {
        const ui::Bitmap picture = driver.Render();
        const std::string path = ShotsFolder() + "/" + name + ".png";
        ASSERT_TRUE(picture.SavePng(path)) << path;
        EXPECT_TRUE(ShowsSomething(picture)) << path;
        std::cout << "picture: " << std::filesystem::weakly_canonical(path).string() << "\n";
    }
};

TEST_P(FramePicturesTest, EditorAndTabStripInBothSkins) {
    const int scale = GetParam();
    for (int scheme : {0, 1}) {
        SetScheme(scheme);
        // As the client's skin change does: the light bar for the white skin.
        shell::ZavNavbar::setBackgroundImage(scheme == 0 ? 1 : 0);
        const std::string suffix =
            std::string(scheme == 0 ? "white" : "black") + "@" + std::to_string(scale) + "x";
        {
            ui::TestDriver driver(ui::kScreen47Inch, scale);
            auto editor = std::make_shared<shell::EditViewController>(m_locator);
            editor->setShowItemsList({"自选", "沪深", "港股", "板块", "新股", "基金", "债券"});
            editor->setHideItemsList(Titles{"期权", "美股", "全球"});
            editor->setRetainItemsNum(4);
            auto nav = shell::MakeZavNavigationController(editor);
            ui::ViewController::SetRootViewController(driver, nav);
            driver.AdvanceClock(500);
            editor->editBuPressed();
            driver.AdvanceClock(500);
            Save(driver, "column-editor-" + suffix);
            ui::ViewController::ClearRootViewController(driver);
            driver.AdvanceClock(500);
        }
        {
            ui::TestDriver driver(ui::kScreen47Inch, scale);
            shell::TabPages() = {};
            shell::TabPages().find = [] { return std::make_shared<NamedPage>("沪深 page"); };
            shell::TabPages().hqZone = [](const shell::ZavItemPtr& item) {
                return std::make_shared<NamedPage>(item->title + " page");
            };
            auto strip = std::make_shared<shell::ZavItemInfo>();
            strip->itemID = "Pictures.Tabs";
            for (const char* title : {"沪深", "港股", "板块", "新股", "基金", "债券", "期权"}) {
                auto child = std::make_shared<shell::ZavItemInfo>();
                child->itemID = title;
                child->title = title;
                child->runTag = "HqZones";
                strip->childItems.push_back(child);
            }
            auto edit = std::make_shared<shell::ZavItemInfo>();
            edit->runTag = "ZDYTabEdit";
            strip->childItems.push_back(edit);
            shell::FrameConfigInfo layout;
            auto tabs =
                std::make_shared<shell::ZavTabViewController>(m_locator, strip, "港股", &layout);
            tabs->setTitle("行情");
            auto nav = shell::MakeZavNavigationController(std::make_shared<ui::ViewController>());
            ui::ViewController::SetRootViewController(driver, nav);
            driver.RunTurn();
            nav->pushViewController(tabs, false);
            driver.AdvanceClock(800);
            Save(driver, "tab-strip-" + suffix);
            ui::ViewController::ClearRootViewController(driver);
            driver.AdvanceClock(500);
            shell::TabPages() = {};
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, FramePicturesTest, ::testing::Values(1, 2));

}  // namespace
