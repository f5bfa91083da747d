// The chat's input bar and recording overlay, driven by taps: texts sent
// without runs of three blanks, the photo choice on an empty field, the
// bar's growth with long texts, voice refused to the robot, a voice
// message held and sent with a fixture tone, a second hold while the first
// is still converting, a microphone that cannot record, and the overlay's
// count-down, hint and fade.
#include <chrono>
#include <cmath>
#include <fstream>

#include "chat_test_folders.h"
#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/audio_input.h"
#include "ui/test_driver.h"
#include "ui/text.h"
#include "uu_input_function_view.h"
#include "uu_progress_hud.h"

namespace {

struct BarSeen : chat::UUInputFunctionViewDelegate {
    std::vector<std::string> texts;
    std::vector<float> heights;
    std::vector<bool> voiceModes, emojiPages;
    std::vector<int> voiceSeconds;
    int photoPickers = 0;
    void sendMessage(chat::UUInputFunctionView&, const std::string& text) override {
        texts.push_back(text);
    }
    void sendVoice(chat::UUInputFunctionView&, const std::vector<uint8_t>& mp3,
                   int seconds) override {
        if (!mp3.empty()) voiceSeconds.push_back(seconds);
    }
    void UUDisplayEmojiPage(bool show) override { emojiPages.push_back(show); }
    void UUOnTextViewHeightChangeTo(float height) override { heights.push_back(height); }
    void UUOpenPhotoPicker() override { ++photoPickers; }
    void UUChangeUIScrollAttribute(bool voice) override { voiceModes.push_back(voice); }
};

class InputBar : public chattest::ChatFolders {
protected:
    void SetUp() override {
        ChatFolders::SetUp();
        std::string wav = Root() + "/mic.wav";
        std::vector<int16_t> tone(11025 * 2, 0);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i / 20) % 2 ? 8000 : -8000);
        auto bytes = ui::MakeWavBytes(tone, ui::AudioFormat{11025, 2});
        std::ofstream(wav, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        m_root = std::make_shared<ui::View>();
        m_root->setFrame(ui::Rect{{0, 0}, ui::kScreen47Inch});
        m_bar = std::make_shared<chat::UUInputFunctionView>(
            ui::kScreen47Inch, [wav] { return ui::MakeWavFileAudioInput(wav); });
        m_bar->setDelegate(&m_seen);
        m_root->addSubview(m_bar);
        m_driver.setRootView(m_root);
        m_driver.RunTurn();
    }
    void TearDown() override {
        m_root.reset();
        m_bar.reset();
        ChatFolders::TearDown();
    }
    void Type(const std::string& text) {
        m_bar->TextViewInput().setText(text);
        m_bar->textViewDidChange();
    }

    ui::TestDriver m_driver;
    std::shared_ptr<ui::View> m_root;
    std::shared_ptr<chat::UUInputFunctionView> m_bar;
    BarSeen m_seen;
};

// At a desk Return in the field sends what it holds, as the send button
// does; with nothing typed it sends nothing and opens no photo picker.
TEST_F(InputBar, ReturnInTheFieldSendsTheText) {
    m_driver.Tap(m_bar->TextViewInput());
    ASSERT_TRUE(m_bar->TextViewInput().isFirstResponder());
    m_driver.PressKey(ui::KeyCode::kReturn);
    m_driver.AdvanceClock(500);
    EXPECT_TRUE(m_seen.texts.empty());
    EXPECT_TRUE(m_driver.FindByClass("ActionSheet").empty());
    m_driver.TypeText("hello");
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    EXPECT_EQ(m_seen.texts, std::vector<std::string>{"hello"});
    EXPECT_EQ(m_bar->TextViewInput().text(), "hello") << "the screen empties it once sent";
}

TEST_F(InputBar, SendingDropsRunsOfThreeBlanksAndAnEmptyFieldOffersPhotos) {
    EXPECT_FALSE(m_bar->isAbleToSendTextMessage());
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a b"}, {"a  b", "a  b"}, {"a   b", "ab"}, {"a    b", "a b"}, {"      ", ""}};
    for (const auto& [typed, sent] : cases) {
        Type(typed);
        EXPECT_TRUE(m_bar->isAbleToSendTextMessage());
        EXPECT_EQ(m_bar->btnSendMessage().currentTitle(), chat::kInputSendTitle);
        m_driver.Tap(m_bar->btnSendMessage());
        ASSERT_FALSE(m_seen.texts.empty());
        EXPECT_EQ(m_seen.texts.back(), sent);
    }
    // The field is emptied by the screen; the button is then the photo
    // button, which offers a person the camera and the album.
    m_bar->setIsPerson(true);
    Type("");
    EXPECT_TRUE(m_bar->btnSendMessage().currentTitle().empty());
    EXPECT_FALSE(m_bar->placeHold().isHidden());
    m_driver.Tap(m_bar->btnSendMessage());
    m_driver.AdvanceClock(500);
    auto sheets = m_driver.FindByClass("ActionSheet");
    ASSERT_EQ(sheets.size(), 1u);
    auto* sheet = static_cast<ui::ActionSheet*>(sheets[0]);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "照相机");
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "相册");
    m_driver.Tap(*sheet->buttonAtIndex(1));
    m_driver.AdvanceClock(500);
    EXPECT_EQ(m_seen.photoPickers, 1);
    EXPECT_EQ(m_seen.texts.size(), std::size(cases));
}

TEST_F(InputBar, OnlyLongTextsGrowTheBarAndNotPastFiveLines) {
    const ui::Font font = ui::Font::SystemFont(13);
    const double width = m_bar->TextViewInput().bounds().size.width;
    auto lines = [&](const std::string& t) {
        return int(float(ui::MeasureText(t, font, width).height) / float(ui::LineHeight(font)));
    };
    // Eighteen wide characters fill more than a line, and change nothing.
    std::string shortText;
    for (int i = 0; i < 18; ++i) shortText += "汉";
    std::string longText = shortText;
    while (lines(longText) < 2) longText += "汉";
    std::string tooLong = longText;
    while (lines(tooLong) <= 5) tooLong += "汉字 ";
    Type(shortText);
    EXPECT_TRUE(m_seen.heights.empty());
    Type(longText);
    ASSERT_EQ(m_seen.heights.size(), 1u);
    EXPECT_FLOAT_EQ(m_seen.heights[0], float(2 * std::ceil(ui::LineHeight(font)) + 24));
    Type(tooLong);
    EXPECT_EQ(m_seen.heights.size(), 1u);
}

// The robot takes texts only: the photo button and a paste say so, and
// open no sheet and send nothing.
TEST_F(InputBar, NoPictureIsOfferedToTheRobot) {
    m_driver.Tap(m_bar->btnSendMessage());
    m_driver.AdvanceClock(500);
    auto* alert = ui::AlertView::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), chat::kRobotRefusesPicture);
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(m_driver.FindByClass("ActionSheet").empty());
    m_bar->paste();
    alert = ui::AlertView::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), chat::kRobotRefusesPicture);
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(m_seen.photoPickers, 0);
}

TEST_F(InputBar, VoiceIsRefusedToTheRobotAndSentToAPerson) {
    m_driver.Tap(m_bar->btnChangeVoiceState());
    auto* alert = ui::AlertView::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), chat::kRobotRefusesVoice);
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(m_bar->isVoiceMode());
    EXPECT_TRUE(m_seen.voiceModes.empty());

    m_bar->setIsPerson(true);
    m_driver.Tap(m_bar->btnChangeVoiceState());
    EXPECT_TRUE(m_bar->isVoiceMode());
    EXPECT_EQ(m_seen.voiceModes, std::vector<bool>{true});
    EXPECT_FALSE(m_bar->btnVoiceRecord().isHidden());
    EXPECT_TRUE(m_bar->TextViewInput().isHidden());

    // A hold of 1.5 s: the count ticked once, so 2 seconds are reported.
    m_driver.LongPress(ui::TestDriver::CenterOf(m_bar->btnVoiceRecord()), 1500);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_seen.voiceSeconds.empty() && std::chrono::steady_clock::now() < end)
        m_driver.RunTurn();
    EXPECT_EQ(m_seen.voiceSeconds, std::vector<int>{2});
    EXPECT_FALSE(m_bar->btnVoiceRecord().isEnabled());
    m_driver.AdvanceClock(1000);
    EXPECT_TRUE(m_bar->btnVoiceRecord().isEnabled());

    // Back to the keyboard.
    m_driver.Tap(m_bar->btnChangeVoiceState());
    EXPECT_FALSE(m_bar->isVoiceMode());
    EXPECT_FALSE(m_bar->TextViewInput().isHidden());
}

TEST_F(InputBar, TheOverlayCountsDownTurnsRedFromNinePointNineAndFades) {
    auto hud = chat::UUProgressHUD::sharedView();
    hud->show();
    m_driver.RunTurn();
    ASSERT_TRUE(hud->isOnScreen());
    EXPECT_EQ(hud->titleLabel()->text(), "录音时限");
    EXPECT_EQ(hud->centerLabel()->text(), "60");
    EXPECT_EQ(hud->subTitleLabel()->text(), chat::kVoiceDragEnterText);
    m_driver.AdvanceClock(100);
    EXPECT_EQ(hud->centerLabel()->text(), "59.9");
    for (int tick = 0; tick < 499; ++tick) m_driver.AdvanceClock(100);
    EXPECT_EQ(hud->centerLabel()->text(), "10.0");
    EXPECT_EQ(hud->centerLabel()->textColor(), ui::Color::FromRgb(1, 1, 0));
    m_driver.AdvanceClock(100);
    EXPECT_EQ(hud->centerLabel()->text(), "9.9");
    EXPECT_EQ(hud->centerLabel()->textColor(), ui::Color::Red());

    hud->changeSubTitle(chat::kVoiceDragExitText);
    m_driver.RunTurn();
    EXPECT_EQ(hud->subTitleLabel()->backgroundColor(), ui::Color::FromBytes(168, 48, 55));
    hud->changeSubTitle(chat::kVoiceDragEnterText);
    m_driver.RunTurn();
    EXPECT_EQ(hud->subTitleLabel()->backgroundColor(), ui::Color::Clear());

    hud->dismissWithSuccess(chat::kVoiceTooShortText);
    m_driver.RunTurn();
    EXPECT_EQ(hud->centerLabel()->text(), chat::kVoiceTooShortText);
    EXPECT_TRUE(hud->titleLabel()->text().empty());
    m_driver.AdvanceClock(1100);
    EXPECT_FALSE(hud->isOnScreen());
    EXPECT_EQ(hud->centerLabel(), nullptr);
}

// A second hold on the button while the first recording converts in the
// background: whenever it comes, the first voice goes out once with its own
// length, no hold is cut short or recorded on past its lift, and the
// microphone is off at the end.
TEST_F(InputBar, ASecondHoldNeverMixesWithAVoiceStillConverting) {
    enum class Second { kWhileQueued, kResultMidHold, kInTheRest, kAfterTheRest };
    struct Case {
        const char* name;
        Second when;
        std::vector<int> voices;
    };
    const Case cases[] = {
        {"pressed and lifted before the conversion ran", Second::kWhileQueued, {2}},
        {"the first voice converted during the second hold", Second::kResultMidHold, {2}},
        {"pressed within a second of the first voice", Second::kInTheRest, {2}},
        {"pressed after the button rested", Second::kAfterTheRest, {2, 3}},
    };
    m_bar->setIsPerson(true);
    m_driver.Tap(m_bar->btnChangeVoiceState());
    const ui::Point at = ui::TestDriver::CenterOf(m_bar->btnVoiceRecord());
    int finger = 100;
    auto down = [&] {
        m_driver.TouchDown(++finger, at);
        m_driver.RunTurn();
    };
    auto up = [&] {
        m_driver.TouchUp(finger, at);
        m_driver.RunTurn();
    };
    // The clock moves in steps of 0.1 s, so that the count ticks each second.
    auto hold = [&](int64_t millis) {
        for (int64_t t = 0; t < millis; t += 100) m_driver.AdvanceClock(100);
    };
    // The conversion runs on another thread: waits in real time, bounded.
    auto await = [&](const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < end) m_driver.RunTurn();
        return done();
    };
    auto voices = [&](size_t n) { return await([&] { return m_seen.voiceSeconds.size() >= n; }); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_seen.voiceSeconds.clear();
        chattest::ConversionGate gate;
        down();
        hold(1500);
        up();
        switch (c.when) {
            case Second::kWhileQueued:
                down();
                hold(2500);
                up();
                gate.Open();
                EXPECT_TRUE(voices(1));
                break;
            case Second::kResultMidHold:
                down();
                hold(500);
                gate.Open();
                EXPECT_TRUE(voices(1));
                hold(2500);
                up();
                break;
            case Second::kInTheRest:
                gate.Open();
                EXPECT_TRUE(voices(1));
                hold(500);
                down();
                hold(2500);
                up();
                break;
            case Second::kAfterTheRest:
                gate.Open();
                EXPECT_TRUE(voices(1));
                hold(1000);
                down();
                hold(2500);
                up();
                EXPECT_TRUE(voices(2));
                break;
        }
        // Past the 60 s limit: nothing records on, nothing more is sent.
        for (int second = 0; second < 65; ++second) m_driver.AdvanceClock(1000);
        EXPECT_TRUE(await([&] { return !m_bar->voice().isConverting(); }));
        m_driver.AdvanceClock(1000);
        EXPECT_EQ(m_seen.voiceSeconds, c.voices);
        EXPECT_FALSE(m_bar->voice().recorder().isRecording());
        EXPECT_FALSE(m_bar->voice().isCounting());
        EXPECT_TRUE(m_bar->btnVoiceRecord().isEnabled());
    }
}

TEST_F(InputBar, AHoldWithoutAMicrophoneSaysRecordingIsNotPossible) {
    auto bar = std::make_shared<chat::UUInputFunctionView>(
        ui::kScreen47Inch, [this] { return ui::MakeWavFileAudioInput(Root() + "/none.wav"); });
    bar->setDelegate(&m_seen);
    bar->setIsPerson(true);
    m_root->addSubview(bar);
    m_bar->removeFromSuperview();
    m_driver.RunTurn();
    m_driver.Tap(bar->btnChangeVoiceState());
    m_driver.LongPress(ui::TestDriver::CenterOf(bar->btnVoiceRecord()), 3000);
    auto* alert = ui::AlertView::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), chat::kVoiceNoMicrophoneText);
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(chat::UUProgressHUD::sharedView()->isOnScreen());
    EXPECT_TRUE(m_seen.voiceSeconds.empty());
}

}  // namespace
