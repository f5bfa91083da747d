// IX datasets: opening and indexing a 1,000-row × 20-field answer, reading
// every value of it, and decoding 10,000 secure values. The floors are a plain
// std::string_view split of the same text into lines and fields, and
// OpenSSL's base64 and Blowfish on the same secure values.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/blowfish.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "feature/iximplv2.h"
#include "ixkey.h"

namespace {

constexpr int kRows = 1000;
constexpr int kFields = 20;
constexpr int kSecureValues = 10000;

uint32_t Next(uint32_t& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
}

// A version-2 answer: codes, prices, names (GBK), dates, and now and then a
// value with escaped bytes.
const std::string& Answer() {
    static const std::string text = [] {
        std::string s = "IX,SPEC=34,STRUCT=1000\r\n0||1000|||\r\n";
        for (int f = 0; f < kFields; ++f) s += std::to_string(101 + f) + "|";
        s += "\r\n";
        uint32_t seed = 7;
        for (int r = 0; r < kRows; ++r) {
            for (int f = 0; f < kFields; ++f) {
                switch (Next(seed) % 5) {
                    case 0:
                        s += std::to_string(600000 + Next(seed) % 1000);
                        break;
                    case 1:
                        s += std::to_string(Next(seed) % 100) + "." +
                             std::to_string(Next(seed) % 100);
                        break;
                    case 2:
                        s += "\xc7\xe0\xe1\xb0\xd2\xf8\xd0\xd0";
                        break;
                    case 3:
                        s += "2026-12-14 09:30:00";
                        break;
                    default:
                        s += "a\\sb\\nc";
                        break;
                }
                s += "|";
            }
            s += "\r\n";
        }
        return s;
    }();
    return text;
}

void BM_StringViewSplitFloor(benchmark::State& state) {
    const std::string& text = Answer();
    for (auto _ : state) {
        std::string_view rest(text);
        size_t fields = 0;
        while (!rest.empty()) {
            size_t eol = rest.find("\r\n");
            std::string_view line = rest.substr(0, eol);
            rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 2);
            while (!line.empty()) {
                size_t bar = line.find('|');
                if (bar == std::string_view::npos) break;
                benchmark::DoNotOptimize(line.data());
                line.remove_prefix(bar + 1);
                ++fields;
            }
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_StringViewSplitFloor);

// Opening (header, field tags, positioning) and indexing every row.
void BM_IXOpenAndIndex(benchmark::State& state) {
    std::vector<char> buf(Answer().begin(), Answer().end());
    for (auto _ : state) {
        CIXCommon ix;
        if (!ix.CreateStructToNodeRead(1000, buf.data(), (DWORD)buf.size())) {
            state.SkipWithError("open failed");
            break;
        }
        std::vector<DWORD> rows;
        rows.reserve(kRows);
        do {
            rows.push_back(ix.GetCurrentLine());
        } while (ix.HardSeekToNext());
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != kRows) state.SkipWithError("row count");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)buf.size());
}
BENCHMARK(BM_IXOpenAndIndex);

// Opening, then locating and decoding every value of every row.
void BM_IXOpenAndReadAll(benchmark::State& state) {
    std::vector<char> buf(Answer().begin(), Answer().end());
    char value[256];
    for (auto _ : state) {
        CIXCommon ix;
        ix.CreateStructToNodeRead(1000, buf.data(), (DWORD)buf.size());
        do {
            for (int f = 0; f < kFields; ++f) {
                ix.GetItemRawBinaryValueByPhyIndex(f, value, sizeof(value), FALSE, IX_CURRENT_LINE,
                                                   FALSE);
            }
        } while (ix.HardSeekToNext());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)buf.size());
}
BENCHMARK(BM_IXOpenAndReadAll);

const std::vector<std::string>& SecureValues() {
    static const std::vector<std::string> values = [] {
        IXKeyInit();
        std::vector<std::string> v;
        uint32_t seed = 11;
        CIXCommon ix;
        for (int i = 0; i < kSecureValues; ++i) {
            std::string plain = "pw" + std::to_string(Next(seed)) + std::to_string(i);
            char out[128];
            DWORD written = 0, needed = 0, fatal = 0;
            ix.IXTryEncode((const BYTE*)plain.data(), (WORD)plain.size(), TRUE, TRUE, FALSE, out,
                           sizeof(out), &written, &needed, &fatal);
            v.emplace_back(out, written);
        }
        return v;
    }();
    return values;
}

int64_t TotalSize(const std::vector<std::string>& v) {
    int64_t n = 0;
    for (const auto& s : v) n += (int64_t)s.size();
    return n;
}

void BM_IXDecodeSecure(benchmark::State& state) {
    const auto& values = SecureValues();
    CIXCommon ix;
    BYTE out[128];
    for (auto _ : state) {
        for (const auto& s : values) {
            WORD length = 0;
            ix.IXDecode(s.data(), (DWORD)s.size(), TRUE, TRUE, FALSE, out, sizeof(out), &length);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * TotalSize(values));
}
BENCHMARK(BM_IXDecodeSecure);

// The same values through OpenSSL's base64 and Blowfish (no escaping, no
// byte-order swap): a floor for the secure path.
void BM_OpenSslDecodeFloor(benchmark::State& state) {
    const auto& values = SecureValues();
    BF_KEY ks;
    BF_set_key(&ks, 16, (const BYTE*)"IX-placeholder!");
    BYTE raw[128], out[128];
    for (auto _ : state) {
        for (const auto& s : values) {
            int n = EVP_DecodeBlock(raw, (const BYTE*)s.data(), (int)s.size());
            for (int i = 0; i + 8 <= n; i += 8) BF_ecb_encrypt(raw + i, out + i, &ks, BF_DECRYPT);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * TotalSize(values));
}
BENCHMARK(BM_OpenSslDecodeFloor);

}  // namespace
