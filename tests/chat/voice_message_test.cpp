// Voice messages: the MP3 conversion decoded back with an independent
// decoder (libmpg123), and hold-to-talk on the manual clock with a fixture
// tone in place of the microphone: too short, normal, and the 60 s limit,
// cancelling, a microphone that cannot open, and the temporary files left
// behind by none of them.
#include <mpg123.h>
#include <poll.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "chat_test_folders.h"
#include "clock/clock.h"
#include "mp3_encoder.h"
#include "runloop/run_loop.h"
#include "ui/audio_input.h"
#include "voice_record_control.h"

namespace {

std::vector<int16_t> Tone(double seconds, double hz, int rate, int channels) {
    size_t frames = size_t(seconds * rate);
    std::vector<int16_t> samples(frames * size_t(channels));
    for (size_t f = 0; f < frames; ++f) {
        auto v = int16_t(12000 * std::sin(2 * std::numbers::pi * hz * double(f) / rate));
        for (int c = 0; c < channels; ++c) samples[f * size_t(channels) + size_t(c)] = v;
    }
    return samples;
}

struct Decoded {
    std::vector<double> mono;
    long rate = 0;
    double Seconds() const { return rate > 0 ? double(mono.size()) / double(rate) : 0; }
};

Decoded DecodeMp3(const std::vector<uint8_t>& mp3) {
    Decoded out;
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    if (!h) return out;
    mpg123_format_none(h);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(h);
    mpg123_feed(h, mp3.data(), mp3.size());
    int channels = 0, encoding = 0;
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        int rc = mpg123_read(h, buffer.data(), buffer.size(), &done);
        if (rc == MPG123_NEW_FORMAT) mpg123_getformat(h, &out.rate, &channels, &encoding);
        auto* s = reinterpret_cast<const int16_t*>(buffer.data());
        for (size_t i = 0; channels > 0 && i + size_t(channels) <= done / 2; i += size_t(channels))
            out.mono.push_back(s[i]);
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
    }
    mpg123_delete(h);
    return out;
}

// The frequency of the strongest component between 100 and 2000 Hz, in 5 Hz
// steps (Goertzel over the decoded sound's middle second).
double PeakHz(const Decoded& d) {
    size_t n = size_t(d.rate), from = d.mono.size() > n ? (d.mono.size() - n) / 2 : 0;
    double best = 0, bestHz = 0;
    for (double hz = 100; hz <= 2000; hz += 5) {
        double w = 2 * std::numbers::pi * hz / double(d.rate), c = 2 * std::cos(w), s1 = 0, s2 = 0;
        for (size_t i = from; i < std::min(d.mono.size(), from + n); ++i) {
            double s0 = d.mono[i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > best) {
            best = power;
            bestHz = hz;
        }
    }
    return bestHz;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class VoiceEncoding : public chattest::ChatFolders {};

TEST_F(VoiceEncoding, ARecordedToneDecodesBackToItsLengthAndPitch) {
    // A recording file as the recorder writes it: a header, then the frames.
    auto tone = Tone(2.0, 440, chat::kVoiceSampleRate, chat::kVoiceChannels);
    std::string caf = Root() + "/rec.caf", mp3 = Root() + "/voice.mp3";
    {
        std::ofstream out(caf, std::ios::binary);
        std::vector<char> header(chat::kRecordingHeaderBytes, 'h');
        out.write(header.data(), std::streamsize(header.size()));
        out.write(reinterpret_cast<const char*>(tone.data()), std::streamsize(tone.size() * 2));
    }
    auto result = chat::ConvertRecordingToMp3(caf, mp3);
    ASSERT_TRUE(result.ok) << result.error;
    Decoded d = DecodeMp3(ReadAll(mp3));
    EXPECT_EQ(d.rate, chat::kVoiceSampleRate);
    EXPECT_NEAR(d.Seconds(), 2.0, 0.1);
    EXPECT_NEAR(PeakHz(d), 440, 5);

    // The same frames encoded in memory give the same sound.
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(chat::EncodePcmToMp3(tone.data(), tone.size() / 2, bytes, error)) << error;
    EXPECT_NEAR(DecodeMp3(bytes).Seconds(), 2.0, 0.1);
}

TEST_F(VoiceEncoding, AMissingRecordingFailsAndLeavesNoVoiceFile) {
    std::string mp3 = Root() + "/voice.mp3";
    std::ofstream(mp3) << "old";
    auto result = chat::ConvertRecordingToMp3(Root() + "/none.caf", mp3);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(std::filesystem::exists(mp3));
}

// The overlay and the bar as the control sees them.
struct Recorded : chat::VoiceRecordHud, chat::VoiceRecordListener {
    std::vector<std::string> hud;
    std::vector<std::pair<size_t, int>> sent;
    std::vector<bool> button;
    int notPossible = 0;
    void show() override { hud.push_back("show"); }
    void changeSubTitle(const std::string& t) override { hud.push_back("sub:" + t); }
    void dismissWithSuccess(const std::string& t) override { hud.push_back("ok:" + t); }
    void dismissWithError(const std::string& t) override { hud.push_back("err:" + t); }
    void sendVoice(const std::vector<uint8_t>& mp3, int seconds) override {
        sent.emplace_back(mp3.size(), seconds);
    }
    void setRecordButtonEnabled(bool enabled) override { button.push_back(enabled); }
    void recordingNotPossible() override { ++notPossible; }
};

class HoldToTalk : public chattest::ChatFolders {
protected:
    void SetUp() override {
        ChatFolders::SetUp();
        m_wav = Root() + "/mic.wav";
        auto bytes = ui::MakeWavBytes(Tone(1.0, 440, 22050, 1), ui::AudioFormat{22050, 1});
        std::ofstream(m_wav, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        m_control = std::make_unique<chat::VoiceRecordControl>(
            &m_seen, &m_seen, [this] { return ui::MakeWavFileAudioInput(m_wav); });
    }
    void TearDown() override {
        m_control.reset();
        ChatFolders::TearDown();
    }
    // Moves the clock in steps of 0.1 s, running what falls due.
    void Hold(int64_t millis) {
        for (int64_t t = 0; t < millis; t += 100) {
            m_clock.Advance(std::min<int64_t>(100, millis - t));
            platform::RunLoop::Main().RunDue();
        }
    }
    // Runs the main loop until done, for at most 30 s of real time (the
    // conversion runs on another thread).
    bool Await(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < end) {
            pollfd p{platform::RunLoop::Main().FileDescriptor(), POLLIN, 0};
            ::poll(&p, 1, 50);
            platform::RunLoop::Main().RunDue();
        }
        return done();
    }
    size_t VoiceFiles() const {
        std::string folder = chat::Mp3Recorder::VoiceFolder();
        return size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    clib::ManualClock m_clock;
    clib::ScopedClock m_scoped{&m_clock};
    Recorded m_seen;
    std::string m_wav;
    std::unique_ptr<chat::VoiceRecordControl> m_control;
};

TEST_F(HoldToTalk, HoldsOfEachLengthAreRefusedOrSentWithTheirSeconds) {
    struct Case {
        int64_t holdMillis;
        bool releases;  // false: held past the limit, the count stops it
        int seconds;    // 0: refused as too short
    };
    for (const Case& c : {Case{800, true, 0}, Case{1000, true, 0}, Case{1200, true, 2},
                          Case{2500, true, 3}, Case{65000, false, 61}}) {
        SCOPED_TRACE(c.holdMillis);
        m_seen = Recorded();
        m_control->beginRecordVoice();
        Hold(c.holdMillis);
        if (c.releases) m_control->endRecordVoice();
        EXPECT_FALSE(m_control->isCounting());
        if (c.seconds == 0) {
            EXPECT_TRUE(m_seen.sent.empty());
            EXPECT_EQ(m_seen.hud.back(), std::string("ok:") + chat::kVoiceTooShortText);
        } else {
            ASSERT_TRUE(Await([&] { return !m_seen.sent.empty(); }));
            EXPECT_EQ(m_seen.sent[0].second, c.seconds);
            EXPECT_GT(m_seen.sent[0].first, 0u);
            EXPECT_EQ(m_seen.hud.back(), std::string("ok:") + chat::kVoiceSentText);
            if (!c.releases) {
                EXPECT_NEAR(m_control->recorder().recordedSeconds(), 60.0, 0.01);
            }
        }
        // The button rests for exactly 1.0 s.
        EXPECT_EQ(m_seen.button, std::vector<bool>{false});
        Hold(900);
        EXPECT_EQ(m_seen.button.size(), 1u);
        Hold(100);
        EXPECT_EQ(m_seen.button, (std::vector<bool>{false, true}));
        EXPECT_EQ(VoiceFiles(), 0u);
    }
}

TEST_F(HoldToTalk, DraggingOutAndLiftingCancelsWithoutSending) {
    m_control->beginRecordVoice();
    Hold(3000);
    m_control->RemindDragExit();
    m_control->RemindDragEnter();
    m_control->RemindDragExit();
    m_control->cancelRecordVoice();
    EXPECT_EQ(m_seen.hud,
              (std::vector<std::string>{"show", std::string("sub:") + chat::kVoiceDragExitText,
                                        std::string("sub:") + chat::kVoiceDragEnterText,
                                        std::string("sub:") + chat::kVoiceDragExitText,
                                        std::string("err:") + chat::kVoiceCancelText}));
    Hold(2000);
    EXPECT_TRUE(m_seen.sent.empty());
    EXPECT_TRUE(m_seen.button.empty());
    EXPECT_EQ(VoiceFiles(), 0u);
    // A lift after the cancel does nothing.
    m_control->endRecordVoice();
    EXPECT_TRUE(m_seen.sent.empty());
}

// No count-down that ends in nothing: the user is told at the press.
TEST_F(HoldToTalk, AMicrophoneThatCannotOpenIsToldAndSendsNothing) {
    m_control = std::make_unique<chat::VoiceRecordControl>(
        &m_seen, &m_seen, [this] { return ui::MakeWavFileAudioInput(Root() + "/missing.wav"); });
    m_control->beginRecordVoice();
    EXPECT_EQ(m_seen.notPossible, 1);
    EXPECT_FALSE(m_control->isCounting());
    Hold(3000);
    m_control->endRecordVoice();
    EXPECT_TRUE(m_seen.sent.empty());
    EXPECT_TRUE(m_seen.hud.empty());
    EXPECT_TRUE(m_seen.button.empty());
    EXPECT_EQ(VoiceFiles(), 0u);
}

// Called straight, past the button: while a recording converts and in the
// second after its outcome a press starts nothing, and the voice keeps the
// length it had when it stopped.
TEST_F(HoldToTalk, APressWhileTheLastVoiceConvertsOrRestsStartsNothing) {
    {
        chattest::ConversionGate gate;
        m_control->beginRecordVoice();
        Hold(1500);
        m_control->endRecordVoice();
        EXPECT_TRUE(m_control->isConverting());
        m_control->beginRecordVoice();
        Hold(4000);
        EXPECT_FALSE(m_control->isCounting());
        m_control->cancelRecordVoice();
        m_control->endRecordVoice();
    }
    ASSERT_TRUE(Await([&] { return !m_seen.sent.empty(); }));
    EXPECT_EQ(m_seen.sent[0].second, 2);
    EXPECT_EQ(m_seen.hud,
              (std::vector<std::string>{"show", std::string("ok:") + chat::kVoiceSentText}));
    m_control->beginRecordVoice();
    EXPECT_FALSE(m_control->isCounting());
    Hold(1000);
    m_control->beginRecordVoice();
    EXPECT_TRUE(m_control->isCounting());
    m_control->cancelRecordVoice();
    EXPECT_EQ(m_seen.sent.size(), 1u);
}

}  // namespace
