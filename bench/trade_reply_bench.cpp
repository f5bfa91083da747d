// Reading a classic trade reply of 1,000 rows: a positions list (eleven
// columns) and an orders list (twelve columns), parsed into a table and then
// read cell by cell by field number as the list screens do. Goal: under 1 ms
// per reply.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "parse_recv.h"

namespace {

std::string PositionsReply(int rows) {
    std::string text =
        "0\r\nF140|证券代码|0|F141|证券名称|0|F200|股份余额|0|F201|可用股份|0|F202|成本价|0|"
        "F203|最新价|0|F204|浮动盈亏|0|F205|最新市值|0|F123|股东代码|0|F121|资金账号|1|"
        "F173|席位|1|\r\n";
    char row[256];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(row, sizeof(row),
                      "%06d|样本%04d|%d|%d|%.3f|%.3f|%.2f|%.2f|A%09d|5500%06d|S%02d|\r\n",
                      600000 + i, i, 1000 + i, 900 + i, 10.0 + i * 0.01, 10.5 + i * 0.01,
                      i * 1.5 - 300, (1000.0 + i) * 10.5, i, i, i % 7);
        text += row;
    }
    return text;
}

std::string OrdersReply(int rows) {
    std::string text =
        "0\r\nF146|委托编号|0|F140|证券代码|0|F141|证券名称|0|F130|买卖标志|0|F145|委托价格|0|"
        "F144|委托数量|0|F153|成交数量|0|F147|状态|0|F142|委托日期|0|F143|委托时间|0|"
        "F168|可撤|1|F123|股东代码|0|\r\n";
    char row[256];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(row, sizeof(row),
                      "%08d|%06d|样本%04d|%d|%.2f|%d|%d|已报|20261215|%02d%02d%02d|%d|A%09d|\r\n",
                      i, 600000 + i % 500, i, i % 2, 10.0 + i * 0.01, 100 * (i % 50 + 1),
                      i % 3 == 0 ? 100 : 0, 9 + i / 3600, i / 60 % 60, i % 60, i % 2, i);
        text += row;
    }
    return text;
}

void ReadAll(benchmark::State& state, const std::string& reply, const int* fields, int nFields) {
    for (auto _ : state) {
        trade::ParseRecv table;
        table.parseit2(&reply);
        size_t bytes = 0;
        for (int row = 0; row < table.nrownum; ++row) {
            for (int i = 0; i < nFields; ++i) bytes += table.FieldView(row, fields[i]).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
}

void BM_PositionsReply1000(benchmark::State& state) {
    static const std::string reply = PositionsReply(1000);
    static constexpr int kFields[] = {140, 141, 200, 201, 202, 203, 204, 205, 123, 121, 173};
    ReadAll(state, reply, kFields, 11);
}
BENCHMARK(BM_PositionsReply1000)->Unit(benchmark::kMicrosecond);

void BM_OrdersReply1000(benchmark::State& state) {
    static const std::string reply = OrdersReply(1000);
    static constexpr int kFields[] = {146, 140, 141, 130, 145, 144, 153, 147, 142, 143, 168, 123};
    ReadAll(state, reply, kFields, 12);
}
BENCHMARK(BM_OrdersReply1000)->Unit(benchmark::kMicrosecond);

void BM_PositionsParseOnly1000(benchmark::State& state) {
    static const std::string reply = PositionsReply(1000);
    for (auto _ : state) {
        trade::ParseRecv table;
        benchmark::DoNotOptimize(table.parseit2(&reply));
    }
}
BENCHMARK(BM_PositionsParseOnly1000)->Unit(benchmark::kMicrosecond);

}  // namespace
