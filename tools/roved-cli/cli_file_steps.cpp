// roved-cli's file-service steps over the INET session: upload, download
// (resumable job) with the digests of both local files compared, delete.
#include "cli_file_steps.h"

#include <cstdio>
#include <random>

#include "tainetprops.h"
#include "tajobtfs.h"

using namespace zav::roved::names;

namespace rovedcli {

namespace {

// The sample's name in the server's file folder, and its size: several of
// the server's blocks, not a whole number of them.
constexpr char kRemoteName[] = "roved-cli-sample.bin";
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

bool FileUpload(StepContext& c, std::string* detail) {
    const std::string local = UploadPath(c);
    if (!MakeSample(local)) {
        *detail = "cannot write the sample file " + local;
        return false;
    }
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobTFSUpLoadEx);
    if (job != nullptr) SetProperty(job, kTFSUploadParam, kRemoteName, local.c_str(), 1u);
    DWORD size = 0;
    const JobOutcome outcome = RunFileJob(c, job, &size);
    if (!Succeeded(outcome)) {
        *detail =
            "upload of \"" + std::string(kRemoteName) + "\" failed: " + Failure(c.options, outcome);
        return false;
    }
    *detail = "sent " + std::to_string(size) + " bytes as \"" + kRemoteName + "\", digest " +
              FileDigest(local);
    return size == kSampleBytes;
}

bool FileDownload(StepContext& c, std::string* detail) {
    const std::string local = DownloadPath(c);
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobTFSDownLoadEx);
    if (job != nullptr) SetProperty(job, kTFSDownloadParam, kRemoteName, local.c_str());
    DWORD size = 0;
    const JobOutcome outcome = RunFileJob(c, job, &size);
    if (!Succeeded(outcome)) {
        *detail = "download of \"" + std::string(kRemoteName) +
                  "\" failed: " + Failure(c.options, outcome);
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
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobTFSDelete);
    if (job != nullptr) SetProperty(job, kTFSDeleteParam, kRemoteName, 0u);
    const JobOutcome outcome = RunFileJob(c, job);
    if (!Succeeded(outcome)) {
        *detail =
            "delete of \"" + std::string(kRemoteName) + "\" failed: " + Failure(c.options, outcome);
        return false;
    }
    // The file is gone: a second delete is refused.
    zav::roved::IJob* again = c.engine.NewJob(c.inet, kJobTFSDelete);
    if (again != nullptr) SetProperty(again, kTFSDeleteParam, kRemoteName, 0u);
    if (Succeeded(RunFileJob(c, again))) {
        *detail = "\"" + std::string(kRemoteName) + "\" still on the server after its delete";
        return false;
    }
    *detail = "\"" + std::string(kRemoteName) + "\" removed from the server";
    return true;
}

}  // namespace rovedcli
