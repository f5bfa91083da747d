// GBK <-> UTF-16 on 1 MB of mixed Chinese and ASCII text, against glibc iconv
// on the same text in the same run.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codepage.h"

namespace {

// About 1 MB of GBK: runs of common Chinese characters (GB2312 level 1)
// between ASCII words and numbers, as in quotes, news and trade answers.
const std::string& MixedGbk() {
    static const std::string text = [] {
        std::string s;
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        static const char* const kWords[] = {"600036 ", "price=12.34 ", "SZ ", "vol:1500 ",
                                             "IX,",     "2026-12-14 ",  "OK ", "|"};
        while (s.size() < (1u << 20)) {
            for (uint32_t k = 1 + next(8); k > 0; --k) {
                s += static_cast<char>(0xB0 + next(0xD7 - 0xB0));
                s += static_cast<char>(0xA1 + next(0xFE - 0xA1));
            }
            for (uint32_t k = 1 + next(3); k > 0; --k) s += kWords[next(8)];
        }
        return s;
    }();
    return text;
}

const std::u16string& MixedUtf16() {
    static const std::u16string text = [] {
        const std::string& gbk = MixedGbk();
        std::u16string w(gbk.size(), u'\0');
        int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), w.data(),
                                    static_cast<int>(w.size()));
        w.resize(static_cast<size_t>(n));
        return w;
    }();
    return text;
}

void GbkToUtf16Client(benchmark::State& state) {
    const std::string& in = MixedGbk();
    std::vector<WCHAR> out(in.size());
    for (auto _ : state) {
        int n = MultiByteToWideChar(936, 0, in.data(), static_cast<int>(in.size()), out.data(),
                                    static_cast<int>(out.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void Utf16ToGbkClient(benchmark::State& state) {
    const std::u16string& in = MixedUtf16();
    std::vector<char> out(MixedGbk().size());
    for (auto _ : state) {
        int n = WideCharToMultiByte(936, 0, in.data(), static_cast<int>(in.size()), out.data(),
                                    static_cast<int>(out.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MixedGbk().size()));
}

void RunIconv(benchmark::State& state, const char* to, const char* from, const void* in,
              size_t in_len, size_t out_len) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    std::vector<char> out(out_len);
    for (auto _ : state) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(static_cast<const char*>(in));
        char* op = out.data();
        size_t il = in_len, ol = out.size();
        size_t r = iconv(cd, &ip, &il, &op, &ol);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
        if (il != 0) state.SkipWithError("iconv stopped early");
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MixedGbk().size()));
}

void GbkToUtf16Iconv(benchmark::State& state) {
    const std::string& in = MixedGbk();
    RunIconv(state, "UTF-16LE", "GBK", in.data(), in.size(), in.size() * 2);
}

void Utf16ToGbkIconv(benchmark::State& state) {
    const std::u16string& in = MixedUtf16();
    RunIconv(state, "GBK", "UTF-16LE", in.data(), in.size() * 2, MixedGbk().size());
}

BENCHMARK(GbkToUtf16Client);
BENCHMARK(GbkToUtf16Iconv);
BENCHMARK(Utf16ToGbkClient);
BENCHMARK(Utf16ToGbkIconv);

}  // namespace
