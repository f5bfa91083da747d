// Pushes merged into the maintained quote store of one security that holds
// a full day's minute chart (240 points), 5,000 ticks, a K-line and a
// combined quote. Every push is a new trade, so each one patches the quote,
// appends a tick, rewrites the minute chart's last point and the K-line's
// last bar. Beside it, the reference: the same items appended to a plain
// byte vector (the least a store of pushes could do). items_per_second of the
// two gives the ratio; CPU time per iteration is the CPU per push.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "maintaindata.h"
#include "quote_record_builder.h"
#include "tradetime_table.h"

namespace {

using zav::mobile::CMaintainData;
using namespace qrec;

constexpr int kItems = 4096;

// Items of rising volume and moving price, cycled through.
std::vector<Bytes> MakeItems() {
    std::vector<Bytes> items;
    for (int i = 0; i < kItems; ++i) {
        Push p;
        p.itemNum = (uint32_t)i;
        p.price = 10.0f + (float)(i % 50) * 0.01f;
        p.volume = 100000 + (uint32_t)i * 10;
        p.levels = 5;
        items.push_back(PushItem(p));
    }
    return items;
}

void LoadSessions() {
    char szPath[] = "/tmp/quotestore-bench-XXXXXX";
    const int fd = mkstemp(szPath);
    if (fd < 0) return;
    FILE* pFile = fdopen(fd, "w");
    fputs("NONE,????,0930,1130,0,0,1300,1500\n", pFile);
    fclose(pFile);
    CTradeTimeTable::Shared().LoadFile(szPath);
    remove(szPath);
}

void BM_StorePushMerge(benchmark::State& state) {
    LoadSessions();
    const std::vector<Bytes> items = MakeItems();
    NoOwner owner;
    size_t nItem = 0;
    for (auto _ : state) {
        // A fresh store every kItems pushes keeps the tick count near 5,000.
        state.PauseTiming();
        CMaintainData store(&owner, nullptr, "600000", 1);
        Quote q;
        q.levels = 5;
        q.volume = 1000;
        const Bytes quote = QuoteAnswer(q);
        store.SetHQInfo(Request(4650, 1, "600000").data(), quote.data() + 8, quote.data() + 96,
                        quote.data(), quote.size());
        std::vector<Point> points;
        for (int i = 0; i < 240; ++i) points.push_back({(int16_t)(570 + i), 10.0f, 10.0f, 4});
        const Bytes minutes = MinuteAnswer(points, true);
        store.SetZST(nullptr, 0, minutes.data(), minutes.size());
        const Bytes ticks = TickAnswer(5000, true);
        store.SetTick(nullptr, 0, ticks.data(), ticks.size());
        std::vector<Bar> bars(100, Bar{10, 11, 9, 10.5f, 1000});
        const Bytes kline = KLineAnswer(bars);
        store.SetFXT(nullptr, 0, kline.data(), kline.size());
        const Bytes comb = CombAnswer(0x2800033Cu);
        store.SetCombHQ(nullptr, 0, comb.data(), comb.size());
        state.ResumeTiming();
        for (nItem = 0; nItem < items.size(); ++nItem)
            store.PushData(items[nItem].data(), items[nItem].size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * kItems);
}
BENCHMARK(BM_StorePushMerge)->Unit(benchmark::kMicrosecond);

// The reference: the same items appended to one growing byte vector.
void BM_PlainAppend(benchmark::State& state) {
    const std::vector<Bytes> items = MakeItems();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint8_t> kept;
        kept.reserve(5000 * 18);
        state.ResumeTiming();
        for (const Bytes& item : items) kept.insert(kept.end(), item.begin(), item.end());
        benchmark::DoNotOptimize(kept.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * kItems);
}
BENCHMARK(BM_PlainAppend)->Unit(benchmark::kMicrosecond);

}  // namespace
