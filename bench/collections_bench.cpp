// The collections' hot paths beside their std counterparts in the same run:
// CClibString copies (shared and deep), append and format against their std
// forms, TClibFixedAlloc against malloc/free, and the hash maps at 10,000
// entries against std::unordered_map.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "collection/coll.h"

namespace {

// ---- String copy ------------------------------------------------------------
//
// Two kinds of copy, each against the std form that does the same work:
// - sharing: CClibString's copy constructor takes a reference to the same
//   buffer (one interlocked increment, one decrement when the copy goes),
//   as copying a std::shared_ptr<const std::string> does;
// - deep copy: a new CClibString from the text and length (one allocation
//   and a copy of the bytes), as copying a std::string does. std::string
//   keeps texts of up to 15 characters inside the object without
//   allocating, so at 8 characters it does less work than any heap copy.

void BM_ClibStringShare(benchmark::State& state) {
    CClibString src(std::string(state.range(0), 'c').c_str());
    for (auto _ : state) {
        CClibString copy(src);
        benchmark::DoNotOptimize(copy.GetText());
    }
}
BENCHMARK(BM_ClibStringShare)->Arg(8)->Arg(40)->Arg(300);

void BM_SharedPtrStringShare(benchmark::State& state) {
    auto src = std::make_shared<const std::string>(state.range(0), 'c');
    for (auto _ : state) {
        std::shared_ptr<const std::string> copy(src);
        benchmark::DoNotOptimize(copy->data());
    }
}
BENCHMARK(BM_SharedPtrStringShare)->Arg(8)->Arg(40)->Arg(300);

void BM_ClibStringDeepCopy(benchmark::State& state) {
    CClibString src(std::string(state.range(0), 'c').c_str());
    for (auto _ : state) {
        CClibString copy(src.GetText(), src.GetLength());
        benchmark::DoNotOptimize(copy.GetText());
    }
}
BENCHMARK(BM_ClibStringDeepCopy)->Arg(8)->Arg(40)->Arg(300);

void BM_StdStringCopy(benchmark::State& state) {
    std::string src(state.range(0), 'c');
    for (auto _ : state) {
        std::string copy(src);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StdStringCopy)->Arg(8)->Arg(40)->Arg(300);

// ---- String append ----------------------------------------------------------

// Builds a text of range(0) pieces of 8 characters from empty. The piece is
// a run-time text, as appended texts are in the library.
const char* Piece() {
    static char szPiece[] = "abcdefgh";
    char* p = szPiece;
    benchmark::DoNotOptimize(p);
    return p;
}

void BM_ClibStringAppend(benchmark::State& state) {
    const char* pszPiece = Piece();
    for (auto _ : state) {
        CClibString s;
        for (int i = 0; i < state.range(0); ++i) s.AppendCStr(pszPiece);
        benchmark::DoNotOptimize(s.GetText());
    }
}
BENCHMARK(BM_ClibStringAppend)->Arg(4)->Arg(16)->Arg(60)->Arg(200);

void BM_StdStringAppend(benchmark::State& state) {
    const char* pszPiece = Piece();
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < state.range(0); ++i) s.append(pszPiece);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_StdStringAppend)->Arg(4)->Arg(16)->Arg(60)->Arg(200);

void BM_ClibStringAppendChar(benchmark::State& state) {
    for (auto _ : state) {
        CClibString s;
        for (int i = 0; i < state.range(0); ++i) s.AppendChar('x');
        benchmark::DoNotOptimize(s.GetText());
    }
}
BENCHMARK(BM_ClibStringAppendChar)->Arg(100)->Arg(500);

void BM_StdStringAppendChar(benchmark::State& state) {
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < state.range(0); ++i) s.push_back('x');
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_StdStringAppendChar)->Arg(100)->Arg(500);

// ---- String format ----------------------------------------------------------

void BM_ClibStringFormat(benchmark::State& state) {
    CClibString s;
    int i = 0;
    for (auto _ : state) {
        ++i;
        s.Format("%d-%s-%08x", i, "account", i * 7);
        benchmark::DoNotOptimize(s.GetText());
    }
}
BENCHMARK(BM_ClibStringFormat);

// The usual std way: format into a stack buffer and assign.
void BM_StdStringFormat(benchmark::State& state) {
    std::string s;
    int i = 0;
    for (auto _ : state) {
        char buffer[256];
        ++i;
        int n = snprintf(buffer, sizeof(buffer), "%d-%s-%08x", i, "account", i * 7);
        s.assign(buffer, n);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_StdStringFormat);

// ---- Fixed-size blocks ------------------------------------------------------

void BM_FixedAllocPair(benchmark::State& state) {
    TClibFixedAlloc pool(80, 64);
    for (auto _ : state) {
        void* p = pool.Alloc();
        benchmark::DoNotOptimize(p);
        pool.Free(p);
    }
}
BENCHMARK(BM_FixedAllocPair);

void BM_MallocPair(benchmark::State& state) {
    for (auto _ : state) {
        void* p = malloc(80);
        benchmark::DoNotOptimize(p);
        free(p);
    }
}
BENCHMARK(BM_MallocPair);

// 1000 blocks taken, then all given back.
void BM_FixedAllocBatch(benchmark::State& state) {
    TClibFixedAlloc pool(80, 64);
    std::vector<void*> blocks(1000);
    for (auto _ : state) {
        for (auto& p : blocks) p = pool.Alloc();
        benchmark::DoNotOptimize(blocks.data());
        for (auto p : blocks) pool.Free(p);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FixedAllocBatch);

void BM_MallocBatch(benchmark::State& state) {
    std::vector<void*> blocks(1000);
    for (auto _ : state) {
        for (auto& p : blocks) p = malloc(80);
        benchmark::DoNotOptimize(blocks.data());
        for (auto p : blocks) free(p);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MallocBatch);

// ---- Maps at 10,000 entries -------------------------------------------------

constexpr int kEntries = 10000;

std::vector<std::string> MakeKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kEntries; ++i) keys.push_back("instrument." + std::to_string(i * 7919));
    return keys;
}

void* ValueOf(int i) { return reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)); }

// Insert every key, look every key up, remove every key.
void BM_ClibMapU32(benchmark::State& state) {
    for (auto _ : state) {
        CClibMapU32ToPtr map(1024, 0);  // the default table of 17 buckets
        for (int i = 0; i < kEntries; ++i) map.SetAt(i * 2654435761u, ValueOf(i));
        void* v;
        for (int i = 0; i < kEntries; ++i) benchmark::DoNotOptimize(map.Lookup(i * 2654435761u, v));
        for (int i = 0; i < kEntries; ++i) map.RemoveKey(i * 2654435761u);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ClibMapU32);

void BM_StdMapU32(benchmark::State& state) {
    for (auto _ : state) {
        std::unordered_map<DWORD, void*> map;
        for (int i = 0; i < kEntries; ++i) map[i * 2654435761u] = ValueOf(i);
        for (int i = 0; i < kEntries; ++i) benchmark::DoNotOptimize(map.find(i * 2654435761u));
        for (int i = 0; i < kEntries; ++i) map.erase(i * 2654435761u);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_StdMapU32);

void BM_ClibMapPtr(benchmark::State& state) {
    std::vector<void*> keys;
    for (int i = 0; i < kEntries; ++i) keys.push_back(reinterpret_cast<void*>(0x10000 + i * 48));
    for (auto _ : state) {
        CClibMapPtrToPtr map(1024, 0);
        map.InitHashTable(state.range(0), TRUE);
        for (int i = 0; i < kEntries; ++i) map.SetAt(keys[i], ValueOf(i));
        void* v;
        for (void* k : keys) benchmark::DoNotOptimize(map.Lookup(k, v));
        for (void* k : keys) map.RemoveKey(k);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ClibMapPtr)->Arg(1024)->Arg(16411);

void BM_StdMapPtr(benchmark::State& state) {
    std::vector<void*> keys;
    for (int i = 0; i < kEntries; ++i) keys.push_back(reinterpret_cast<void*>(0x10000 + i * 48));
    for (auto _ : state) {
        std::unordered_map<void*, void*> map;
        for (int i = 0; i < kEntries; ++i) map[keys[i]] = ValueOf(i);
        for (void* k : keys) benchmark::DoNotOptimize(map.find(k));
        for (void* k : keys) map.erase(k);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_StdMapPtr);

void BM_ClibMapStr(benchmark::State& state) {
    std::vector<std::string> keys = MakeKeys();
    for (auto _ : state) {
        CClibMapStrToPtr map(1024, 0);
        map.InitHashTable(state.range(0), TRUE);
        for (int i = 0; i < kEntries; ++i) map.SetAt(keys[i].c_str(), ValueOf(i));
        void* v;
        for (auto& k : keys) benchmark::DoNotOptimize(map.Lookup(k.c_str(), v));
        for (auto& k : keys) map.RemoveKey(k.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ClibMapStr)->Arg(1024)->Arg(16411);

void BM_StdMapStr(benchmark::State& state) {
    std::vector<std::string> keys = MakeKeys();
    for (auto _ : state) {
        std::unordered_map<std::string, void*> map;
        for (int i = 0; i < kEntries; ++i) map[keys[i]] = ValueOf(i);
        for (auto& k : keys) benchmark::DoNotOptimize(map.find(k));
        for (auto& k : keys) map.erase(k);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_StdMapStr);

}  // namespace
