// The decoding of a voice message's MP3 bytes to 16-bit samples with
// libmpg123, for playback.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/audio_input.h"

namespace chat {

struct DecodedSound {
    bool ok = false;
    std::vector<int16_t> samples;  // interleaved
    ui::AudioFormat format;
};

// Decodes the whole stream; not ok when it holds no sound or the decoder
// fails.
DecodedSound DecodeMp3(const std::vector<uint8_t>& mp3);

}  // namespace chat
