// How XML parse time grows with the document: UTF-8 configuration-shaped
// documents of 1, 5 and 50 MB read by CXML, libxml2 and pugixml in the same
// run. Each side builds its whole tree and frees the previous one, and each
// side's tree is checked once (element count) before timing.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <string>

#include "litexml/xml.h"

#if __has_include(<pugixml.hpp>)
#include <pugixml.hpp>
#define HAVE_PUGIXML 1
#endif

namespace {

constexpr int kItemsPerSection = 40;

struct Document {
    std::string text;
    long nElements = 0;  // every element, the root included
};

Document MakeDocument(size_t nBytes) {
    Document doc;
    std::string& t = doc.text;
    t.reserve(nBytes + 4096);
    t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config version=\"3\">\r\n";
    doc.nElements = 1;
    for (int nSection = 0; t.size() < nBytes; ++nSection) {
        std::string s = std::to_string(nSection);
        t += "\t<!-- section " + s + " -->\r\n";
        t += "\t<Section Name=\"S" + s + "\" Enabled=\"YES\">\r\n";
        for (int i = 0; i < kItemsPerSection; ++i) {
            std::string n = std::to_string(i);
            t += "\t\t<Item Id=\"" + n + "\" Name=\"item_" + n + "\" Host=\"10.0.0." + n +
                 "\" Port=\"77" + n + "\" Timeout=\"30\"/>\r\n";
        }
        t += "\t\t<Note>value &amp; note for section " + s + "</Note>\r\n";
        t += "\t</Section>\r\n";
        doc.nElements += 2 + kItemsPerSection;
    }
    t += "</Config>\r\n";
    return doc;
}

const Document& DocumentOf(int nMegabytes) {
    static std::map<int, Document> s_docs;
    auto it = s_docs.find(nMegabytes);
    if (it == s_docs.end())
        it = s_docs.emplace(nMegabytes, MakeDocument(static_cast<size_t>(nMegabytes) << 20)).first;
    return it->second;
}

long CountCxmlElements(CXML& doc, HXMLNODE hNode) {
    long n = 0;
    for (; hNode != nullptr; hNode = doc.GetNextSibling(hNode)) {
        DWORD nType = doc.GetNodeType(hNode);
        if (nType != XMLNODE_ELEMENT && nType != XMLNODE_EMPTY) continue;
        n += 1 + CountCxmlElements(doc, doc.GetFirstChild(hNode));
    }
    return n;
}

long CountLibxml2Elements(xmlNode* pNode) {
    long n = 0;
    for (; pNode != nullptr; pNode = pNode->next) {
        if (pNode->type == XML_ELEMENT_NODE) n += 1 + CountLibxml2Elements(pNode->children);
    }
    return n;
}

void BM_CXML_Parse(benchmark::State& state) {
    const Document& d = DocumentOf(static_cast<int>(state.range(0)));
    CXML doc(nullptr, 65001);
    if (doc.LoadFromBuffer(d.text.data(), static_cast<int>(d.text.size()), 65001) != 1 ||
        CountCxmlElements(doc, doc.GetFirstChild(nullptr)) != d.nElements) {
        state.SkipWithError("CXML tree differs from the document");
        return;
    }
    for (auto _ : state) {
        int n = doc.LoadFromBuffer(d.text.data(), static_cast<int>(d.text.size()), 65001);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.text.size()));
}

void BM_Libxml2_Parse(benchmark::State& state) {
    const Document& d = DocumentOf(static_cast<int>(state.range(0)));
    xmlDoc* pCheck = xmlReadMemory(d.text.data(), static_cast<int>(d.text.size()), "bench.xml",
                                   nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    bool bOk =
        pCheck != nullptr && CountLibxml2Elements(xmlDocGetRootElement(pCheck)) == d.nElements;
    xmlFreeDoc(pCheck);
    if (!bOk) {
        state.SkipWithError("libxml2 tree differs from the document");
        return;
    }
    for (auto _ : state) {
        xmlDoc* pDoc = xmlReadMemory(d.text.data(), static_cast<int>(d.text.size()), "bench.xml",
                                     nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        benchmark::DoNotOptimize(pDoc);
        xmlFreeDoc(pDoc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.text.size()));
}

#ifdef HAVE_PUGIXML
void BM_Pugixml_Parse(benchmark::State& state) {
    const Document& d = DocumentOf(static_cast<int>(state.range(0)));
    {
        pugi::xml_document doc;
        doc.load_buffer(d.text.data(), d.text.size(), pugi::parse_default | pugi::parse_comments);
        long n = static_cast<long>(doc.select_nodes("//*").size());
        if (n != d.nElements) {
            state.SkipWithError("pugixml tree differs from the document");
            return;
        }
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_buffer(d.text.data(), d.text.size(),
                                                        pugi::parse_default | pugi::parse_comments);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.text.size()));
}
BENCHMARK(BM_Pugixml_Parse)->Arg(1)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_CXML_Parse)->Arg(1)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2_Parse)->Arg(1)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
