#include "client_tour_chat_steps.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "files/folders.h"
#include "ui/audio_input.h"
#include "ui/photo_picker.h"
#include "uu_input_function_view.h"
#include "uu_progress_hud.h"
#include "uu_message_cell.h"

namespace client::tour {

namespace {

// The finger of the hold; far from the numbers the hand gives its taps.
constexpr int kHoldFinger = 90000;
// Past the shortest recording the chat sends (1.0 s).
constexpr int64_t kHoldMillis = 1600;
// The loopback server's queue of three, polled every 3 s, with room.
constexpr int64_t kQueueBoundMillis = 30000;

// The microphone fixture this road set, to be given back at its end.
std::string g_ourFixture;
ui::Point g_holdAt;

chat::UUInputFunctionView* InputBar(Walker& w) {
    for (ui::View* v : w.OfClass("UUInputFunctionView"))
        if (auto* bar = dynamic_cast<chat::UUInputFunctionView*>(v)) return bar;
    return nullptr;
}

// Two seconds of a voice-like tone (220 Hz with its octave, rising and
// falling in loudness) at the recorder's format.
std::vector<uint8_t> ToneWav() {
    const ui::AudioFormat format;
    const int frames = format.sampleRate * 2;
    std::vector<int16_t> samples;
    samples.reserve(size_t(frames) * size_t(format.channels));
    const double pi = std::acos(-1.0);
    for (int f = 0; f < frames; ++f) {
        const double t = double(f) / format.sampleRate;
        const double loud = 0.5 + 0.5 * std::sin(2 * pi * 1.5 * t);
        const double v =
            loud * (0.6 * std::sin(2 * pi * 220 * t) + 0.3 * std::sin(2 * pi * 440 * t));
        for (int c = 0; c < format.channels; ++c) samples.push_back(int16_t(v * 12000));
    }
    return ui::MakeWavBytes(samples, format);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

Step ChatAlbumAndMicrophone() {
    return {
        "the album and the microphone", [](Walker& w) {
            std::error_code ec;
            const std::string caches = platform::Folders::Caches();
            if (!ui::IsPhotoSourceAvailable(ui::PhotoSource::kPhotoLibrary)) {
                // One of the pack's guide pictures: a gradient with a
                // shape, large enough to be scaled down as a photo is.
                const std::string album = caches + "/tour-album";
                std::filesystem::create_directories(album, ec);
                std::filesystem::copy_file(platform::Folders::Resources() + "/640_960_2.png",
                                           album + "/photo.png",
                                           std::filesystem::copy_options::overwrite_existing, ec);
                if (ec) return w.Fail("cannot make the album: " + ec.message());
                ui::SetPhotoPicker(ui::PhotoSource::kPhotoLibrary, ui::FolderPhotoPicker(album));
            }
            if (ui::AudioInput::Fixture().empty()) {
                const std::string wav = caches + "/tour-microphone.wav";
                if (!WriteFile(wav, ToneWav())) return w.Fail("cannot write " + wav);
                ui::AudioInput::SetFixture(wav);
                g_ourFixture = wav;
            }
            return true;
        }};
}

Step ChatMicrophoneBack() {
    return {"the microphone back", [](Walker&) {
                if (!g_ourFixture.empty() && ui::AudioInput::Fixture() == g_ourFixture)
                    ui::AudioInput::SetFixture({});
                g_ourFixture.clear();
                return true;
            }};
}

Step ChatAgentTakesOver(const std::string& agent) {
    return {"the agent " + agent, [agent](Walker& w) {
                // The queue's position falls by one every poll of 3 s.
                return w.WaitFor(
                    "the agent's title",
                    [&] { return w.OfClassWithText("Button", agent) != nullptr; },
                    kQueueBoundMillis);
            }};
}

Step ChatEmojiButton() {
    return {"the emoji button", [](Walker& w) {
                chat::UUInputFunctionView* bar = InputBar(w);
                if (!bar) return w.Fail("no input bar");
                return w.hand().Tap(bar->btnEmoji()) || w.Fail("the emoji button");
            }};
}

Step ChatPictureFromAlbum() {
    return {"the photo button and the album", [](Walker& w) {
                chat::UUInputFunctionView* bar = InputBar(w);
                if (!bar) return w.Fail("no input bar");
                if (!bar->btnSendMessage().currentTitle().empty())
                    return w.Fail("the field is not empty: no photo button");
                if (!w.hand().Tap(bar->btnSendMessage())) return w.Fail("the photo button");
                return w.TapWhenShown("the album",
                                      [&] { return w.hand().FindVisibleText("相册"); });
            }};
}

Step ChatVoiceToggle() {
    return {"the voice toggle", [](Walker& w) {
                chat::UUInputFunctionView* bar = InputBar(w);
                if (!bar) return w.Fail("no input bar");
                if (!w.hand().Tap(bar->btnChangeVoiceState())) return w.Fail("the voice toggle");
                return w.WaitFor("the hold-to-talk button",
                                 [&] { return w.hand().IsVisible(bar->btnVoiceRecord()); });
            }};
}

Step ChatHoldToTalk() {
    return {"hold the hold-to-talk button", [](Walker& w) {
                chat::UUInputFunctionView* bar = InputBar(w);
                if (!bar || !w.hand().IsVisible(bar->btnVoiceRecord()))
                    return w.Fail("no hold-to-talk button");
                const ui::View& button = bar->btnVoiceRecord();
                g_holdAt = button.convertRectToView(button.bounds(), nullptr).Center();
                w.hand().host().TouchDown(kHoldFinger, g_holdAt);
                const int64_t downAt = clib::ClockMonotonicMillis();
                if (!w.WaitFor("the recording overlay",
                               [] { return chat::UUProgressHUD::sharedView()->isOnScreen(); }))
                    return false;
                const int64_t held = clib::ClockMonotonicMillis() - downAt;
                if (held < kHoldMillis) w.hand().Pass(kHoldMillis - held);
                return true;
            }};
}

Step ChatReleaseToSend() {
    return {"release the hold-to-talk button", [](Walker& w) {
                w.hand().host().TouchUp(kHoldFinger, g_holdAt);
                w.hand().Pass(0);
                return true;
            }};
}

Step ChatBubbleShown(ChatBubble kind) {
    const bool picture = kind == ChatBubble::kPicture;
    return {picture ? "a picture bubble" : "a voice bubble", [picture](Walker& w) {
                return w.WaitFor(picture ? "a picture in a bubble" : "a voice in a bubble", [&] {
                    for (ui::View* v : w.OfClass("UUMessageContentButton")) {
                        auto* bubble = dynamic_cast<chat::UUMessageContentButton*>(v);
                        if (!bubble) continue;
                        const ui::View& shown = picture
                                                    ? static_cast<ui::View&>(*bubble->backImageView)
                                                    : *bubble->voiceBackView;
                        if (!shown.isHidden()) return true;
                    }
                    return false;
                });
            }};
}

}  // namespace client::tour
