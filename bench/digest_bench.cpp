// Digest throughput beside OpenSSL's in the same run, on 1 MiB and 64-byte
// buffers (SHA-512 also on 1, 4, 8 and 16 KiB, and alternated with
// OpenSSL's for a paired ratio). The SHA-1 and SHA-256 cases also run on
// the portable compression. The SHA-512 build in use heads the output;
// SHA512_PATH=none, ssse3, avx2 or avx512 in the environment caps it.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "md5util.h"
#include "shacpu.h"
#include "thashrender.h"
#include "tsha1.h"
#include "tsha2.h"
#include "tsha4.h"

namespace {

const std::vector<BYTE>& Input(size_t n) {
    static std::vector<BYTE> data(1 << 20);
    static bool filled = false;
    if (!filled) {
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 2654435761u >> 13);
        filled = true;
    }
    (void)n;
    return data;
}

void Finish(benchmark::State& state, size_t n) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void OpenSsl(benchmark::State& state, const EVP_MD* md) {
    const size_t n = static_cast<size_t>(state.range(0));
    const BYTE* p = Input(n).data();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    BYTE out[EVP_MAX_MD_SIZE];
    unsigned int len;
    for (auto _ : state) {
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, p, n);
        EVP_DigestFinal_ex(ctx, out, &len);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_CTX_free(ctx);
    Finish(state, n);
}

void BM_OpenSslMd5(benchmark::State& s) { OpenSsl(s, EVP_md5()); }
void BM_OpenSslSha1(benchmark::State& s) { OpenSsl(s, EVP_sha1()); }
void BM_OpenSslSha256(benchmark::State& s) { OpenSsl(s, EVP_sha256()); }
void BM_OpenSslSha512(benchmark::State& s) { OpenSsl(s, EVP_sha512()); }

void BM_Md5(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const BYTE* p = Input(n).data();
    BYTE out[16];
    for (auto _ : state) {
        MD5Context ctx;
        MD5Init(&ctx);
        MD5Update(&ctx, p, static_cast<DWORD>(n));
        MD5Final(out, &ctx);
        benchmark::DoNotOptimize(out);
    }
    Finish(state, n);
}

void Sha1(benchmark::State& state, bool hardware) {
    const bool was = ShaAllowHardware(hardware);
    const size_t n = static_cast<size_t>(state.range(0));
    const BYTE* p = Input(n).data();
    BYTE out[20];
    for (auto _ : state) {
        benchmark::DoNotOptimize(Sha1Once(p, static_cast<int>(n), out, 20));
    }
    ShaAllowHardware(was);
    Finish(state, n);
}

void Sha256(benchmark::State& state, bool hardware) {
    const bool was = ShaAllowHardware(hardware);
    const size_t n = static_cast<size_t>(state.range(0));
    const BYTE* p = Input(n).data();
    BYTE out[32];
    for (auto _ : state) {
        Sha256State st;
        Sha256Start(&st, 0);
        Sha256Update(&st, p, static_cast<int>(n));
        Sha256Finish(&st, out);
        benchmark::DoNotOptimize(out);
    }
    ShaAllowHardware(was);
    Finish(state, n);
}

void BM_Sha1(benchmark::State& s) { Sha1(s, true); }
void BM_Sha1Portable(benchmark::State& s) { Sha1(s, false); }
void BM_Sha256(benchmark::State& s) { Sha256(s, true); }
void BM_Sha256Portable(benchmark::State& s) { Sha256(s, false); }

void BM_Sha512(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const BYTE* p = Input(n).data();
    BYTE out[64];
    for (auto _ : state) {
        Sha512State st;
        Sha512Start(&st, 0);
        Sha512Update(&st, p, static_cast<int>(n));
        Sha512Finish(&st, out);
        benchmark::DoNotOptimize(out);
    }
    Finish(state, n);
}

// SHA-512 and OpenSSL's, alternated: each iteration times a batch of ours
// (at least 16 KiB of input) and the same batch of OpenSSL's, in turn the
// one first and the other, and the counters give the median of the
// iterations' time ratios and the fastest batch of each. Neighbouring work
// slows both sides of an iteration alike, so the ratio holds steadier on a
// loaded machine than two separate medians.
void BM_Sha512PairedWithOpenSsl(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const BYTE* p = Input(n).data();
    const size_t batch = n >= (16u << 10) ? 1 : (16u << 10) / n;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    BYTE out[EVP_MAX_MD_SIZE];
    unsigned int len;
    using Clock = std::chrono::steady_clock;
    auto timeBatch = [&](bool ours) {
        const auto start = Clock::now();
        for (size_t i = 0; i < batch; ++i) {
            if (ours) {
                Sha512State st;
                Sha512Start(&st, 0);
                Sha512Update(&st, p, static_cast<int>(n));
                Sha512Finish(&st, out);
            } else {
                EVP_DigestInit_ex(ctx, EVP_sha512(), nullptr);
                EVP_DigestUpdate(ctx, p, n);
                EVP_DigestFinal_ex(ctx, out, &len);
            }
            benchmark::DoNotOptimize(out);
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> ratios;
    double oursBest = 0, theirsBest = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        const double first = timeBatch(oursFirst);
        const double second = timeBatch(!oursFirst);
        const double ours = oursFirst ? first : second;
        const double theirs = oursFirst ? second : first;
        oursFirst = !oursFirst;
        ratios.push_back(ours / theirs);
        if (oursBest == 0 || ours < oursBest) oursBest = ours;
        if (theirsBest == 0 || theirs < theirsBest) theirsBest = theirs;
    }
    EVP_MD_CTX_free(ctx);
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["ours_ns"] = oursBest * 1e9 / static_cast<double>(batch);
    state.counters["openssl_ns"] = theirsBest * 1e9 / static_cast<double>(batch);
    Finish(state, 2 * n * batch);
}

// The selector as the engine uses it: one Update and a Final per packet.
void BM_HashRender(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(1));
    const BYTE* p = Input(n).data();
    THashRender render;
    render.SetType(static_cast<DWORD>(state.range(0)));
    BYTE out[64];
    for (auto _ : state) {
        render.Update(p, static_cast<DWORD>(n));
        render.Final(out);
        benchmark::DoNotOptimize(out);
    }
    Finish(state, n);
}

const char* const kShaLevelNames[] = {"none", "ssse3", "avx2", "avx512"};

const bool kShaPathNamed = [] {
    if (const char* asked = std::getenv("SHA512_PATH")) {
        for (int level = SHA_VECTOR_NONE; level <= SHA_VECTOR_AVX512; ++level) {
            if (std::strcmp(asked, kShaLevelNames[level]) == 0) {
                if (level == SHA_VECTOR_NONE) ShaAllowHardware(false);
                ShaCapVectorLevel(level);
            }
        }
    }
    benchmark::AddCustomContext("sha512_path", kShaLevelNames[ShaVectorLevelInUse()]);
    return true;
}();

#define SIZES Arg(64)->Arg(1 << 20)
#define SHA512_SIZES Arg(64)->Arg(1024)->Arg(4096)->Arg(8192)->Arg(16 << 10)->Arg(1 << 20)

BENCHMARK(BM_Md5)->SIZES;
BENCHMARK(BM_OpenSslMd5)->SIZES;
BENCHMARK(BM_Sha1)->SIZES;
BENCHMARK(BM_Sha1Portable)->SIZES;
BENCHMARK(BM_OpenSslSha1)->SIZES;
BENCHMARK(BM_Sha256)->SIZES;
BENCHMARK(BM_Sha256Portable)->SIZES;
BENCHMARK(BM_OpenSslSha256)->SIZES;
BENCHMARK(BM_Sha512)->SHA512_SIZES;
BENCHMARK(BM_OpenSslSha512)->SHA512_SIZES;
BENCHMARK(BM_Sha512PairedWithOpenSsl)->SHA512_SIZES;
BENCHMARK(BM_HashRender)->ArgsProduct({{0, 1, 2, 3, 7, 9}, {64, 1 << 20}});

}  // namespace
