// Block-cipher throughput: Blowfish and single DES against OpenSSL's
// (plain C on this CPU) on 64-byte and 1 MiB buffers, the triple DES mode,
// and the session cipher selector on 64-byte packets alternating encipher
// and decipher, as every packet of a connection goes through it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/blowfish.h>
#include <openssl/des.h>

#include <cstring>
#include <string>
#include <vector>

#include "tblowfish.h"
#include "tdes.h"
#include "tsessionrender.h"

namespace {

std::vector<BYTE> Buffer(size_t n) {
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = (BYTE)(i * 131 + 7);
    return v;
}

const BYTE kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                       0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};

void BM_Blowfish_Ours(benchmark::State& state) {
    static BlowfishContext ctx;
    BlowfishInit(&ctx, kKey, 16);
    auto buf = Buffer(state.range(0));
    for (auto _ : state) {
        BlowfishEncrypt(&ctx, buf.data(), (DWORD)buf.size());
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Blowfish_OpenSSL(benchmark::State& state) {
    static BF_KEY ks;
    BF_set_key(&ks, 16, kKey);
    auto buf = Buffer(state.range(0));
    for (auto _ : state) {
        for (size_t i = 0; i < buf.size(); i += 8)
            BF_ecb_encrypt(&buf[i], &buf[i], &ks, BF_ENCRYPT);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Des_Ours(benchmark::State& state) {
    DesContext ctx;
    DesInit(&ctx, "benchmark key", 0);
    auto buf = Buffer(state.range(0));
    for (auto _ : state) {
        DesEncrypt(&ctx, buf.data(), (DWORD)buf.size());
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Des_OpenSSL(benchmark::State& state) {
    DES_cblock key;
    memcpy(key, kKey, 8);
    DES_key_schedule ks;
    DES_set_key_unchecked(&key, &ks);
    auto buf = Buffer(state.range(0));
    for (auto _ : state) {
        for (size_t i = 0; i < buf.size(); i += 8) {
            DES_ecb_encrypt((const_DES_cblock*)&buf[i], (DES_cblock*)&buf[i], &ks, DES_ENCRYPT);
        }
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// DES mode 3 (three passes with word exchanges) against OpenSSL's EDE triple
// DES, the nearest standard cipher of the same work.
void BM_Des3_Ours(benchmark::State& state) {
    DesContext ctx;
    DesInit(&ctx, "benchmark key", 3);
    auto buf = Buffer(state.range(0) / 24 * 24);
    for (auto _ : state) {
        DesEncrypt(&ctx, buf.data(), (DWORD)buf.size());
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)buf.size());
}

void BM_Des3_OpenSSL(benchmark::State& state) {
    DES_cblock k1, k2, k3;
    memcpy(k1, kKey, 8);
    memcpy(k2, kKey + 8, 8);
    memcpy(k3, kKey + 4, 8);
    DES_key_schedule s1, s2, s3;
    DES_set_key_unchecked(&k1, &s1);
    DES_set_key_unchecked(&k2, &s2);
    DES_set_key_unchecked(&k3, &s3);
    auto buf = Buffer(state.range(0) / 24 * 24);
    for (auto _ : state) {
        for (size_t i = 0; i < buf.size(); i += 8) {
            DES_ecb3_encrypt((const_DES_cblock*)&buf[i], (DES_cblock*)&buf[i], &s1, &s2, &s3,
                             DES_ENCRYPT);
        }
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)buf.size());
}

// One iteration enciphers a 64-byte packet and deciphers the result.
void BM_SessionRender(benchmark::State& state) {
    TSessionRender render;
    render.SetMode((DWORD)state.range(0));
    render.SetKey(kKey, 16);
    auto packet = Buffer(64);
    std::vector<BYTE> wire(64 + 32 + 4), back(64 + 32);
    for (auto _ : state) {
        int n = render.Encrypt(packet.data(), 64, wire.data(), (DWORD)wire.size());
        int m = render.Decrypt(wire.data(), (DWORD)n, back.data(), (DWORD)back.size());
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(state.iterations() * 128);
    state.SetLabel("mode " + std::to_string(state.range(0)));
}

}  // namespace

BENCHMARK(BM_Blowfish_Ours)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_Blowfish_OpenSSL)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_Des_Ours)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_Des_OpenSSL)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_Des3_Ours)->Arg(72)->Arg(1 << 20);
BENCHMARK(BM_Des3_OpenSSL)->Arg(72)->Arg(1 << 20);
BENCHMARK(BM_SessionRender)->DenseRange(0, 9);
