// The fixture microphone: a WAV file played in place of the device, paced
// by the clock seam, in the asked rate and channels, looped, and refused
// when it is no 16-bit PCM.
#include <gtest/gtest.h>

#include <fstream>

#include "clock/clock.h"
#include "temp_folder.h"
#include "ui/audio_input.h"

namespace {

std::string WriteWav(const TempFolder& temp, const std::string& name,
                     const std::vector<uint8_t>& bytes) {
    const std::string path = temp.Path() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

TEST(AudioInput, AFixtureGivesTheClocksWorthOfSoundInTheAskedFormat) {
    TempFolder temp;
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    // Four frames of mono at 8 Hz: half a second, then it loops.
    const std::string wav =
        WriteWav(temp, "mic.wav", ui::MakeWavBytes({10, 20, 30, 40}, ui::AudioFormat{8, 1}));
    auto input = ui::MakeWavFileAudioInput(wav);
    ASSERT_TRUE(input->Start(ui::AudioFormat{16, 2}));
    EXPECT_TRUE(input->TakeSamples().empty());
    clock.Advance(250);
    // 4 frames at 16 Hz, each the nearest fixture frame, on both channels.
    EXPECT_EQ(input->TakeSamples(), (std::vector<int16_t>{10, 10, 10, 10, 20, 20, 20, 20}));
    clock.Advance(500);
    EXPECT_EQ(input->TakeSamples(), (std::vector<int16_t>{30, 30, 30, 30, 40, 40, 40, 40, 10, 10,
                                                          10, 10, 20, 20, 20, 20}));
    input->Stop();
    clock.Advance(1000);
    EXPECT_TRUE(input->TakeSamples().empty());
}

TEST(AudioInput, FilesThatAreNoSixteenBitPcmAreRefused) {
    TempFolder temp;
    std::vector<uint8_t> eightBit = ui::MakeWavBytes({1, 2}, ui::AudioFormat{8000, 1});
    eightBit[34] = 8;  // bits per sample
    std::vector<uint8_t> cut = ui::MakeWavBytes({1, 2}, ui::AudioFormat{8000, 1});
    cut.resize(30);
    for (const auto& [name, bytes] : {std::pair{"eight.wav", eightBit}, std::pair{"cut.wav", cut},
                                      std::pair{"text.wav", std::vector<uint8_t>{'h', 'i'}}}) {
        auto input = ui::MakeWavFileAudioInput(WriteWav(temp, name, bytes));
        EXPECT_FALSE(input->Start(ui::AudioFormat{})) << name;
    }
    EXPECT_FALSE(ui::MakeWavFileAudioInput(temp.Path() + "/none.wav")->Start(ui::AudioFormat{}));
}

}  // namespace
