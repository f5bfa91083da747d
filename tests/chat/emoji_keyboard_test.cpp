// The emoji keyboard over the generated chat bundle: the numbers each page
// offers, choosing and deleting by taps in the text field, the delegate
// told the whole text each time, and the edges of paging.
#include "chat_test_folders.h"
#include "emoji_page_vc.h"
#include "kw_utils.h"
#include "ui/test_driver.h"

namespace {

struct Told : chat::EmojiPageVCDelegate {
    std::vector<std::string> texts;
    void passTextViewValue(const std::string& text) override { texts.push_back(text); }
};

class EmojiKeyboard : public chattest::ChatFolders {
protected:
    void SetUp() override {
        ChatFolders::SetUp();
        m_root = std::make_shared<ui::View>();
        m_root->setFrame(ui::Rect{{0, 0}, ui::kScreen47Inch});
        m_field = std::make_shared<ui::TextField>(ui::Rect{{10, 100}, {300, 30}});
        m_keyboard = std::make_shared<chat::EmojiPageVC>(m_field);
        m_keyboard->setFrame(
            ui::Rect{{0, ui::kScreen47Inch.height - 216}, {ui::kScreen47Inch.width, 216}});
        m_keyboard->setDelegate(&m_told);
        m_root->addSubview(m_field);
        m_root->addSubview(m_keyboard);
        m_driver.setRootView(m_root);
        m_driver.RunTurn();
    }
    // The button of a number ("" the delete key) on the page shown.
    ui::View* Cell(const std::string& number) {
        auto page = m_keyboard->currentPage();
        auto rows = chat::EmojiPanelCells(page);
        for (auto* panel : m_driver.FindByClass("EmojiPanelVC")) {
            if (static_cast<chat::EmojiPanelVC*>(panel)->pageIndex() != page) continue;
            size_t k = 0;
            for (const auto& row : rows)
                for (const auto& n : row) {
                    if (n == number) return panel->subviews()[k].get();
                    ++k;
                }
        }
        return nullptr;
    }

    ui::TestDriver m_driver;
    std::shared_ptr<ui::View> m_root;
    std::shared_ptr<ui::TextField> m_field;
    std::shared_ptr<chat::EmojiPageVC> m_keyboard;
    Told m_told;
};

TEST_F(EmojiKeyboard, EveryPageOffersTwentyEmojiAndTheDeleteKey) {
    for (int page = 0; page < chat::kEmojiPageCount; ++page) {
        SCOPED_TRACE(page);
        auto rows = chat::EmojiPanelCells(page);
        ASSERT_EQ(rows.size(), 3u);
        std::vector<std::string> cells;
        for (const auto& row : rows) {
            EXPECT_EQ(row.size(), 7u);
            cells.insert(cells.end(), row.begin(), row.end());
        }
        EXPECT_EQ(cells.back(), "");
        char first[16], last[16];
        std::snprintf(first, sizeof first, "%03d", page * 20 + 1);
        std::snprintf(last, sizeof last, "%03d", page * 20 + 20);
        EXPECT_EQ(cells.front(), first);
        EXPECT_EQ(cells[19], last);
    }
    auto last = chat::EmojiPanelCells(5);
    EXPECT_EQ(last[0][0], "101");
    EXPECT_EQ(last[2][5], "120");
}

TEST_F(EmojiKeyboard, ChoosingAppendsTheCodeAndDeletingTakesOneCharacter) {
    const auto& codes = chat::KwUtils::emojiNumToCStrDict();
    ASSERT_TRUE(codes.count("001"));
    const std::string code = codes.at("001");
    m_field->setText("ab");
    m_field->setSelectedRange({0, 0});  // the caret at the start
    m_driver.Tap(*Cell("001"));
    EXPECT_EQ(m_field->text(), "ab" + code);
    ASSERT_EQ(m_told.texts.size(), 1u);
    EXPECT_EQ(m_told.texts[0], "ab" + code);

    // The delete key after a code takes its closing bracket only; a code of
    // n characters takes n presses.
    m_driver.Tap(*Cell(""));
    EXPECT_EQ(m_field->text(), "ab" + code.substr(0, code.size() - 1));
    size_t characters = 0;
    for (unsigned char c : code) characters += (c & 0xC0) != 0x80;
    for (size_t i = 1; i < characters; ++i) m_driver.Tap(*Cell(""));
    EXPECT_EQ(m_field->text(), "ab");
    EXPECT_EQ(m_told.texts.size(), 1 + characters);
    EXPECT_EQ(m_told.texts.back(), "ab");

    // A number without a code adds nothing, and the delegate still hears.
    m_keyboard->didSelectEmoji("999");
    EXPECT_EQ(m_field->text(), "ab");
    EXPECT_EQ(m_told.texts.back(), "ab");
}

TEST_F(EmojiKeyboard, PagingStopsAtTheFirstAndLastPage) {
    EXPECT_EQ(m_keyboard->panelBefore(0), nullptr);
    EXPECT_EQ(m_keyboard->panelAfter(5), nullptr);
    EXPECT_EQ(m_keyboard->panelAfter(0)->pageIndex(), 1);
    EXPECT_EQ(m_keyboard->panelBefore(5)->pageIndex(), 4);
    m_keyboard->showPage(5);
    m_driver.RunTurn();
    m_keyboard->showPage(6);
    EXPECT_EQ(m_keyboard->currentPage(), 5);
    // On the last page a tap chooses from its numbers.
    m_driver.Tap(*Cell("120"));
    EXPECT_EQ(m_field->text(), chat::KwUtils::emojiNumToCStrDict().at("120"));
    // A swipe to the left goes back a page.
    const double y = ui::kScreen47Inch.height - 100;
    m_driver.Drag({50, y}, {300, y});
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(m_keyboard->currentPage(), 4);
}

}  // namespace
