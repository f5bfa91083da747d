// The news tab file: read, edited, written back and read again.
#include "news_tab_file.h"

#include <gtest/gtest.h>

#include "files/atomic_file.h"
#include "temp_folder.h"
#include "text/text_encoding.h"

namespace {

using Titles = std::vector<std::string>;

std::string Tab(const char* name, const char* hide, const char* fix, const char* url) {
    return std::string("<webtab name=\"") + name + "\" hideflag=\"" + hide + "\" fixflag=\"" + fix +
           "\" weburl=\"" + url + "\"/>";
}

TEST(NewsTabFile, ReadEditWriteAndReadAgain) {
    // A fixed, B, C hidden, D; declared gb2312 but kept in UTF-8.
    const std::string text = "<?xml version=\"1.0\" encoding=\"gb2312\"?><ProfileOfSystem>" +
                             Tab("A", "0", "1", "a.html") +
                             Tab("B", "", "0", "b.html?x=1&amp;y=2") + Tab("C", "1", "", "c.html") +
                             Tab("D", "0", "2", "d.html") + "</ProfileOfSystem>";
    messages::NewsTabs tabs = messages::ReadNewsTabs(text);
    EXPECT_EQ(tabs.shown, (Titles{"A", "B", "D"}));
    EXPECT_EQ(tabs.fixed, (Titles{"A"}));
    EXPECT_EQ(tabs.hidden, (Titles{"C"}));
    EXPECT_EQ(tabs.addresses["B"], "b.html?x=1&y=2");
    EXPECT_EQ(tabs.EditableShown(), (Titles{"B", "D"}));

    tabs.ApplyEdit({"D", "B"}, {"C"});
    EXPECT_EQ(tabs.shown, (Titles{"A", "D", "B"}));
    const std::string written = messages::WriteNewsTabs(tabs);
    EXPECT_NE(
        written.find(
            R"(<webtab name="A" hideflag="0" fixflag="1" order="1" originorder="1" weburl="a.html"/>)"),
        std::string::npos)
        << written;
    EXPECT_NE(written.find(R"(name="D" hideflag="0" fixflag="0" order="2")"), std::string::npos);
    EXPECT_NE(
        written.find(
            R"(name="B" hideflag="0" fixflag="0" order="3" originorder="3" weburl="b.html?x=1&amp;y=2")"),
        std::string::npos);
    EXPECT_NE(written.find(R"(name="C" hideflag="1" fixflag="0" order="4")"), std::string::npos);

    TempFolder folder;
    const std::string path = folder.Path() + "/zxinfo.xml";
    ASSERT_TRUE(messages::SaveNewsTabs(path, tabs));
    const messages::NewsTabs again = messages::LoadNewsTabs(path);
    EXPECT_EQ(again.shown, (Titles{"A", "D", "B"}));
    EXPECT_EQ(again.hidden, (Titles{"C"}));
    EXPECT_EQ(again.addresses.at("B"), "b.html?x=1&y=2");
}

TEST(NewsTabFile, HiddenAndFixedLastProfileAndBadFiles) {
    // Hidden and fixed: out of the menu, in front after an edit.
    messages::NewsTabs tabs =
        messages::ReadNewsTabs("<ProfileOfSystem>" + Tab("A", "0", "0", "a") +
                               Tab("F", "1", "1", "f") + "</ProfileOfSystem>");
    EXPECT_EQ(tabs.shown, (Titles{"A"}));
    tabs.ApplyEdit({"A"}, {"F"});
    EXPECT_EQ(tabs.shown, (Titles{"F", "A"}));
    EXPECT_EQ(tabs.hidden, (Titles{"F"}));

    // Two profiles: the second's tabs, the addresses of both.
    tabs = messages::ReadNewsTabs("<r><ProfileOfSystem>" + Tab("X", "0", "0", "x") +
                                  "</ProfileOfSystem><ProfileOfSystem>" + Tab("Y", "0", "0", "y") +
                                  "</ProfileOfSystem></r>");
    EXPECT_EQ(tabs.shown, (Titles{"Y"}));
    EXPECT_EQ(tabs.addresses.count("X"), 1u);

    // Not UTF-8, not a document, missing: no tabs.
    const std::string gb =
        platform::Utf8ToGb18030("<ProfileOfSystem>" + Tab("要闻", "0", "0", "a") +
                                "</ProfileOfSystem>")
            .text;
    EXPECT_TRUE(messages::ReadNewsTabs(gb).shown.empty());
    EXPECT_TRUE(messages::ReadNewsTabs("<ProfileOfSystem><webtab").shown.empty());
    EXPECT_TRUE(messages::LoadNewsTabs("/nonexistent/zxinfo.xml").shown.empty());
    // A failed write reports it and leaves the tabs as they are.
    EXPECT_FALSE(messages::SaveNewsTabs("/nonexistent/dir/zxinfo.xml", tabs));
}

}  // namespace
