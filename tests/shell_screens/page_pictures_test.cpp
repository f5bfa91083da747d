// Pictures of the base pages for people to look at: the find page, the
// scrolling menu page and the layout grid page in the white and the black
// skin at 375 by 667 points, 1x and 2x, written as PNG files under
// pictures/page-pictures/ beside the test executable (in the build folder).
// Each picture is checked to hold more than one colour.
#include <filesystem>
#include <set>

#include "find_page.h"
#include "layout_grid_page.h"
#include "page_style.h"
#include "screen_fixture.h"
#include "scrolling_menu_page.h"
#include "test_pictures.h"
#include "text/text_encoding.h"
#include "ui/bitmap.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace {

namespace fs = std::filesystem;

const char kPictureFeatures[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>"
    "<Items ID=\"SERV_JH\" Title=\"发现\">"
    "<Item ID=\"F1\" Image=\"find_news\" Title=\"要闻\" RunTag=\"find/news.html\"/>"
    "<Item ID=\"F2\" Image=\"find_calendar\" Title=\"投资日历\" RunTag=\"find/calendar.html\" "
    "RunParam=\"Date:20261201;Days:3650\"/>"
    "<Item ID=\"F3\" Image=\"find_school\" Title=\"投资学堂\" RunTag=\"find/school.html\"/>"
    "<Item ID=\"F4\" Image=\"find_live\" Title=\"直播\" RunTag=\"find/live.html\"/>"
    "<Item ID=\"F5\" Image=\"find_data\" Title=\"数据中心\" RunTag=\"find/data.html\"/>"
    "<Item ID=\"F6\" Image=\"find_tools\" Title=\"工具箱\" RunTag=\"find/tools.html\"/>"
    "</Items>";

// A sub-page of the menu page: its title on the table background.
class TitledPage : public ui::ViewController {
public:
    TitledPage(std::string text, shell::ZavServiceLocator& locator)
        : m_text(std::move(text)), m_locator(locator) {}
    void viewDidLoad() override {
        view()->setBackgroundColor(shell::TableColour(m_locator.GetColorInfo().get(),
                                                      core::ColourProperty::table_BackColor,
                                                      ui::Color::White()));
        auto label = ui::MakeView<ui::Label>(ui::Rect(0, 40, 375, 30));
        label->setText(m_text + "的内容");
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setTextColor(shell::TableColour(m_locator.GetColorInfo().get(),
                                               core::ColourProperty::table_TextColor,
                                               ui::Color::Black()));
        view()->addSubview(label);
    }

private:
    std::string m_text;
    shell::ZavServiceLocator& m_locator;
};

struct Pages : shell::ZavScrollBaseVCDataSource {
    explicit Pages(shell::ZavServiceLocator& locator) : locator(locator) {}
    shell::ZavServiceLocator& locator;
    std::shared_ptr<shell::ZavScrollBaseCell> scrollBaseVC(shell::ZavScrollBaseViewController& page,
                                                           size_t index) override {
        auto cell = std::make_shared<shell::ZavScrollBaseCell>();
        cell->cellVC = std::make_shared<TitledPage>(page.titleArr[index], locator);
        return cell;
    }
};

class PagePicturesTest : public ScreenTest {
protected:
    void Picture(const std::shared_ptr<ui::ViewController>& page, const std::string& name,
                 const char* skin) {
        // The frame colours the bar and stands behind the page.
        auto nav = std::make_shared<ui::NavigationController>(page);
        const core::ColourInfo* colours = m_locator.GetColorInfo().get();
        nav->navigationBar().setBackgroundColor(
            shell::TableColour(colours, core::ColourProperty::stateBar_Color, ui::Color::Black()));
        nav->view()->setBackgroundColor(
            shell::TableColour(colours, core::ColourProperty::table_BackColor, ui::Color::White()));
        ui::ViewController::SetRootViewController(m_driver, nav);
        m_driver.AdvanceClock(1000);
        const std::string folder = testsupport::PicturesFolder("page-pictures");
        for (int scale : {1, 2}) {
            ui::Bitmap bitmap = ui::RenderViewToBitmap(*nav->view(), scale);
            ASSERT_EQ(bitmap.width(), 375 * scale);
            std::set<uint32_t> colours;
            for (int y = 0; y < bitmap.height(); y += 7)
                for (int x = 0; x < bitmap.width(); x += 7) {
                    ui::Color c = bitmap.PixelAt(x, y);
                    colours.insert(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 |
                                   uint32_t(c.b * 255));
                }
            EXPECT_GT(colours.size(), 2u) << name;
            const std::string path =
                folder + "/" + name + "-" + skin + "@" + std::to_string(scale) + "x.png";
            EXPECT_TRUE(bitmap.SavePng(path)) << path;
        }
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
};

TEST_F(PagePicturesTest, BasePagesInBothSkins) {
    // The layout grid's icons: the feature icons, placed among the skin's
    // controller images.
    for (const char* skin : {"white", "black"})
        for (const char* icon :
             {"find_news", "find_calendar", "find_school", "find_live", "find_data", "find_tools"})
            fs::copy_file(
                Home(std::string("webApp/app/jquery_mobile/") + skin + "/" + icon + ".png"),
                Home(std::string("skin/") + skin + "/ZavController_Resource/" + icon + ".png"),
                fs::copy_options::overwrite_existing);
    shell::FrameConfigInfo fci;
    Pages pages(m_locator);
    for (int scheme : {0, 1}) {
        const char* skin = scheme == 0 ? "white" : "black";
        SetSkin(scheme);

        auto find = shell::ZavFindMainPageViewController::Create(m_locator, fci);
        std::string text = platform::Utf8ToGb18030(kPictureFeatures).text;
        platform::Data data(8, 0);
        data[4] = uint8_t(text.size());
        data[5] = uint8_t(text.size() >> 8);
        data.insert(data.end(), text.begin(), text.end());
        ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(),
                                   platform::Dictionary{{"KEY_DATA", platform::Value(data)}}));
        ASSERT_EQ(find->shownFeatures()->size(), 6u);
        Picture(find, "find", skin);

        auto menu = std::make_shared<shell::ZavScrollBaseViewController>(
            &m_locator, std::vector<std::string>{"要闻", "直播", "研报", "公告", "数据"});
        menu->zavScrollBaseVCDataSource = &pages;
        menu->setTitle("资讯");
        Picture(menu, "menu", skin);

        auto item = std::make_shared<shell::ZavItemInfo>();
        item->templateName = "ViewLayout";
        item->itemID = "More";
        const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> groups[] = {
            {"常用功能",
             {{"find_news", "要闻"},
              {"find_calendar", "日历"},
              {"find_school", "学堂"},
              {"find_live", "直播"},
              {"find_data", "数据"}}},
            {"工具", {{"find_tools", "工具箱"}, {"find_data", "排行"}, {"find_news", "公告"}}},
        };
        for (const auto& [title, entries] : groups) {
            auto group = std::make_shared<shell::ZavItemInfo>();
            group->templateName = "Grid";
            group->title = title;
            group->preParam = entries.size() == 3 ? "ColNum:3" : "";
            for (const auto& [image, label] : entries) {
                auto entry = std::make_shared<shell::ZavItemInfo>();
                entry->image = image;
                entry->title = label;
                group->childItems.push_back(entry);
            }
            item->childItems.push_back(group);
        }
        auto grid = std::make_shared<shell::ZavViewLayoutController>(m_locator, fci, item);
        grid->setTitle("更多");
        Picture(grid, "grid", skin);
    }
}

}  // namespace
