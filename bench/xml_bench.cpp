// Parsing and writing XML documents in the shape of the configuration files
// (sections of many elements with attributes, a few texts and comments), 1 MB
// and 5 MB, with CXML beside libxml2 and pugixml in the same run.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "litexml/xml.h"

#if __has_include(<pugixml.hpp>)
#include <pugixml.hpp>
#define HAVE_PUGIXML 1
#endif

namespace {

// A configuration-shaped document of about nBytes bytes.
std::string MakeDocument(size_t nBytes) {
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Config version=\"3\">\r\n";
    int nSection = 0;
    while (text.size() < nBytes) {
        text += "\t<!-- section " + std::to_string(nSection) + " -->\r\n";
        text += "\t<Section Name=\"S" + std::to_string(nSection) + "\" Enabled=\"YES\">\r\n";
        for (int i = 0; i < 40; ++i) {
            std::string n = std::to_string(i);
            text += "\t\t<Item Id=\"" + n + "\" Name=\"item_" + n + "\" Host=\"10.0.0." + n +
                    "\" Port=\"77" + n + "\" Timeout=\"30\"/>\r\n";
        }
        text +=
            "\t\t<Note>value &amp; note for section " + std::to_string(nSection) + "</Note>\r\n";
        text += "\t</Section>\r\n";
        ++nSection;
    }
    text += "</Config>\r\n";
    return text;
}

const std::string& Document(int nMegabytes) {
    static const std::string one = MakeDocument(1 << 20);
    static const std::string five = MakeDocument(5 << 20);
    return nMegabytes == 1 ? one : five;
}

void BM_CXML_Parse(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    CXML doc(nullptr, 936);
    for (auto _ : state) {
        int n = doc.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Libxml2_Parse(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        xmlDoc* pDoc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml",
                                     nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(pDoc);
        xmlFreeDoc(pDoc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_CXML_Write(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    CXML doc(nullptr, 936);
    doc.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 936);
    std::string out;
    for (auto _ : state) {
        int nNeed = 0;
        doc.SaveToBuffer(nullptr, 0, &nNeed, 936, 936);
        out.resize(static_cast<size_t>(nNeed));
        int nLength = 0;
        doc.SaveToBuffer(out.data(), nNeed, &nLength, 936, 936);
        benchmark::DoNotOptimize(nLength);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Libxml2_Write(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    xmlDoc* pDoc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr,
                                 XML_PARSE_NONET);
    for (auto _ : state) {
        xmlChar* pOut = nullptr;
        int nLength = 0;
        xmlDocDumpMemory(pDoc, &pOut, &nLength);
        benchmark::DoNotOptimize(pOut);
        xmlFree(pOut);
    }
    xmlFreeDoc(pDoc);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

#ifdef HAVE_PUGIXML
void BM_Pugixml_Parse(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_parse_result result =
            doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_comments);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

void BM_Pugixml_Write(benchmark::State& state) {
    const std::string& text = Document(static_cast<int>(state.range(0)));
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_comments);
    for (auto _ : state) {
        StringWriter writer;
        writer.out.reserve(text.size() + text.size() / 4);
        doc.save(writer, "\t");
        benchmark::DoNotOptimize(writer.out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_Pugixml_Parse)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pugixml_Write)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_CXML_Parse)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2_Parse)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CXML_Write)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2_Write)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
