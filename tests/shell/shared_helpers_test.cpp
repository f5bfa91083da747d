// The screens' shared helpers: bounded byte reads, the image cache, fonts,
// text measuring, frame parts, sizes on disk and table answers from
// callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app_icon.h"
#include "data_helpers.h"
#include "file_size.h"
#include "files/folders.h"
#include "table_view_blocks.h"
#include "temp_folder.h"
#include "ui/text.h"
#include "view_helpers.h"
#include "zav_header_helpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(SharedHelpers, ByteReadsStayInsideTheData) {
    const platform::Data data = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* what;
        shell::ByteRange range;
        Bytes safe;  // what getBytes_safe leaves in a buffer of 0xEE
        Bytes zav;   // what getZavBytes leaves
    };
    const Case cases[] = {
        {"inside", {1, 3}, {2, 3, 4, 0xEE}, {2, 3, 4, 0xEE}},
        {"up to the end", {2, 4}, {3, 4, 5, 6}, {3, 4, 5, 6}},
        {"one byte past", {3, 4}, {0xEE, 0xEE, 0xEE, 0xEE}, {0, 0, 0, 0}},
        {"past the start", {7, 1}, {0xEE, 0xEE, 0xEE, 0xEE}, {0, 0xEE, 0xEE, 0xEE}},
        {"not found", {shell::kNotFound, 2}, {0xEE, 0xEE, 0xEE, 0xEE}, {0, 0, 0xEE, 0xEE}},
        {"wrapping length", {2, UINT64_MAX - 1}, {0xEE, 0xEE, 0xEE, 0xEE}, {}},
        {"empty", {6, 0}, {0xEE, 0xEE, 0xEE, 0xEE}, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes buffer(4, 0xEE);
        shell::getBytes_safe(data, buffer.data(), c.range);
        EXPECT_EQ(buffer, c.safe);
        // The checked reads behave alike, the unchecked one refuses as the
        // safe read does.
        Bytes unchecked(4, 0xEE);
        shell::getZavBytes2(data, false, unchecked.data(), c.range);
        EXPECT_EQ(unchecked, c.safe);
        if (c.zav.empty()) continue;  // a length that no buffer has
        Bytes zav(4, 0xEE), checked(4, 0xEE);
        shell::getZavBytes(data, zav.data(), c.range);
        shell::getZavBytes2(data, true, checked.data(), c.range);
        EXPECT_EQ(zav, c.zav);
        EXPECT_EQ(checked, c.zav);
    }

    const std::vector<std::string> empty, two = {"a", "b"};
    EXPECT_EQ(shell::ZavobjectAtIndex(empty, 0), nullptr);
    EXPECT_EQ(*shell::ZavobjectAtIndex(two, 1), "b");
    EXPECT_EQ(shell::ZavobjectAtIndex(two, 2), nullptr);
}

TEST(SharedHelpers, ImageCacheLoadsEachNameOnceUntilReleased) {
    std::map<std::string, int> loads;
    shell::SetNamedImageLoader([&](const std::string& name) -> ui::ImagePtr {
        ++loads[name];
        if (name == "missing") return nullptr;
        return ui::Image::Solid(ui::Color::Red(), {2, 2});
    });
    shell::ReleaseDict();  // before anything is cached: nothing happens
    ui::ImagePtr first = shell::ZavimageNamed("icon");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shell::ZavimageNamed("icon"), first);
    EXPECT_EQ(loads["icon"], 1);
    EXPECT_EQ(shell::ZavimageNamed("missing"), nullptr);
    EXPECT_EQ(shell::ZavimageNamed("missing"), nullptr);
    EXPECT_EQ(loads["missing"], 2);  // a miss is not kept
    shell::ReleaseDict();
    ui::ImagePtr again = shell::ZavimageNamed("icon");
    EXPECT_NE(again, first);
    EXPECT_EQ(loads["icon"], 2);
    EXPECT_EQ(shell::ZavimageNamed("icon"), again);
    shell::SetNamedImageLoader(nullptr);
    shell::ReleaseDict();
}

TEST(SharedHelpers, ImagesScaleToFillTheSize) {
    // 100 x 50 to 40 x 40: stretched to fill, so even the corners are
    // covered (letter-boxing would leave them clear).
    ui::ImagePtr red = ui::Image::Solid(ui::Color::Red(), {100, 50});
    ui::ImagePtr scaled = shell::imageScaledToSize(*red, {40, 40});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->PixelWidth(), 40);
    EXPECT_EQ(scaled->PixelHeight(), 40);
    EXPECT_EQ(scaled->scale(), 1.0);
    for (int x : {0, 39})
        for (int y : {0, 39}) EXPECT_EQ(scaled->PixelAt(x, y).RedByte(), 255) << x << "," << y;
    EXPECT_EQ(shell::imageScaledToSize(*red, {0, 10}), nullptr);
}

TEST(SharedHelpers, FontsAndTextSizes) {
    EXPECT_EQ(shell::zavFontOfSize(15, true), ui::Font::BoldSystemFont(15));
    EXPECT_EQ(shell::zavFontOfSize(12, false), ui::Font::SystemFont(12));

    const ui::Font font = ui::Font::SystemFont(14);
    ui::Size one = shell::sizeWithMyFont("上证指数 3000.00", font);
    EXPECT_GT(one.width, 0);
    EXPECT_EQ(one, shell::sizeWithfont("上证指数 3000.00", font));
    // A line break: two lines, as wide as the longer one.
    ui::Size two = shell::sizeWithfont("short\na much longer line", font);
    EXPECT_DOUBLE_EQ(two.width, shell::sizeWithfont("a much longer line", font).width);
    EXPECT_NEAR(two.height, 2 * one.height, 1.0);
    // Within a width the text wraps; within a size it is cut at the height.
    const std::string words = "one two three four five six seven eight nine ten";
    ui::Size wrapped = shell::sizeWithfont(words, font, 60);
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GT(wrapped.height, 2 * one.height);
    ui::Size cut = shell::sizeWithFont(words, font, {60, one.height * 1.5});
    EXPECT_LE(cut.height, one.height * 1.5);
}

TEST(SharedHelpers, FramePartsChangeAloneAndFileSizesAddUp) {
    ui::View view(ui::Rect(10, 20, 100, 40));
    shell::setWidth(view, 50);
    EXPECT_EQ(view.frame(), ui::Rect(10, 20, 50, 40));
    shell::setCenterY(view, 100);
    EXPECT_EQ(shell::centerX(view), 35);
    EXPECT_EQ(shell::centerY(view), 100);
    EXPECT_EQ(shell::size(view), (ui::Size{50, 40}));
    shell::setX(view, 0);
    shell::setOrigin(view, {1, 2});
    shell::setHeight(view, 8);
    EXPECT_EQ(view.frame(), ui::Rect(1, 2, 50, 8));
    shell::setSize(view, {3, 4});
    shell::setY(view, 5);
    shell::setCenterX(view, 10.5);
    EXPECT_EQ(view.frame(), ui::Rect(9, 5, 3, 4));
    EXPECT_EQ(shell::x(view), 9);
    EXPECT_EQ(shell::y(view), 5);
    EXPECT_EQ(shell::width(view), 3);
    EXPECT_EQ(shell::height(view), 4);
    EXPECT_EQ(shell::origin(view), (ui::Point{9, 5}));

    TempFolder root;
    const std::string folder = root.Path() + "/cache";
    std::filesystem::create_directories(folder + "/sub/deeper");
    std::ofstream(folder + "/ten.bin") << "0123456789";
    std::ofstream(folder + "/sub/deeper/five.bin") << "01234";
    EXPECT_EQ(shell::Filesize(folder), 15);
    EXPECT_EQ(shell::Filesize(folder + "/ten.bin"), 10);
    EXPECT_EQ(shell::Filesize(folder + "/none"), 0);
    EXPECT_EQ(shell::Filesize(folder + "/sub/deeper"), 5);
}

// The icon the shares and the social logins send: the bundle's file byte
// for byte (binary, with NULs), nothing when the bundle has none.
TEST(SharedHelpers, AppIconIsTheBundlesIconFileOrNothing) {
    const std::string previous = platform::Folders::Resources();
    TempFolder bundle;
    platform::Folders::SetResources(bundle.Path());
    EXPECT_TRUE(shell::AppIconPng().empty());
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff", 17);
    std::ofstream(bundle.Path() + "/icon.png", std::ios::binary) << png;
    EXPECT_EQ(shell::AppIconPng(), platform::Data(png.begin(), png.end()));
    platform::Folders::SetResources(previous);
}

TEST(SharedHelpers, TablesAnswerFromTheirCallbacks) {
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 400));
    std::vector<std::pair<int, int>> selected;
    {
        auto& source = shell::useBlocksForDataSource(*table);
        source.numberOfSectionsInTableViewBlock = [](ui::TableView&) { return 2; };
        source.numberOfRowsInSectionBlock = [](ui::TableView&, int section) {
            return section == 0 ? 3 : 1;
        };
        source.cellForRowAtIndexPathBlock = [](ui::TableView&, ui::IndexPath) {
            return std::make_shared<ui::TableViewCell>("cell");
        };
        auto& delegate = shell::useBlocksForDelegate(*table);
        delegate.heightForRowAtIndexPathBlock = [](ui::TableView&, ui::IndexPath path) {
            return path.section == 0 ? 30.0 : 55.0;
        };
        delegate.didSelectRowAtIndexPathBlock = [&](ui::TableView& t, ui::IndexPath path) {
            EXPECT_EQ(&t, table.get());
            selected.emplace_back(path.section, path.row);
        };
    }
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).height(), 55);
    EXPECT_EQ(table->visibleCells().size(), 4u);
    table->delegate()->didSelectRowAtIndexPath(*table, {0, 2});
    EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{0, 2}}));
}

}  // namespace
