// A voice message's MP3 encoding: 60 s of 16-bit stereo at 11,025 Hz (the
// longest recording) through LAME as the recorder converts it, on the
// recorder's background queue. The goal is at most 0.5 s of CPU.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "mp3_encoder.h"

namespace {

void BM_EncodeSixtySecondsOfVoice(benchmark::State& state) {
    std::vector<int16_t> pcm(size_t(60 * chat::kVoiceSampleRate) * chat::kVoiceChannels);
    for (size_t f = 0; f < pcm.size() / 2; ++f) {
        const double t = double(f) / chat::kVoiceSampleRate;
        const auto v = int16_t(9000 * std::sin(2 * std::numbers::pi * 440 * t) +
                               3000 * std::sin(2 * std::numbers::pi * 1230 * t));
        pcm[2 * f] = pcm[2 * f + 1] = v;
    }
    for (auto _ : state) {
        std::vector<uint8_t> mp3;
        std::string error;
        if (!chat::EncodePcmToMp3(pcm.data(), pcm.size() / 2, mp3, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(mp3.data());
    }
}
BENCHMARK(BM_EncodeSixtySecondsOfVoice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
