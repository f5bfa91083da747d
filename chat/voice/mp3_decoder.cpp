#include "voice/mp3_decoder.h"

#include <mpg123.h>

#include <memory>

namespace chat {

DecodedSound DecodeMp3(const std::vector<uint8_t>& mp3) {
    DecodedSound sound;
    if (mp3.empty()) return sound;
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, &error),
                                                                    &mpg123_delete);
    if (!handle) return sound;
    mpg123_handle* h = handle.get();
    // Every rate and channel count, always as signed 16-bit samples.
    mpg123_format_none(h);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h) != MPG123_OK) return sound;
    if (mpg123_feed(h, mp3.data(), mp3.size()) != MPG123_OK) return sound;
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        size_t done = 0;
        const int rc = mpg123_read(h, buffer.data(), buffer.size(), &done);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            sound.format = {int(rate), channels};
        }
        const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
        sound.samples.insert(sound.samples.end(), samples, samples + done / sizeof(int16_t));
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) return DecodedSound{};
    }
    sound.ok = !sound.samples.empty() && sound.format.channels > 0;
    return sound;
}

}  // namespace chat
