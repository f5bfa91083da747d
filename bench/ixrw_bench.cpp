// Reading an answer of 1,000 rows x 20 fields by key, and merging 100 answer
// pages into one text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "feature/iximplv2.h"

namespace {

constexpr int kRows = 1000;
constexpr int kFields = 20;

std::string KeyOf(int f) { return "key" + std::to_string(f); }

std::string BuildAnswer() {
    CIXCommon w;
    w.CreateStructAs("1", nullptr, 0, 0, IX_OPEN_WRITE | IX_OPEN_GROWABLE, 0xB22);
    for (int f = 0; f < kFields; ++f)
        w.AddFieldDynamic((WORD)(100 + f), nullptr, KeyOf(f).c_str(), 0);
    w.InitBuffer();
    for (int r = 0; r < kRows; ++r) {
        for (int f = 0; f < kFields; ++f)
            w.AddItemValue(("v" + std::to_string(r * kFields + f) + "|x").c_str(), FALSE);
        w.AddEOL();
    }
    w.SetReturn(0, nullptr, kRows);
    return std::string(w.GetBuffer(), w.GetLength());
}

void BM_ReadByKey(benchmark::State& state) {
    std::string text = BuildAnswer();
    std::vector<std::string> keys;
    for (int f = 0; f < kFields; ++f) keys.push_back(KeyOf(f));
    for (auto _ : state) {
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back('\0');
        CIXCommon r;
        r.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(), IX_OPEN_READ,
                         IX_SPEC_ANSWER);
        char out[64];
        r.MoveToLine(1);
        for (int row = 0; row < kRows; ++row) {
            for (const std::string& key : keys)
                benchmark::DoNotOptimize(r.GetItemValue(key.c_str(), out, sizeof(out), FALSE));
            r.MoveNext();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows * kFields);
}
BENCHMARK(BM_ReadByKey)->Unit(benchmark::kMillisecond);

void BM_MergeTo100Pages(benchmark::State& state) {
    std::string page = "0||1000|||\r\n";
    for (int r = 0; r < 50; ++r) page += "600000|name" + std::to_string(r) + "|12.50|100|\r\n";
    std::vector<char> pageBuf(page.begin(), page.end());
    pageBuf.push_back('\0');
    CIXCommon p;
    p.CreateStructAs("0", pageBuf.data(), (DWORD)pageBuf.size(), (DWORD)pageBuf.size(),
                     IX_OPEN_NONE, IX_SPEC_ANSWER);
    std::vector<char> target(page.size() * 101 + 16);
    for (auto _ : state) {
        DWORD length = 0;
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(p.MergeTo(target.data(), (DWORD)target.size(), &length));
    }
    state.SetBytesProcessed(state.iterations() * 100 * (int64_t)page.size());
}
BENCHMARK(BM_MergeTo100Pages)->Unit(benchmark::kMillisecond);

}  // namespace
