// roved-cli's file-service steps over the INET session: upload, download
// (resumable job) with the digests of both local files compared, delete.
#include "cli_file_steps.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "tainetprops.h"
#include "tajobtfs.h"

using namespace zav::roved::names;

namespace rovedcli {

namespace {

// The sample's size: several of the server's blocks, not a whole number of
// them.
constexpr size_t kSampleBytes = 150001;

std::string UploadPath(const StepContext& c) { return c.engine.work_folder() + "/sample-up.bin"; }
std::string DownloadPath(const StepContext& c) {
    return c.engine.work_folder() + "/sample-down.bin";
}

// The MD5 digest of the local file in hexadecimal; empty when unreadable.
std::string FileDigest(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    char hex[TAFS_DIGEST_CHARS + 1] = {0};
    const bool ok = TAFSFileDigest(file, hex);
    std::fclose(file);
    return ok ? std::string(hex) : std::string();
}

bool MakeSample(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::mt19937 rng(std::random_device{}());
    bool ok = true;
    for (size_t i = 0; i < kSampleBytes && ok; ++i)
        ok = std::fputc((int)(rng() & 0xFF), file) != EOF;
    return std::fclose(file) == 0 && ok;
}

// Runs a file job with its "TFSParam" set by the caller; the full size the
// job reports goes to *size when given.
JobOutcome RunFileJob(StepContext& c, zav::roved::IJob* job, DWORD* size = nullptr) {
    return c.engine.Run(job, c.options.wait_ms, false, [size](zav::roved::IJob* done) {
        if (size != nullptr) GetProperty(done, kTFSFullSize, size);
    });
}

}  // namespace

std::string RemoteSampleName(const std::string& work_folder) {
    // The work folder is "roved-cli-XXXXXX", made unique on this machine by
    // mkdtemp; the process id is added for runs on machines that share a
    // server.
    std::string unique = std::filesystem::path(work_folder).filename().string();
    const std::string prefix = "roved-cli-";
    if (unique.compare(0, prefix.size(), prefix) == 0) unique.erase(0, prefix.size());
    return prefix + std::to_string(static_cast<long>(getpid())) + "-" + unique + ".bin";
}

bool FileUpload(StepContext& c, std::string* detail) {
    const std::string remote = RemoteSampleName(c.engine.work_folder());
    const std::string local = UploadPath(c);
    if (!MakeSample(local)) {
        *detail = "cannot write the sample file " + local;
        return false;
    }
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobTFSUpLoadEx);
    if (job != nullptr) SetProperty(job, kTFSUploadParam, remote.c_str(), local.c_str(), 1u);
    DWORD size = 0;
    const JobOutcome outcome = RunFileJob(c, job, &size);
    if (!Succeeded(outcome)) {
        *detail = "upload of \"" + remote + "\" failed: " + Failure(c.options, outcome);
        return false;
    }
    *detail = "sent " + std::to_string(size) + " bytes as \"" + remote + "\", digest " +
              FileDigest(local);
    return size == kSampleBytes;
}

bool FileDownload(StepContext& c, std::string* detail) {
    const std::string remote = RemoteSampleName(c.engine.work_folder());
    const std::string local = DownloadPath(c);
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobTFSDownLoadEx);
    if (job != nullptr) SetProperty(job, kTFSDownloadParam, remote.c_str(), local.c_str());
    DWORD size = 0;
    const JobOutcome outcome = RunFileJob(c, job, &size);
    if (!Succeeded(outcome)) {
        *detail = "download of \"" + remote + "\" failed: " + Failure(c.options, outcome);
        return false;
    }
    const std::string sent = FileDigest(UploadPath(c));
    const std::string got = FileDigest(local);
    if (got.empty() || !TAFSSameDigest(sent.c_str(), got.c_str())) {
        *detail = "received " + std::to_string(size) + " bytes, digest " + got +
                  " differs from the sent file's " + sent;
        return false;
    }
    *detail = "received " + std::to_string(size) + " bytes, digest equal to the sent file's";
    return size == kSampleBytes;
}

bool FileDelete(StepContext& c, std::string* detail) {
    const std::string remote = RemoteSampleName(c.engine.work_folder());
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobTFSDelete);
    if (job != nullptr) SetProperty(job, kTFSDeleteParam, remote.c_str(), 0u);
    const JobOutcome outcome = RunFileJob(c, job);
    if (!Succeeded(outcome)) {
        *detail = "delete of \"" + remote + "\" failed: " + Failure(c.options, outcome);
        return false;
    }
    // The file is gone: a second delete is refused.
    zav::roved::IJob* again = c.engine.NewJob(c.inet, kJobTFSDelete);
    if (again != nullptr) SetProperty(again, kTFSDeleteParam, remote.c_str(), 0u);
    if (Succeeded(RunFileJob(c, again))) {
        *detail = "\"" + remote + "\" still on the server after its delete";
        return false;
    }
    *detail = "\"" + remote + "\" removed from the server";
    return true;
}

}  // namespace rovedcli
