// The voice message decoder on any bytes: a received recording is a file
// the partner's client wrote. What decodes has a rate and one or two
// channels.
#include <cstdint>
#include <vector>

#include "voice/mp3_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> mp3(data, data + size);
    const chat::DecodedSound sound = chat::DecodeMp3(mp3);
    if (!sound.ok) return 0;
    if (sound.format.sampleRate <= 0 || sound.format.channels < 1 || sound.format.channels > 2)
        __builtin_trap();
    return 0;
}
