// Parsing and writing JSON documents in the shape of server answers (an
// array of records with numbers, names in Chinese, flags and nulls), 1 MB and
// 5 MB and 5 MB with long member names, with CJson beside nlohmann-json and
// RapidJSON in the same run.
//
// CJson reads UTF-8 into its GBK tree (the conversion is part of the cost)
// and, in the Gbk variant, text that is already GBK. Writing measures and
// then writes compact text into one buffer. Each parser parses the document
// once before timing, so the runs measure pools and allocators in their
// steady state rather than their first growth.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <vector>

#include "codepage.h"
#include "json_document.h"
#include "litejson/json.h"

namespace {

const std::string& GbkDocument(int nMegabytes) {
    auto convert = [](const std::string& utf8) {
        std::string gbk(utf8.size() + 1, '\0');
        int n = Utf8ToCodePage(utf8.data(), static_cast<int>(utf8.size()), 936, gbk.data(),
                               static_cast<int>(gbk.size()));
        gbk.resize(static_cast<size_t>(n));
        return gbk;
    };
    static const std::string one = convert(Document(1));
    static const std::string five = convert(Document(5));
    return nMegabytes == 1 ? one : five;
}

void CJsonParse(benchmark::State& state, const std::string& text) {
    CJson doc;
    doc.Parse(text.data(), static_cast<int>(text.size()), 65001, 936);  // warm the pools
    for (auto _ : state) {
        BOOL bOk = doc.Parse(text.data(), static_cast<int>(text.size()), 65001, 936);
        if (!bOk) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_CJson_Parse(benchmark::State& state) {
    CJsonParse(state, Document(static_cast<int>(state.range(0))));
}

// Names longer than a node record's own room.
void BM_CJson_ParseLongNames(benchmark::State& state) { CJsonParse(state, LongNameDocument()); }

void BM_CJson_ParseGbk(benchmark::State& state) {
    const std::string& text = GbkDocument(static_cast<int>(state.range(0)));
    CJson doc;
    doc.Parse(text.data(), static_cast<int>(text.size()), 936, 936);  // warm the pools
    for (auto _ : state) {
        BOOL bOk = doc.Parse(text.data(), static_cast<int>(text.size()), 936, 936);
        if (!bOk) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void NlohmannParse(benchmark::State& state, const std::string& text) {
    benchmark::DoNotOptimize(nlohmann::json::parse(text));  // warm the allocator
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Nlohmann_Parse(benchmark::State& state) {
    NlohmannParse(state, Document(static_cast<int>(state.range(0))));
}

void BM_Nlohmann_ParseLongNames(benchmark::State& state) {
    NlohmannParse(state, LongNameDocument());
}

void BM_RapidJson_Parse(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    rapidjson::Document().Parse(text.data(), text.size());  // warm the allocator
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(text.data(), text.size());
        if (d.HasParseError()) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void CJsonSave(benchmark::State& state, const std::string& text) {
    CJson doc;
    doc.Parse(text.data(), static_cast<int>(text.size()), 65001, 936);
    std::vector<char> buffer;
    int nLength = 0;
    for (auto _ : state) {
        int nSize = 0;
        doc.SaveToBuffer(1, nullptr, 0, &nSize, 936, 936);
        if (buffer.size() < static_cast<size_t>(nSize)) buffer.resize(static_cast<size_t>(nSize));
        if (!doc.SaveToBuffer(1, buffer.data(), nSize, &nLength, 936, 936)) {
            state.SkipWithError("save failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * nLength);
}

void BM_CJson_Save(benchmark::State& state) {
    CJsonSave(state, Document(static_cast<int>(state.range(0))));
}

void BM_CJson_SaveLongNames(benchmark::State& state) { CJsonSave(state, LongNameDocument()); }

// The measuring pass of a save alone (the size asked for first).
void BM_CJson_Measure(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    CJson doc;
    doc.Parse(text.data(), static_cast<int>(text.size()), 65001, 936);
    for (auto _ : state) {
        int nSize = 0;
        doc.SaveToBuffer(1, nullptr, 0, &nSize, 936, 936);
        benchmark::DoNotOptimize(nSize);
    }
}

void NlohmannDump(benchmark::State& state, const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text);
    size_t nLength = 0;
    for (auto _ : state) {
        std::string out = j.dump();
        nLength = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * nLength));
}

void BM_Nlohmann_Dump(benchmark::State& state) {
    NlohmannDump(state, Document(static_cast<int>(state.range(0))));
}

void BM_Nlohmann_DumpLongNames(benchmark::State& state) {
    NlohmannDump(state, LongNameDocument());
}

void BM_RapidJson_Write(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    rapidjson::Document d;
    d.Parse(text.data(), text.size());
    size_t nLength = 0;
    for (auto _ : state) {
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        d.Accept(writer);
        nLength = out.GetSize();
        benchmark::DoNotOptimize(out.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * nLength));
}

}  // namespace

BENCHMARK(BM_CJson_Parse)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CJson_ParseLongNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CJson_ParseGbk)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_Parse)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_ParseLongNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJson_Parse)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CJson_Save)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CJson_SaveLongNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CJson_Measure)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_Dump)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_DumpLongNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJson_Write)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
