// Reading JSON texts of 1 MB and 5 MB into the platform layer's values, with
// the two candidate readers side by side: simdjson (what the layer uses)
// and nlohmann-json building the same values through its SAX interface; the
// libraries' own trees (simdjson, nlohmann, RapidJSON) in the same run as
// references. Writing values back to text is measured too.
//
// The allocator is told to keep freed memory (no trimming, no mmap for big
// blocks): on this machine's virtualised kernel a page fault costs so much
// that returning a 5 MB tree to the system and faulting it back in on the
// next run would swamp every reader's own cost. Each reader also runs once
// before timing.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <simdjson.h>
#include <string>
#include <vector>

#include "value_json.h"
#include "json_document.h"

namespace {

using platform::Value;

// nlohmann's SAX events turned into values, as a reader over nlohmann would.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return Put(Value()); }
    bool boolean(bool b) override { return Put(b); }
    bool number_integer(number_integer_t n) override { return Put(static_cast<long long>(n)); }
    bool number_unsigned(number_unsigned_t n) override {
        return Put(static_cast<unsigned long long>(n));
    }
    bool number_float(number_float_t d, const string_t&) override { return Put(d); }
    bool string(string_t& s) override { return Put(std::move(s)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(platform::Dictionary()); }
    bool key(string_t& k) override {
        m_key = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(platform::Array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    Value Take() { return std::move(m_root); }

private:
    struct Open_ {
        Value value;
        std::string key;  // the key this container goes under in its parent
    };
    bool Put(Value value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
        } else if (m_stack.back().value.IsArray()) {
            m_stack.back().value.MutableArray().push_back(std::move(value));
        } else {
            m_stack.back().value.MutableDict().Set(m_key, std::move(value));
        }
        return true;
    }
    bool Open(Value value) {
        m_stack.push_back(Open_{std::move(value), m_key});
        return true;
    }
    bool Close() {
        Open_ done = std::move(m_stack.back());
        m_stack.pop_back();
        m_key = std::move(done.key);
        return Put(std::move(done.value));
    }

    Value m_root;
    std::vector<Open_> m_stack;
    std::string m_key;
};

const bool g_bAllocatorKeepsMemory = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

void BM_ValuesViaSimdjson(benchmark::State& state) {
    const std::string& text = Document(int(state.range(0)));
    platform::ReadJson(text);
    for (auto _ : state) benchmark::DoNotOptimize(platform::ReadJson(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ValuesViaNlohmannSax(benchmark::State& state) {
    const std::string& text = Document(int(state.range(0)));
    {
        ValueBuilder warm;
        nlohmann::json::sax_parse(text, &warm);
    }
    for (auto _ : state) {
        ValueBuilder builder;
        nlohmann::json::sax_parse(text, &builder);
        benchmark::DoNotOptimize(builder.Take());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_SimdjsonTree(benchmark::State& state) {
    const std::string& text = Document(int(state.range(0)));
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    simdjson::dom::element warm;
    if (parser.parse(padded).get(warm) != simdjson::SUCCESS) state.SkipWithError("parse failed");
    for (auto _ : state) {
        simdjson::dom::element root;
        benchmark::DoNotOptimize(parser.parse(padded).get(root));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_NlohmannTree(benchmark::State& state) {
    const std::string& text = Document(int(state.range(0)));
    benchmark::DoNotOptimize(nlohmann::json::parse(text));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_RapidJsonTree(benchmark::State& state) {
    const std::string& text = Document(int(state.range(0)));
    rapidjson::Document().Parse(text.c_str(), text.size());
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_WriteValues(benchmark::State& state) {
    const std::string& text = Document(int(state.range(0)));
    const Value value = *platform::ReadJson(text);
    benchmark::DoNotOptimize(platform::WriteJson(value));
    for (auto _ : state) benchmark::DoNotOptimize(platform::WriteJson(value));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_ValuesViaSimdjson)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValuesViaNlohmannSax)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonTree)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannTree)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonTree)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteValues)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
