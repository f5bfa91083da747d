// The conversion of a recorded voice message to MP3 with the LAME encoder.
//
// The recording file holds a header of kRecordingHeaderBytes and then
// interleaved signed 16-bit stereo frames at kVoiceSampleRate. The encoder
// takes them in chunks of kFramesPerChunk; its output buffer is sized for
// LAME's worst case of a chunk (1.25 · n + 7,200 bytes), so no chunk is ever
// cut short, and any error of the encoder fails the whole conversion: a
// voice message is sent whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chat {

inline constexpr int kVoiceSampleRate = 11025;
inline constexpr int kVoiceChannels = 2;
inline constexpr size_t kRecordingHeaderBytes = 4096;
inline constexpr size_t kFramesPerChunk = 8192;

// LAME's bound on the bytes one call may produce for n frames.
constexpr size_t Mp3BufferBytesFor(size_t frames) { return frames + frames / 4 + 7200; }

struct Mp3Conversion {
    bool ok = false;
    // Why it failed, for the log and the user.
    std::string error;
};

// Reads the recording at pcmPath and writes its MP3 to mp3Path (replaced).
// On failure mp3Path is removed.
Mp3Conversion ConvertRecordingToMp3(const std::string& pcmPath, const std::string& mp3Path);

// Encodes interleaved 16-bit stereo frames at kVoiceSampleRate to MP3 bytes
// in memory, the same way; false with error on any encoder error.
bool EncodePcmToMp3(const int16_t* samples, size_t frames, std::vector<uint8_t>& mp3,
                    std::string& error);

}  // namespace chat
