// The UI layout model read from a small layout file, and the tab state.
#include "ui_layout_model.h"

#include "fixture.h"
#include "shell_folders.h"

namespace {

using shell::FrameConfigInfo;
using shell::ZavItemPtr;
using Texts = std::vector<std::string>;

class UiLayoutModelTest : public ShellFoldersTest {
protected:
    void SetUp() override {
        ShellFoldersTest::SetUp();
        WriteAt(Caches("home/syscfg/UIConfig.xml"), testsupport::ReadFixture("shell/UIConfig.xml"));
    }
};

Texts IDs(const std::vector<ZavItemPtr>& items) {
    Texts ids;
    for (const ZavItemPtr& item : items) ids.push_back(item->itemID);
    return ids;
}

TEST_F(UiLayoutModelTest, FramesRecordsAndMarkets) {
    FrameConfigInfo fci;
    // Every frame item is a tab, also a repeated ID and one without ID.
    EXPECT_EQ(IDs(fci.frameItems), (Texts{"SY", "HQ", "SY", ""}));
    ASSERT_EQ(fci.tabinfoArray.size(), 3u);
    EXPECT_EQ(fci.fciDict.at("SY").title, "再一个首页");  // the later record wins
    EXPECT_EQ(fci.fciDict.at("SY").runTag, "ZavFindMainPageViewController");
    EXPECT_EQ(fci.tabinfoArray[0].toolDes, (Texts{"Search", "", "HomeTitle", "", "Msg"}));
    // Direct children get records, except under the quote tab; grandchildren
    // never do.
    EXPECT_TRUE(fci.fciDict.count("SY.ZX"));
    EXPECT_TRUE(fci.fciDict.count("SY.HQ"));
    EXPECT_FALSE(fci.fciDict.count("SY.ZX.1"));
    EXPECT_FALSE(fci.fciDict.count("SC"));
    EXPECT_FALSE(fci.fciDict.count("HQ.Other"));

    ASSERT_EQ(IDs(fci.marketArray), (Texts{"SC.HS", "SC.GG"}));
    EXPECT_EQ(*fci.marketArray[0]->zones, (Texts{"hs_zs", "hs_sj"}));
    EXPECT_EQ(fci.marketArray[0]->runTag, "Hs");
    EXPECT_EQ(*fci.marketArray[1]->zones, (Texts{""}));  // market entries always split
    EXPECT_TRUE(fci.marketArray[1]->ishide);
    EXPECT_FALSE(fci.marketArray[0]->toolbarUnit.has_value());  // not read for markets
}

TEST_F(UiLayoutModelTest, ItemTreesCarryEveryAttributeAndTheirParents) {
    FrameConfigInfo fci;
    const ZavItemPtr& home = fci.frameItems[0];
    EXPECT_EQ(home->templateName, "FrameSec");
    EXPECT_EQ(home->image, "tab_home");
    EXPECT_FALSE(home->zones.has_value());  // a fully read item without zones has no list
    EXPECT_TRUE(home->parentItem.expired());
    ASSERT_EQ(IDs(home->childItems), (Texts{"SY.ZX", "SY.HQ"}));
    const ZavItemPtr& news = home->childItems[0];
    EXPECT_EQ(news->parentItem.lock(), home);
    EXPECT_EQ(news->preParam, "FirstItem:1;Kind:a:b");
    EXPECT_EQ(*news->toolbarUnit, (Texts{""}));  // no Tool: one empty position
    ASSERT_EQ(news->childItems.size(), 4u);
    EXPECT_EQ(news->childItems[3]->parentItem.lock(), news);
    // Only exactly "1" hides.
    std::vector<bool> hidden;
    for (const ZavItemPtr& c : news->childItems) hidden.push_back(c->ishide);
    EXPECT_EQ(hidden, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(*home->childItems[1]->zones, (Texts{"hs_zs", "hs_bk"}));
    // The quote tab's tree is read whole, its market child too.
    EXPECT_EQ(IDs(fci.frameItems[1]->childItems), (Texts{"SC", "HQ.Other"}));
}

TEST_F(UiLayoutModelTest, PersonalCentreToolsAndOpenItems) {
    FrameConfigInfo fci;
    ASSERT_TRUE(fci.grzxHeadParentItem);
    EXPECT_EQ(fci.grzxHeadParentItem->tool, "a,b");
    EXPECT_FALSE(fci.grzxHeadParentItem->toolbarUnit.has_value());  // reduced reading
    EXPECT_TRUE(fci.grzxHeadParentItem->childItems.empty());        // nested Items not read
    ASSERT_TRUE(fci.grzxGroupInfoArray);
    EXPECT_EQ(IDs(fci.grzxGroupInfoArray->childItems), (Texts{"Grzx.1", "Grzx.2"}));
    EXPECT_EQ(IDs(fci.grzxGroupInfoArray->childItems[1]->childItems), (Texts{"Grzx.2.1"}));
    ASSERT_TRUE(fci.grzxBottomParentItem);
    EXPECT_EQ(fci.grzxBottomParentItem->childItems[0]->type, "Command");

    // Trade menus: reduced entries without image; more-menus with it.
    ASSERT_EQ(IDs(fci.stockTools), (Texts{"Buy", "Sell"}));
    EXPECT_EQ(fci.stockTools[0]->runTag, "JY_BUY");
    EXPECT_EQ(fci.stockTools[0]->preIf, "login");
    EXPECT_EQ(fci.stockTools[0]->image, "");
    EXPECT_EQ(fci.stockTools[0]->tool, "");
    EXPECT_EQ(IDs(fci.creditTool), (Texts{"CBuy"}));
    ASSERT_EQ(IDs(fci.ggMoreTool), (Texts{"GG.Share"}));
    EXPECT_EQ(fci.ggMoreTool[0]->image, "share");
    EXPECT_EQ(IDs(fci.xxMoreTool), (Texts{"XX.1"}));
    EXPECT_EQ(IDs(fci.zxMoreTool), (Texts{"ZX.1"}));
    EXPECT_EQ(IDs(fci.twMoreTool), (Texts{"TW.1"}));
    ASSERT_TRUE(fci.hometitle);
    EXPECT_EQ(fci.hometitle->title, "证券");
    EXPECT_EQ(fci.hometitle->templateName, "Title");
    EXPECT_EQ(fci.hometitle->image, "");  // only ID, title, type and template

    // Every tool item is also kept whole; lookups take the first of an ID.
    EXPECT_EQ(IDs(fci.toolItems), (Texts{"StockTool", "CreditTool", "GGMore", "XXMore", "ZXMore",
                                         "TWMore", "HomeTitle", "ZXTool", "ZXTool"}));
    EXPECT_EQ(IDs(fci.GetToolItem("StockTool")->childItems), (Texts{"Buy", "Sell"}));
    EXPECT_EQ(fci.GetToolItem("StockTool")->childItems[0]->image, "buy");
    EXPECT_EQ(fci.GetToolItem("ZXTool")->title, "资讯工具");
    EXPECT_EQ(fci.GetToolItem("NoSuchTool"), nullptr);

    ASSERT_EQ(IDs(fci.openItems), (Texts{"Open.Web", "Open.Web"}));
    EXPECT_TRUE(fci.openItems[0]->childItems.empty());
    EXPECT_EQ(fci.GetOpenItem("Open.Web")->title, "网页");
    EXPECT_EQ(fci.GetOpenItem("nothing"), nullptr);
}

// The layout file the configuration pack ships: its tabs, each with a
// record, and the quote tab's markets.
TEST_F(UiLayoutModelTest, TheShippedLayoutFileNamesTheTabs) {
    std::filesystem::copy_file(std::string(CLIENT_PACK_DIR) + "/home/syscfg/UIConfig.xml",
                               Caches("home/syscfg/UIConfig.xml"),
                               std::filesystem::copy_options::overwrite_existing);
    FrameConfigInfo fci;
    EXPECT_EQ(IDs(fci.frameItems), (Texts{"HQ", "ZXG", "GL", "Trade", "More"}));
    ASSERT_EQ(fci.tabinfoArray.size(), 5u);
    for (const ZavItemPtr& item : fci.frameItems) {
        ASSERT_TRUE(fci.fciDict.count(item->itemID)) << item->itemID;
        EXPECT_FALSE(fci.fciDict.at(item->itemID).title.empty()) << item->itemID;
    }
    EXPECT_EQ(fci.fciDict.at("HQ").title, "行情");
    EXPECT_FALSE(fci.marketArray.empty());
}

TEST_F(UiLayoutModelTest, BrokenOrMissingFileLeavesTheModelEmpty) {
    const char* contents[] = {"", "<Root><UI>", nullptr};
    for (const char* content : contents) {
        SCOPED_TRACE(content ? content : "(missing)");
        std::filesystem::remove(Caches("home/syscfg/UIConfig.xml"));
        if (content) WriteAt(Caches("home/syscfg/UIConfig.xml"), content);
        FrameConfigInfo fci;
        EXPECT_TRUE(fci.frameItems.empty());
        EXPECT_TRUE(fci.fciDict.empty());
        EXPECT_TRUE(fci.toolItems.empty());
        EXPECT_EQ(fci.hometitle, nullptr);
        EXPECT_EQ(fci.grzxBottomParentItem, nullptr);
        EXPECT_EQ(fci.GetToolItem("StockTool"), nullptr);
    }
}

TEST_F(UiLayoutModelTest, TabStateStaysInMemoryUntilFlushedAndSurvivesARestart) {
    {
        FrameConfigInfo fci;
        EXPECT_FALSE(fci.getTabPersistents("SY.ZX").has_value());
        EXPECT_TRUE(fci.flushPersistents());  // nothing to write
        EXPECT_FALSE(std::filesystem::exists(Caches("home/user/tabPersistent.plist")));

        fci.setTabPersistents("SY.ZX", {"SY.ZX.3", "SY.ZX.1"});
        fci.setTabPersistents("SY.ZX", {});  // an empty list is not stored
        fci.setTabPersistents("", {"a"});    // nor an empty ID
        EXPECT_EQ(*fci.getTabPersistents("SY.ZX"), (Texts{"SY.ZX.3", "SY.ZX.1"}));
        EXPECT_FALSE(fci.getTabPersistents("").has_value());
        FrameConfigInfo other;  // nothing on disk yet
        EXPECT_FALSE(other.getTabPersistents("SY.ZX").has_value());
        EXPECT_TRUE(fci.flushPersistents());
    }
    FrameConfigInfo restarted;
    EXPECT_EQ(*restarted.getTabPersistents("SY.ZX"), (Texts{"SY.ZX.3", "SY.ZX.1"}));
    EXPECT_FALSE(restarted.getTabPersistents("FIND").has_value());

    // An unreadable tab state is no tab state.
    WriteAt(Caches("home/user/tabPersistent.plist"), "not a property list");
    restarted.loadtabPersistents();
    EXPECT_FALSE(restarted.tabPersistents.has_value());
}

}  // namespace
