// The answer cache's store: get (look-up of a stored answer) and put (store
// of an answer) at 1,000 and 100,000 rows, with SQLite's default rollback
// journal and with WAL + synchronous NORMAL, beside the same statements on
// raw sqlite3 (no per-statement locks, no use stamps) and an in-memory map
// of the same data. p50 and p99 per operation are reported as counters (µs).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "answerstore.h"

namespace {

const std::string kAnswer(600, 'a');  // a typical quote answer's size

CacheKey KeyOf(int i) {
    CacheKey key;
    snprintf(key.szMD5, sizeof(key.szMD5), "%032x", (unsigned)i * 2654435761u);
    snprintf(key.szReqNo, sizeof(key.szReqNo), "4650");
    return key;
}

// A database file with nRows answered rows, filled in one transaction.
std::string MakeDb(int nRows, bool bWal) {
    char szPath[] = "/tmp/answercache-bench-XXXXXX";
    const int fd = mkstemp(szPath);
    if (fd >= 0) close(fd);
    unlink(szPath);
    {
        CAnswerStore store;  // creates the table as the client does
        store.Open(szPath, 10 * nRows, bWal);
    }
    sqlite3* db = nullptr;
    sqlite3_open(szPath, &db);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO t_defcacheNew(MD5,ReqNo,ReqData,AnsData,UpdateTime,UsesTimes) "
                       "values (?1,?2,'req',?3,'1700000000000',?4);",
                       -1, &st, nullptr);
    for (int i = 0; i < nRows; ++i) {
        const CacheKey key = KeyOf(i);
        sqlite3_bind_text(st, 1, key.szMD5, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, key.szReqNo, -1, SQLITE_STATIC);
        sqlite3_bind_blob(st, 3, kAnswer.data(), (int)kAnswer.size(), SQLITE_STATIC);
        sqlite3_bind_int(st, 4, i);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return szPath;
}

void RemoveDb(const std::string& strPath) {
    for (const char* lpszSuffix : {"", "-wal", "-shm", "-journal"})
        unlink((strPath + lpszSuffix).c_str());
}

// Times each call of op and reports p50 and p99 in µs.
template <typename Op>
void Timed(benchmark::State& state, Op op) {
    std::vector<double> times;
    std::mt19937 rng(1);
    const int nRows = (int)state.range(0);
    for (auto _ : state) {
        const int i = (int)(rng() % (unsigned)nRows);
        const auto t0 = std::chrono::steady_clock::now();
        op(i);
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["p50_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[times.size() * 99 / 100];
    }
}

void StoreBench(benchmark::State& state, bool bWal, bool bPut) {
    const std::string strPath = MakeDb((int)state.range(0), bWal);
    {
        CAnswerStore store;
        store.Open(strPath.c_str(), 10 * state.range(0), bWal);
        CachedAnswer answer;
        Timed(state, [&](int i) {
            if (bPut)
                store.Store(KeyOf(i), kAnswer.data(), (DWORD)kAnswer.size(), 1700000000001ULL);
            else
                benchmark::DoNotOptimize(store.Lookup(KeyOf(i), &answer));
        });
    }
    RemoveDb(strPath);
}

void RawBench(benchmark::State& state, bool bWal, bool bPut) {
    const std::string strPath = MakeDb((int)state.range(0), bWal);
    sqlite3* db = nullptr;
    sqlite3_open(strPath.c_str(), &db);
    if (bWal) sqlite3_exec(db, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        bPut ? "UPDATE t_defcacheNew SET AnsData=?3,UpdateTime=?4 WHERE MD5=?1 AND "
               "ReqNo=?2;"
             : "SELECT AnsData,UpdateTime FROM t_defcacheNew WHERE MD5=?1 AND ReqNo=?2;",
        -1, &st, nullptr);
    Timed(state, [&](int i) {
        const CacheKey key = KeyOf(i);
        sqlite3_bind_text(st, 1, key.szMD5, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, key.szReqNo, -1, SQLITE_STATIC);
        if (bPut) {
            sqlite3_bind_blob(st, 3, kAnswer.data(), (int)kAnswer.size(), SQLITE_STATIC);
            sqlite3_bind_text(st, 4, "1700000000001", -1, SQLITE_STATIC);
        }
        while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_blob(st, 0));
        sqlite3_reset(st);
    });
    sqlite3_finalize(st);
    sqlite3_close(db);
    RemoveDb(strPath);
}

void MapBench(benchmark::State& state, bool bPut) {
    std::unordered_map<std::string, std::string> map;
    for (int i = 0; i < state.range(0); ++i) {
        const CacheKey key = KeyOf(i);
        map[std::string(key.szMD5) + key.szReqNo] = kAnswer;
    }
    Timed(state, [&](int i) {
        const CacheKey key = KeyOf(i);
        const std::string strKey = std::string(key.szMD5) + key.szReqNo;
        if (bPut)
            map[strKey] = kAnswer;
        else
            benchmark::DoNotOptimize(map.find(strKey)->second.size());
    });
}

void BM_StoreGetDefault(benchmark::State& s) { StoreBench(s, false, false); }
void BM_StoreGetWal(benchmark::State& s) { StoreBench(s, true, false); }
void BM_StorePutDefault(benchmark::State& s) { StoreBench(s, false, true); }
void BM_StorePutWal(benchmark::State& s) { StoreBench(s, true, true); }
void BM_RawGetDefault(benchmark::State& s) { RawBench(s, false, false); }
void BM_RawGetWal(benchmark::State& s) { RawBench(s, true, false); }
void BM_RawPutDefault(benchmark::State& s) { RawBench(s, false, true); }
void BM_RawPutWal(benchmark::State& s) { RawBench(s, true, true); }
void BM_MapGet(benchmark::State& s) { MapBench(s, false); }
void BM_MapPut(benchmark::State& s) { MapBench(s, true); }

}  // namespace

#define ROWS Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_StoreGetDefault)->ROWS;
BENCHMARK(BM_StoreGetWal)->ROWS;
BENCHMARK(BM_RawGetDefault)->ROWS;
BENCHMARK(BM_RawGetWal)->ROWS;
BENCHMARK(BM_MapGet)->ROWS;
BENCHMARK(BM_StorePutDefault)->ROWS->Iterations(300);
BENCHMARK(BM_StorePutWal)->ROWS;
BENCHMARK(BM_RawPutDefault)->ROWS->Iterations(300);
BENCHMARK(BM_RawPutWal)->ROWS;
BENCHMARK(BM_MapPut)->ROWS;
