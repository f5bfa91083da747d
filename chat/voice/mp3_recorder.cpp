#include "mp3_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "files/folders.h"
#include "log/system_log.h"
#include "mp3_encoder.h"
#include "runloop/background_queue.h"
#include "runloop/run_loop.h"
#include "ui/audio_input.h"

namespace chat {

namespace {

// The captured sound is moved to the file every 0.1 s: a microphone keeps
// only a short buffer of its own.
constexpr int64_t kDrainMillis = 100;

// Makes a new empty file of a unique name in folder; its descriptor, or -1.
int MakeUniqueFile(const std::string& folder, const char* pattern, const char* suffix,
                   std::string& path) {
    std::string name = folder + "/" + pattern + "XXXXXX" + suffix;
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkstemps(buffer.data(), int(std::char_traits<char>::length(suffix)));
    path = fd >= 0 ? std::string(buffer.data()) : std::string();
    return fd;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

}  // namespace

bool deleteFileWithPath(const std::string& path) {
    if (path.empty() || std::remove(path.c_str()) != 0) return false;
    platform::SystemLog("删除以前的mp3文件");
    return true;
}

std::string Mp3Recorder::VoiceFolder() {
    std::string folder = platform::Folders::Caches() + "/voice";
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

Mp3Recorder::Mp3Recorder(Mp3RecorderDelegate* delegate, InputFactory makeInput)
    : m_delegate(delegate),
      m_makeInput(makeInput ? std::move(makeInput)
                            : InputFactory([] { return ui::AudioInput::Make(); })),
      m_self(std::make_shared<Mp3Recorder*>(this)) {}

Mp3Recorder::~Mp3Recorder() {
    *m_self = nullptr;
    if (isRecording()) cancelRecord();
}

double Mp3Recorder::recordedSeconds() const { return double(m_frames) / kVoiceSampleRate; }

bool Mp3Recorder::startRecord() {
    if (isRecording()) cancelRecord();
    m_frames = 0;
    m_mp3Path.clear();
    std::string folder = VoiceFolder();
    m_fd = MakeUniqueFile(folder, "rec-", ".caf", m_cafPath);
    // The header keeps the place the conversion skips; it names the format.
    std::vector<char> header(kRecordingHeaderBytes, '\0');
    static constexpr char kTitle[] = "PCM s16le stereo 11025";
    std::copy(kTitle, kTitle + sizeof kTitle - 1, header.begin());
    auto input = m_makeInput();
    if (m_fd < 0 || !WriteAll(m_fd, header.data(), header.size()) || !input ||
        !input->Start(ui::AudioFormat{kVoiceSampleRate, kVoiceChannels})) {
        platform::SystemLogf("recorderSetupError:%s",
                             m_fd < 0 ? "no recording file" : "no audio input");
        EndInput();
        deleteFileWithPath(m_cafPath);
        return false;
    }
    m_input = std::move(input);
    std::weak_ptr<Mp3Recorder*> self = m_self;
    m_drainTimer =
        platform::RunLoop::Main().ScheduleTimer(kDrainMillis, true, [self](platform::Timer&) {
            if (auto recorder = self.lock(); recorder && *recorder) (*recorder)->Drain();
        });
    return true;
}

void Mp3Recorder::Drain() {
    if (!m_input) return;
    std::vector<int16_t> samples = m_input->TakeSamples();
    size_t frames = samples.size() / kVoiceChannels;
    if (frames > 0 && WriteAll(m_fd, samples.data(), frames * kVoiceChannels * sizeof(int16_t)))
        m_frames += frames;
}

void Mp3Recorder::EndInput() {
    if (m_drainTimer) m_drainTimer->Invalidate();
    m_drainTimer.reset();
    if (m_input) m_input->Stop();
    m_input.reset();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void Mp3Recorder::stopRecord() {
    Drain();
    EndInput();
    if (recordedSeconds() > 1.0) {
        Convert();
        return;
    }
    deleteFileWithPath(m_cafPath);
    if (m_delegate) m_delegate->failRecord();
}

void Mp3Recorder::cancelRecord() {
    EndInput();
    deleteFileWithPath(m_cafPath);
}

// The conversion runs on the background queue; its result comes back to the
// main loop, where the recorder (if it still exists) tells its delegate.
void Mp3Recorder::Convert() {
    int fd = MakeUniqueFile(VoiceFolder(), "voice-", ".mp3", m_mp3Path);
    if (fd >= 0) ::close(fd);
    platform::SystemLog("MP3转换开始");
    if (m_delegate) m_delegate->beginConvert();
    std::weak_ptr<Mp3Recorder*> self = m_self;
    std::string caf = m_cafPath, mp3 = m_mp3Path;
    platform::BackgroundQueue::Shared().Post([self, caf, mp3] {
        Mp3Conversion result;
        if (mp3.empty())
            result.error = "the voice file cannot be written";
        else
            result = ConvertRecordingToMp3(caf, mp3);
        std::vector<uint8_t> bytes = result.ok ? ReadFile(mp3) : std::vector<uint8_t>();
        deleteFileWithPath(caf);
        deleteFileWithPath(mp3);
        platform::SystemLog("MP3转换结束");
        if (!result.ok) platform::SystemLogf("voice conversion failed: %s", result.error.c_str());
        platform::RunLoop::Main().Post([self, result, bytes = std::move(bytes)] {
            auto recorder = self.lock();
            if (!recorder || !*recorder || !(*recorder)->m_delegate) return;
            if (result.ok && !bytes.empty())
                (*recorder)->m_delegate->endConvertWithData(bytes);
            else
                (*recorder)->m_delegate->failConvert(
                    result.error.empty() ? "the voice file is empty" : result.error);
        });
    });
}

}  // namespace chat
