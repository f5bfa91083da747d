// Parsing and writing JSON documents in the shape of server answers (an
// array of records with numbers, names in Chinese, flags and nulls), 1 MB and
// 5 MB, with CJson beside nlohmann-json and RapidJSON in the same run.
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
#include "litejson/json.h"

namespace {

std::string MakeDocument(size_t nBytes) {
    static const char* const names[] = {"\xE9\x9D\x92\xE5\xB2\x9A\xE9\x93\xB6\xE8\xA1\x8C",
                                        "\xE4\xBA\x91\xE6\xA0\x96\xE9\x93\xB6\xE8\xA1\x8C",
                                        "Lanshan Distillery", "\xE8\xBF\x9C\xE6\x8B\x93"};
    std::string text = "{\"code\": 0, \"msg\": \"ok\", \"rows\": [\n";
    for (int i = 0; text.size() < nBytes; ++i) {
        if (i > 0) text += ",\n";
        std::string n = std::to_string(i);
        text += "{\"symbol\": \"" + std::to_string(600000 + i) + "\", \"name\": \"" + names[i % 4] +
                "\", \"last\": " + std::to_string(i % 97) + "." + std::to_string(i % 100) +
                ", \"change\": -0." + std::to_string(i % 9) +
                ", \"volume\": " + std::to_string(15234800 + i * 7) +
                ", \"halted\": " + (i % 5 ? "false" : "true") +
                ", \"note\": " + (i % 3 ? "null" : "\"line \\\"" + n + "\\\"\\n\"") +
                ", \"bids\": [" + n + ", " + std::to_string(i * 3) + ", 7.5]}";
    }
    return text + "\n], \"total\": 1}";
}

const std::string& Document(int nMegabytes) {
    static const std::string one = MakeDocument(1 << 20);
    static const std::string five = MakeDocument(5 << 20);
    return nMegabytes == 1 ? one : five;
}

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

void BM_CJson_Parse(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    CJson doc;
    doc.Parse(text.data(), static_cast<int>(text.size()), 65001, 936);  // warm the pools
    for (auto _ : state) {
        BOOL bOk = doc.Parse(text.data(), static_cast<int>(text.size()), 65001, 936);
        if (!bOk) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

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

void BM_Nlohmann_Parse(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(nlohmann::json::parse(text));  // warm the allocator
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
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

void BM_CJson_Save(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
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

void BM_Nlohmann_Dump(benchmark::State& state) {
    nlohmann::json j = nlohmann::json::parse(Document(static_cast<int>(state.range(0))));
    size_t nLength = 0;
    for (auto _ : state) {
        std::string out = j.dump();
        nLength = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * nLength));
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
BENCHMARK(BM_CJson_ParseGbk)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_Parse)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJson_Parse)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CJson_Save)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_Dump)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJson_Write)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
