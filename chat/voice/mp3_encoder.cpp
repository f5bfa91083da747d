#include "mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace chat {

namespace {

struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using Lame = std::unique_ptr<lame_global_flags, LameDeleter>;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// An encoder for the recording's rate, in LAME's default VBR mode; every
// other setting (two channels among them) stays at the library's default.
Lame MakeEncoder(std::string& error) {
    Lame lame(lame_init());
    if (!lame) {
        error = "the MP3 encoder cannot be made";
        return nullptr;
    }
    lame_set_in_samplerate(lame.get(), kVoiceSampleRate);
    lame_set_num_channels(lame.get(), kVoiceChannels);
    lame_set_VBR(lame.get(), vbr_default);
    if (lame_init_params(lame.get()) < 0) {
        error = "the MP3 encoder refuses its settings";
        return nullptr;
    }
    return lame;
}

// One chunk (frames > 0) or the flush (frames == 0) into buffer; the bytes
// made, or -1 with error set.
int EncodeChunk(lame_global_flags* lame, const int16_t* samples, size_t frames,
                std::vector<unsigned char>& buffer, std::string& error) {
    int made = frames > 0
                   ? lame_encode_buffer_interleaved(lame, const_cast<short*>(samples), int(frames),
                                                    buffer.data(), int(buffer.size()))
                   : lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    if (made < 0) error = "the MP3 encoder failed (" + std::to_string(made) + ")";
    return made;
}

// The VBR header frame that LAME reserves at the start of the stream is
// filled only once the whole sound is encoded: it holds the frame count and
// the encoder's delay and padding, by which decoders give the exact length.
std::vector<unsigned char> LameTagFrame(lame_global_flags* lame) {
    std::vector<unsigned char> frame(2880);
    size_t size = lame_get_lametag_frame(lame, frame.data(), frame.size());
    frame.resize(size <= frame.size() ? size : 0);
    return frame;
}

}  // namespace

bool EncodePcmToMp3(const int16_t* samples, size_t frames, std::vector<uint8_t>& mp3,
                    std::string& error) {
    Lame lame = MakeEncoder(error);
    if (!lame) return false;
    std::vector<unsigned char> buffer(Mp3BufferBytesFor(kFramesPerChunk));
    for (size_t at = 0;; at += kFramesPerChunk) {
        size_t n = at < frames ? std::min(kFramesPerChunk, frames - at) : 0;
        int made = EncodeChunk(lame.get(), samples + at * kVoiceChannels, n, buffer, error);
        if (made < 0) return false;
        mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + made);
        if (n == 0) {
            std::vector<unsigned char> tag = LameTagFrame(lame.get());
            if (tag.size() <= mp3.size()) std::copy(tag.begin(), tag.end(), mp3.begin());
            return true;
        }
    }
}

Mp3Conversion ConvertRecordingToMp3(const std::string& pcmPath, const std::string& mp3Path) {
    Mp3Conversion result;
    std::remove(mp3Path.c_str());
    File in(std::fopen(pcmPath.c_str(), "rb"));
    if (!in) {
        result.error = "the recording cannot be read";
        return result;
    }
    if (std::fseek(in.get(), long(kRecordingHeaderBytes), SEEK_SET) != 0) {
        result.error = "the recording has no sound";
        return result;
    }
    File out(std::fopen(mp3Path.c_str(), "wb"));
    if (!out) {
        result.error = "the voice file cannot be written";
        return result;
    }
    Lame lame = MakeEncoder(result.error);
    if (!lame) return result;
    std::vector<int16_t> samples(kFramesPerChunk * kVoiceChannels);
    std::vector<unsigned char> buffer(Mp3BufferBytesFor(kFramesPerChunk));
    bool ok = true;
    for (;;) {
        size_t frames =
            std::fread(samples.data(), sizeof(int16_t) * kVoiceChannels, kFramesPerChunk, in.get());
        if (frames == 0 && std::ferror(in.get())) {
            result.error = "the recording cannot be read";
            ok = false;
            break;
        }
        int made = EncodeChunk(lame.get(), samples.data(), frames, buffer, result.error);
        if (made < 0) {
            ok = false;
            break;
        }
        if (made > 0 && std::fwrite(buffer.data(), 1, size_t(made), out.get()) != size_t(made)) {
            result.error = "the voice file cannot be written";
            ok = false;
            break;
        }
        if (frames == 0) break;
    }
    if (ok) {
        std::vector<unsigned char> tag = LameTagFrame(lame.get());
        if (!tag.empty() && (std::fseek(out.get(), 0, SEEK_SET) != 0 ||
                             std::fwrite(tag.data(), 1, tag.size(), out.get()) != tag.size())) {
            result.error = "the voice file cannot be written";
            ok = false;
        }
    }
    if (std::fclose(out.release()) != 0 && ok) {
        result.error = "the voice file cannot be written";
        ok = false;
    }
    if (!ok) std::remove(mp3Path.c_str());
    result.ok = ok;
    return result;
}

}  // namespace chat
