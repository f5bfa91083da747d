// The chat table's message cell over the generated chat bundle: the runs
// of a text (emoji codes, robot lines, web addresses), the bubble laid out
// for text, picture and voice, a robot line's tap, voice playback through
// the shared player (one sound at a time, ended by the clock), and the
// copy and delete menu of a long press.
#include <cmath>
#include <numbers>

#include "chat_test_folders.h"
#include "kw_utils.h"
#include "mp3_decoder.h"
#include "mp3_encoder.h"
#include "notify/notification_center.h"
#include "ui/clipboard.h"
#include "ui/test_driver.h"
#include "uu_message_cell.h"

namespace {

using chat::MessageRun;
using Kind = chat::MessageRun::Kind;

std::string Code(const std::string& number) {
    return chat::KwUtils::emojiNumToCStrDict().at(number);
}

// The emoji tables come from the generated chat bundle.
using MessageRuns = chattest::ChatFolders;

TEST_F(MessageRuns, EmojiCodesRobotLinesAndWebAddresses) {
    const std::string smile = Code("001");
    struct Case {
        std::string text;
        bool robot;
        std::vector<std::pair<Kind, std::string>> runs;  // kind and matched text
    };
    const std::vector<Case> cases = {
        {"你好 plain text", false, {}},
        {"a" + smile + "b", false, {{Kind::kEmoji, smile}}},
        {"[ok] [No] [OK]",
         false,
         {{Kind::kEmoji, "[ok]"}, {Kind::kEmoji, "[No]"}, {Kind::kEmoji, "[OK]"}}},
        {"[一二三四] [abc] []", false, {}},
        {"see https://a.example.com:8080/x/y?z=1&q=(2) now",
         false,
         {{Kind::kLink, "https://a.example.com:8080/x/y?z=1&q=(2)"}}},
        {"HTTP://Host.cn, xhttp://b.cn", false, {{Kind::kLink, "HTTP://Host.cn"}}},
        {"1. 如何开户", false, {}},
        {"请选择:\n1. 如何开户\n12.  如何 转账\n123 x",
         true,
         {{Kind::kLink, "1. 如何开户"}, {Kind::kLink, "12.  如何 转账"}}},
        {"https://a.cn 1.x", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<MessageRun> runs = chat::ParseMessageRuns(c.text, c.robot);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].kind, c.runs[i].first);
            EXPECT_EQ(c.text.substr(runs[i].offset, runs[i].length), c.runs[i].second);
        }
    }
    // An emoji run carries its picture's number, whatever the letter case.
    EXPECT_EQ(chat::ParseMessageRuns(smile, false).at(0).data, "001");
    EXPECT_EQ(chat::ParseMessageRuns("[ok]", false).at(0).data,
              chat::KwUtils::emojiCStrToNumDict().at("[OK]"));
}

TEST_F(MessageRuns, RobotLineTapSendsItsQuestion) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"1. 如何开户", "如何开户"},
        {"2. 如何 转账", "如何"},
        {"3.", std::nullopt},
        {"4.  两个空格", std::nullopt},
    };
    for (const auto& [line, question] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(chat::RobotQuestionOfLine(line), question);
    }
}

// One second of a 440 Hz tone as a voice message's MP3.
std::vector<uint8_t> VoiceMp3(double seconds) {
    const size_t frames = size_t(seconds * chat::kVoiceSampleRate);
    std::vector<int16_t> samples(frames * chat::kVoiceChannels);
    for (size_t f = 0; f < frames; ++f) {
        const auto v = int16_t(
            9000 * std::sin(2 * std::numbers::pi * 440 * double(f) / chat::kVoiceSampleRate));
        samples[2 * f] = samples[2 * f + 1] = v;
    }
    std::vector<uint8_t> mp3;
    std::string error;
    EXPECT_TRUE(chat::EncodePcmToMp3(samples.data(), frames, mp3, error)) << error;
    return mp3;
}

struct Delegate : chat::UUMessageCellDelegate {
    std::vector<std::shared_ptr<const ui::Image>> zoomed;
    std::vector<chat::UUMessageCell*> deleted;
    void UUImageZoom(std::shared_ptr<const ui::Image> image) override { zoomed.push_back(image); }
    void deleteATableViewCell(chat::UUMessageCell& cell) override { deleted.push_back(&cell); }
};

class MessageCell : public chattest::ChatFolders {
protected:
    void SetUp() override {
        ChatFolders::SetUp();
        m_root = std::make_shared<ui::View>(ui::Rect{{0, 0}, ui::kScreen47Inch});
        m_driver.setRootView(m_root);
    }
    void TearDown() override {
        m_root.reset();
        m_driver.setRootView(nullptr);
        ChatFolders::TearDown();
    }
    // A cell for a message, placed at y in the root.
    std::shared_ptr<chat::UUMessageCell> Cell(int type, int from, double y,
                                              const std::string& content = {},
                                              std::vector<uint8_t> voice = {}) {
        chat::UUMessage message;
        message.type = type;
        message.from = from;
        message.strContent = content;
        message.strIcon = from ? "robot" : "default_head_photo";
        message.strTime = "今天上午 09:05";
        message.strTimeInterval = "1700000000";
        message.strVoiceTime = "3";
        message.voice = std::move(voice);
        if (type == 1)
            message.picture = ui::Image::Solid(ui::Color::FromBytes(10, 120, 200), {200, 150});
        chat::UUMessageFrame frame;
        frame.showTime = true;
        frame.setMessage(message);
        auto cell = std::make_shared<chat::UUMessageCell>();
        cell->setFrame(ui::Rect(0, y, ui::kScreen47Inch.width, frame.cellHeight));
        cell->setMessageFrame(frame);
        cell->setDelegate(&m_delegate);
        m_root->addSubview(cell);
        m_driver.RunTurn();
        return cell;
    }
    ui::Point Middle(const ui::View& view) {
        return view.convertPointToView(view.bounds().Center(), m_root.get());
    }

    ui::TestDriver m_driver;
    std::shared_ptr<ui::View> m_root;
    Delegate m_delegate;
};

TEST_F(MessageCell, BubblesAreLaidOutForTextPictureAndVoice) {
    // A plain text is the bubble's title within the side's insets; the run
    // label is given the zero rectangle.
    auto sent = Cell(0, 0, 0, "今天行情如何");
    auto& bubble = *sent->btnContent;
    EXPECT_EQ(bubble.plainTitle(), "今天行情如何");
    EXPECT_EQ(bubble.tyCGRect(), ui::Rect());
    EXPECT_EQ(bubble.tylabel->frame(), ui::Rect());
    EXPECT_EQ(bubble.titleLabel->frame().origin, (ui::Point{10, 10}));
    EXPECT_EQ(bubble.titleLabel->frame().MaxX(), bubble.bounds().MaxX() - 20);
    EXPECT_TRUE(bubble.isMyMessage());
    EXPECT_EQ(sent->timeInterval(), "1700000000");
    EXPECT_EQ(sent->labelTime->text(), "今天上午 09:05");
    EXPECT_TRUE(sent->labelNum->isHidden());

    // With runs the label takes the bubble less its margins, by side.
    auto received = Cell(0, 1, 120, "看 " + Code("002") + " https://www.example.com/a");
    const ui::Rect b = received->btnContent->bounds();
    EXPECT_EQ(received->btnContent->plainTitle(), "");
    EXPECT_EQ(received->btnContent->tylabel->frame(),
              ui::Rect(20, 10, b.size.width - 30, b.size.height - 20));
    EXPECT_EQ(received->btnContent->tylabel->runs().size(), 2u);
    EXPECT_FALSE(received->btnContent->isMyMessage());

    // Picture and voice parts by side.
    auto picture = Cell(1, 0, 240);
    EXPECT_FALSE(picture->btnContent->backImageView->isHidden());
    EXPECT_TRUE(picture->btnContent->voiceBackView->isHidden());
    auto voice = Cell(2, 1, 500, {}, {1, 2, 3});
    EXPECT_TRUE(voice->btnContent->backImageView->isHidden());
    EXPECT_FALSE(voice->btnContent->voiceBackView->isHidden());
    EXPECT_EQ(voice->btnContent->voiceBackView->frame(), ui::Rect(25, 5, 130, 35));
    EXPECT_EQ(voice->btnContent->second->text(), "3秒语音");
    EXPECT_EQ(voice->btnContent->second->textColor(), ui::Color::Gray());
    voice->btnContent->setIsMyMessage(true);
    EXPECT_EQ(voice->btnContent->voiceBackView->frame(), ui::Rect(15, 5, 130, 35));
    EXPECT_EQ(voice->btnContent->backImageView->frame(), ui::Rect(5, 5, 220, 220));
    EXPECT_EQ(voice->btnContent->second->textColor(), ui::Color::White());

    // A bubble below one point on a side gives its label that rectangle.
    voice->btnContent->setTyCGRect(ui::Rect(3, 4, 0.5, 30));
    EXPECT_EQ(voice->btnContent->tylabel->frame(), ui::Rect(3, 4, 0.5, 30));

    // A reused cell starts from an empty bubble.
    voice->setMessageFrame(sent->messageFrame());
    EXPECT_TRUE(voice->btnContent->voiceBackView->isHidden());
    EXPECT_EQ(voice->btnContent->plainTitle(), "今天行情如何");
}

TEST_F(MessageCell, TappingARobotLineAsksTheRobotAndAPictureIsEnlarged) {
    chat::KwSharePublicData::shareDataModle().receiveMsgID = "robot";
    std::vector<std::string> asked;
    auto seen = platform::NotificationCenter::Default().AddObserver(
        this, chat::kSendAutoMsgToRobot,
        [&](const platform::Notification& n) { asked.push_back(n.object.String()); });
    auto cell = Cell(0, 1, 0, "您可以问:\n1. 如何开户\n2. 交易 时间");
    auto& label = *cell->btnContent->tylabel;
    ASSERT_EQ(label.runs().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const ui::Rect r = label.rectOfRun(i);
        ASSERT_FALSE(r.IsEmpty());
        m_driver.Tap(label.convertPointToView(r.Center(), m_root.get()));
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"如何开户", "交易"}));

    auto picture = Cell(1, 1, 200);
    m_driver.Tap(Middle(*picture->btnContent));
    ASSERT_EQ(m_delegate.zoomed.size(), 1u);
    EXPECT_EQ(m_delegate.zoomed[0], picture->btnContent->backImageView->image());
}

TEST_F(MessageCell, OneVoicePlaysAtATimeUntilItsEnd) {
    const std::vector<uint8_t> mp3 = VoiceMp3(1.0);
    const chat::DecodedSound decoded = chat::DecodeMp3(mp3);
    ASSERT_TRUE(decoded.ok);
    const int64_t millis = int64_t(decoded.samples.size()) / decoded.format.channels * 1000 /
                           decoded.format.sampleRate;
    EXPECT_NEAR(double(millis), 1000.0, 100.0);

    auto first = Cell(2, 1, 0, {}, mp3);
    auto second = Cell(2, 0, 100, {}, mp3);
    m_driver.Tap(Middle(*first->btnContent));
    EXPECT_TRUE(first->contentVoiceIsPlaying());
    EXPECT_TRUE(first->btnContent->isAnimatingVoice());

    // The second stops the first and plays in its place.
    m_driver.Tap(Middle(*second->btnContent));
    EXPECT_FALSE(first->contentVoiceIsPlaying());
    EXPECT_FALSE(first->btnContent->isAnimatingVoice());
    EXPECT_TRUE(second->contentVoiceIsPlaying());
    EXPECT_TRUE(chat::UUAVAudioPlayer::sharedInstance().isPlaying());

    // It ends with its sound: not a millisecond before.
    m_driver.AdvanceClock(millis - 1);
    EXPECT_TRUE(second->contentVoiceIsPlaying());
    m_driver.AdvanceClock(1);
    EXPECT_FALSE(second->contentVoiceIsPlaying());
    EXPECT_FALSE(second->btnContent->isAnimatingVoice());

    // A second tap while playing stops it.
    m_driver.Tap(Middle(*first->btnContent));
    m_driver.Tap(Middle(*first->btnContent));
    EXPECT_FALSE(first->contentVoiceIsPlaying());
    EXPECT_FALSE(chat::UUAVAudioPlayer::sharedInstance().isPlaying());

    // Bytes that are no sound play nothing; the bubble stays playing until
    // tapped again, and a cell that goes leaves the player no delegate.
    auto broken = Cell(2, 1, 200, {}, {1, 2, 3, 4});
    m_driver.Tap(Middle(*broken->btnContent));
    EXPECT_TRUE(broken->contentVoiceIsPlaying());
    EXPECT_FALSE(chat::UUAVAudioPlayer::sharedInstance().isPlaying());
    broken->removeFromSuperview();
    broken.reset();
    EXPECT_EQ(chat::UUAVAudioPlayer::sharedInstance().delegate(), nullptr);
}

TEST_F(MessageCell, TheMenuCopiesTextOrPictureAndDeletes) {
    ui::MemoryClipboard clipboard;
    ui::ScopedClipboard scoped(clipboard);
    std::vector<std::string> pasted;
    auto seen = platform::NotificationCenter::Default().AddObserver(
        this, chat::kSendPastMsgToUUInputView,
        [&](const platform::Notification& n) { pasted.push_back(n.object.String()); });

    auto text = Cell(0, 0, 0, "复制这段话");
    m_driver.LongPress(Middle(*text->btnContent), 1100);
    auto menu = text->menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(text->copyType(), chat::UUMessageCell::kCopyBubble);
    EXPECT_TRUE(menu->pointsDown() || menu->strip().MinY() > text->btnContent->frame().MinY());
    ASSERT_EQ(menu->buttons().size(), 2u);
    EXPECT_EQ(menu->buttons()[0]->currentTitle(), "复制");
    m_driver.Tap(*menu->buttons()[0]);
    menu.reset();
    EXPECT_EQ(clipboard.text(), "复制这段话");
    EXPECT_FALSE(text->menu());
    EXPECT_EQ(text->copyType(), chat::UUMessageCell::kCopyNone);

    // A press shorter than a second opens nothing.
    m_driver.LongPress(Middle(*text->btnContent), 900);
    EXPECT_FALSE(text->menu());

    // A text with runs copies its whole text from a press on a run.
    auto runs = Cell(0, 1, 120, "链接 https://www.example.com/k 请看");
    auto& label = *runs->btnContent->tylabel;
    m_driver.LongPress(label.convertPointToView(label.rectOfRun(0).Center(), m_root.get()), 1100);
    EXPECT_EQ(runs->copyType(), chat::UUMessageCell::kCopyRun);
    ASSERT_TRUE(runs->menu());
    m_driver.Tap(*runs->menu()->buttons()[0]);
    EXPECT_EQ(clipboard.text(), "链接 https://www.example.com/k 请看");

    // A picture goes to the clipboard and to the input bar.
    auto picture = Cell(1, 1, 240);
    m_driver.LongPress(Middle(*picture->btnContent), 1100);
    ASSERT_TRUE(picture->menu());
    m_driver.Tap(*picture->menu()->buttons()[0]);
    EXPECT_EQ(clipboard.image(), picture->btnContent->backImageView->image());
    EXPECT_EQ(pasted.size(), 1u);

    // "删除" hands the cell to the delegate; a tap elsewhere only closes.
    m_driver.LongPress(Middle(*text->btnContent), 1100);
    m_driver.Tap(*text->menu()->buttons()[1]);
    ASSERT_EQ(m_delegate.deleted.size(), 1u);
    EXPECT_EQ(m_delegate.deleted[0], text.get());
    m_driver.LongPress(Middle(*text->btnContent), 1100);
    m_driver.Tap(ui::Point{5, 600});
    EXPECT_FALSE(text->menu());
    EXPECT_EQ(m_delegate.deleted.size(), 1u);
}

}  // namespace
