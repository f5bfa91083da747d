#include "ui/audio_input.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "clock/clock.h"

namespace ui {

namespace {

std::mutex g_fixtureLock;
std::string g_fixture;

uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A WAV file's sound: 16-bit PCM frames with their channel count and rate.
struct WavSound {
    std::vector<int16_t> samples;
    int channels = 0;
    int sampleRate = 0;
    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// Walks the RIFF chunks for "fmt " and "data"; empty on anything else than
// 16-bit PCM.
WavSound ReadWav(const std::string& path) {
    WavSound sound;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return sound;
    size_t at = 12;
    bool pcm16 = false;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        size_t size = ReadLe32(chunk + 4);
        size_t body = at + 8;
        if (size > bytes.size() - body) size = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            pcm16 = ReadLe16(chunk + 8) == 1 && ReadLe16(chunk + 22) == 16;
            sound.channels = ReadLe16(chunk + 10);
            sound.sampleRate = int(ReadLe32(chunk + 12));
        } else if (std::memcmp(chunk, "data", 4) == 0 && pcm16 && sound.channels > 0) {
            sound.samples.resize(size / 2);
            for (size_t i = 0; i < sound.samples.size(); ++i)
                sound.samples[i] = int16_t(ReadLe16(bytes.data() + body + 2 * i));
            return sound;
        }
        at = body + size + (size & 1);
    }
    return WavSound{};
}

class WavFileAudioInput final : public AudioInput {
public:
    explicit WavFileAudioInput(std::string path) : m_path(std::move(path)) {}

    bool Start(const AudioFormat& format) override {
        m_sound = ReadWav(m_path);
        if (m_sound.Frames() == 0 || m_sound.sampleRate <= 0 || format.channels <= 0 ||
            format.sampleRate <= 0)
            return false;
        m_format = format;
        m_startMillis = clib::ClockMonotonicMillis();
        m_framesTaken = 0;
        m_running = true;
        return true;
    }

    // The frames due by the clock since the start, less those taken; each
    // output frame takes the fixture's nearest frame at the output's rate
    // and its channels (the first channel repeated when the fixture has
    // fewer).
    std::vector<int16_t> TakeSamples() override {
        std::vector<int16_t> out;
        if (!m_running) return out;
        int64_t elapsed = clib::ClockMonotonicMillis() - m_startMillis;
        uint64_t due = elapsed > 0 ? uint64_t(elapsed) * uint64_t(m_format.sampleRate) / 1000 : 0;
        if (due <= m_framesTaken) return out;
        out.reserve(size_t(due - m_framesTaken) * size_t(m_format.channels));
        size_t frames = m_sound.Frames();
        for (uint64_t f = m_framesTaken; f < due; ++f) {
            size_t source =
                size_t(f * uint64_t(m_sound.sampleRate) / uint64_t(m_format.sampleRate)) % frames;
            for (int c = 0; c < m_format.channels; ++c) {
                int sc = c < m_sound.channels ? c : 0;
                out.push_back(m_sound.samples[source * size_t(m_sound.channels) + size_t(sc)]);
            }
        }
        m_framesTaken = due;
        return out;
    }

    void Stop() override { m_running = false; }

private:
    std::string m_path;
    WavSound m_sound;
    AudioFormat m_format;
    int64_t m_startMillis = 0;
    uint64_t m_framesTaken = 0;
    bool m_running = false;
};

}  // namespace

std::unique_ptr<AudioInput> MakeWavFileAudioInput(const std::string& wavPath) {
    return std::make_unique<WavFileAudioInput>(wavPath);
}

void AudioInput::SetFixture(const std::string& wavPath) {
    std::lock_guard lock(g_fixtureLock);
    g_fixture = wavPath;
}

std::string AudioInput::Fixture() {
    std::lock_guard lock(g_fixtureLock);
    return g_fixture;
}

std::unique_ptr<AudioInput> AudioInput::Make() {
    std::string fixture = Fixture();
    if (!fixture.empty()) return MakeWavFileAudioInput(fixture);
    return MakeDeviceAudioInput();
}

std::vector<uint8_t> MakeWavBytes(const std::vector<int16_t>& samples, const AudioFormat& format) {
    // The 44 bytes of the header, then the samples: written in place into
    // a buffer of the file's size.
    constexpr size_t kHeaderSize = 44;
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out(kHeaderSize + dataSize);
    size_t at = 0;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at++] = uint8_t(v >> (8 * i));
    };
    auto put16 = [&](uint16_t v) {
        out[at++] = uint8_t(v);
        out[at++] = uint8_t(v >> 8);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = uint8_t(t[i]);
    };
    tag("RIFF");
    put32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(uint16_t(format.channels));
    put32(uint32_t(format.sampleRate));
    put32(uint32_t(format.sampleRate * format.channels * 2));
    put16(uint16_t(format.channels * 2));
    put16(16);
    tag("data");
    put32(dataSize);
    for (int16_t s : samples) put16(uint16_t(s));
    return out;
}

}  // namespace ui
