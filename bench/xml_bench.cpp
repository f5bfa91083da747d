// Parsing and writing XML documents in the shape of the configuration files
// (sections of many elements with attributes, Chinese names, a few texts and
// comments), 1 MB and 5 MB, with CXML beside libxml2 and pugixml in the same
// run. Each document exists twice with the same content:
//
// UTF-8 (encoding="UTF-8"): the like-for-like comparison. CXML reads into a
//   UTF-8 tree (internal code page 65001); its reader converts the text
//   UTF-8 -> UTF-16 -> UTF-8 first, which also checks it. libxml2 checks the
//   UTF-8 as it parses; pugixml takes the bytes unchecked. Writing: CXML
//   converts its UTF-8 text through UTF-16 into the UTF-8 file; libxml2 and
//   pugixml write their UTF-8 as it is.
// GBK (encoding="GBK"): the configuration files' own code page. CXML keeps
//   the text in code page 936, reading and writing without conversion.
//   libxml2 converts GBK -> UTF-8 through iconv when reading and back to GBK
//   when writing. pugixml does not know GBK and takes the bytes as they are,
//   so its figures are those of a parse without conversion.
//
// Before timing, every benchmark checks that its parser built the same tree
// as the others (elements, attributes and texts compared in UTF-8), so that
// a broken parse cannot pass for a fast one.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "litexml/xml.h"

#if __has_include(<pugixml.hpp>)
#include <pugixml.hpp>
#define HAVE_PUGIXML 1
#endif

namespace {

enum Encoding { kUtf8 = 0, kGbk = 1 };

// GBK text to UTF-8 (or back) through iconv; the benchmark's own reference
// conversion, used for making documents and comparing trees only.
std::string Iconv(const std::string& text, const char* lpszFrom, const char* lpszTo) {
    iconv_t cd = iconv_open(lpszTo, lpszFrom);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    std::string out(text.size() * 2 + 16, '\0');
    char* pIn = const_cast<char*>(text.data());
    size_t nIn = text.size();
    char* pOut = out.data();
    size_t nOut = out.size();
    size_t rc = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return std::string();
    out.resize(out.size() - nOut);
    return out;
}

// A configuration-shaped document of about nBytes bytes, in UTF-8.
std::string MakeDocument(size_t nBytes, const char* lpszEncoding) {
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"") + lpszEncoding +
                       "\"?>\r\n<Config version=\"3\">\r\n";
    int nSection = 0;
    while (text.size() < nBytes) {
        text += "\t<!-- section " + std::to_string(nSection) + " -->\r\n";
        text += "\t<Section Name=\"S" + std::to_string(nSection) + "\" Enabled=\"YES\">\r\n";
        for (int i = 0; i < 40; ++i) {
            std::string n = std::to_string(i);
            text += "\t\t<Item Id=\"" + n + "\" Name=\"行情站点_" + n + "\" Host=\"10.0.0." + n +
                    "\" Port=\"77" + n + "\" Timeout=\"30\"/>\r\n";
        }
        text += "\t\t<Note>上海与深圳 &amp; note for section " + std::to_string(nSection) +
                "</Note>\r\n";
        text += "\t</Section>\r\n";
        ++nSection;
    }
    text += "</Config>\r\n";
    return text;
}

const std::string& Document(Encoding enc, int nMegabytes) {
    static const std::string utf8[2] = {MakeDocument(1 << 20, "UTF-8"),
                                        MakeDocument(5 << 20, "UTF-8")};
    static const std::string gbk[2] = {Iconv(MakeDocument(1 << 20, "GBK"), "UTF-8", "GBK"),
                                       Iconv(MakeDocument(5 << 20, "GBK"), "UTF-8", "GBK")};
    return (enc == kUtf8 ? utf8 : gbk)[nMegabytes == 1 ? 0 : 1];
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string Str(const void* p) { return p != nullptr ? static_cast<const char*>(p) : ""; }

// The tree's signature: per element its name, attributes and non-blank
// texts, in document order, in UTF-8.
void Signature(CXML& doc, HXMLNODE hNode, bool bGbk, std::string& out) {
    auto utf8 = [&](LPCSTR p) { return bGbk ? Iconv(Str(p), "GBK", "UTF-8") : Str(p); };
    for (HXMLNODE h = doc.GetFirstChild(hNode); h != nullptr; h = doc.GetNextSibling(h)) {
        const DWORD nType = doc.GetNodeType(h);
        if (nType == XMLNODE_ELEMENT || nType == XMLNODE_EMPTY) {
            out += "<" + utf8(doc.GetNodeName(h));
            for (HXMLATTRIB a = doc.GetFirstAttribute(h); a != nullptr; a = doc.GetNextAttribute(a))
                out += " " + utf8(doc.GetAttrName(a)) + "=" + utf8(doc.GetAttrValue(a));
            out += ">";
            Signature(doc, h, bGbk, out);
        } else if (nType == XMLNODE_TEXT && !IsBlank(Str(doc.GetNodeName(h)))) {
            // A text node keeps its text as its name.
            out += "[" + utf8(doc.GetNodeName(h)) + "]";
        }
    }
}

void Signature(xmlNode* pNode, std::string& out) {
    for (xmlNode* p = pNode; p != nullptr; p = p->next) {
        if (p->type == XML_ELEMENT_NODE) {
            out += "<" + Str(p->name);
            for (xmlAttr* a = p->properties; a != nullptr; a = a->next) {
                xmlChar* v = xmlNodeListGetString(p->doc, a->children, 1);
                out += " " + Str(a->name) + "=" + Str(v);
                xmlFree(v);
            }
            out += ">";
            Signature(p->children, out);
        } else if (p->type == XML_TEXT_NODE) {
            std::string text = Str(p->content);
            if (!IsBlank(text)) out += "[" + text + "]";
        }
    }
}

// The signature every parser must reach for the document.
const std::string& Expected(Encoding enc, int nMegabytes) {
    static std::string expected[2][2];
    std::string& s = expected[enc][nMegabytes == 1 ? 0 : 1];
    if (s.empty()) {
        const std::string& text = Document(enc, nMegabytes);
        xmlDoc* pDoc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml",
                                     nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        if (pDoc != nullptr) Signature(xmlDocGetRootElement(pDoc), s);
        xmlFreeDoc(pDoc);
    }
    return s;
}

UINT CodePage(Encoding enc) { return enc == kUtf8 ? 65001 : 936; }

bool CxmlMatches(CXML& doc, Encoding enc, int nMegabytes) {
    std::string s;
    Signature(doc, nullptr, enc == kGbk, s);
    return !s.empty() && s == Expected(enc, nMegabytes);
}

void BM_CXML_Parse(benchmark::State& state) {
    const Encoding enc = static_cast<Encoding>(state.range(0));
    const int nMb = static_cast<int>(state.range(1));
    const std::string& text = Document(enc, nMb);
    CXML doc(nullptr, CodePage(enc));
    if (!doc.LoadFromBuffer(text.data(), static_cast<int>(text.size()), CodePage(enc)) ||
        !CxmlMatches(doc, enc, nMb)) {
        state.SkipWithError("CXML built a different tree");
        return;
    }
    for (auto _ : state) {
        int n = doc.LoadFromBuffer(text.data(), static_cast<int>(text.size()), CodePage(enc));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Libxml2_Parse(benchmark::State& state) {
    const Encoding enc = static_cast<Encoding>(state.range(0));
    const int nMb = static_cast<int>(state.range(1));
    const std::string& text = Document(enc, nMb);
    if (Expected(enc, nMb).empty()) {
        state.SkipWithError("libxml2 did not parse the document");
        return;
    }
    for (auto _ : state) {
        xmlDoc* pDoc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml",
                                     nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        benchmark::DoNotOptimize(pDoc);
        xmlFreeDoc(pDoc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_CXML_Write(benchmark::State& state) {
    const Encoding enc = static_cast<Encoding>(state.range(0));
    const int nMb = static_cast<int>(state.range(1));
    const std::string& text = Document(enc, nMb);
    const UINT cp = CodePage(enc);
    CXML doc(nullptr, cp);
    doc.LoadFromBuffer(text.data(), static_cast<int>(text.size()), cp);
    std::string out;
    auto save = [&]() {
        int nNeed = 0;
        doc.SaveToBuffer(nullptr, 0, &nNeed, cp, cp);
        out.resize(static_cast<size_t>(nNeed));
        int nLength = 0;
        doc.SaveToBuffer(out.data(), nNeed, &nLength, cp, cp);
        out.resize(static_cast<size_t>(nLength));
    };
    // The written text reads back to the same tree.
    save();
    CXML back(nullptr, cp);
    if (!back.LoadFromBuffer(out.data(), static_cast<int>(out.size()), cp) ||
        !CxmlMatches(back, enc, nMb)) {
        state.SkipWithError("CXML wrote a different tree");
        return;
    }
    for (auto _ : state) {
        save();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Libxml2_Write(benchmark::State& state) {
    const Encoding enc = static_cast<Encoding>(state.range(0));
    const int nMb = static_cast<int>(state.range(1));
    const std::string& text = Document(enc, nMb);
    xmlDoc* pDoc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_HUGE);
    {
        xmlChar* pOut = nullptr;
        int nLength = 0;
        xmlDocDumpMemory(pDoc, &pOut, &nLength);
        xmlDoc* pBack = xmlReadMemory(reinterpret_cast<const char*>(pOut), nLength, "back.xml",
                                      nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        std::string s;
        if (pBack != nullptr) Signature(xmlDocGetRootElement(pBack), s);
        xmlFreeDoc(pBack);
        xmlFree(pOut);
        if (s != Expected(enc, nMb)) {
            xmlFreeDoc(pDoc);
            state.SkipWithError("libxml2 wrote a different tree");
            return;
        }
    }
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
void Signature(const pugi::xml_node& node, bool bGbk, std::string& out) {
    auto utf8 = [&](const char* p) { return bGbk ? Iconv(p, "GBK", "UTF-8") : std::string(p); };
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            out += "<" + utf8(n.name());
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                out += " " + utf8(a.name()) + "=" + utf8(a.value());
            out += ">";
            Signature(n, bGbk, out);
        } else if (n.type() == pugi::node_pcdata && !IsBlank(n.value())) {
            out += "[" + utf8(n.value()) + "]";
        }
    }
}

// pugixml is told the bytes are UTF-8 in both cases, so that GBK passes
// through unconverted rather than being guessed at.
bool PugiLoad(pugi::xml_document& doc, const std::string& text) {
    return doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_comments,
                           pugi::encoding_utf8);
}

bool PugiMatches(const pugi::xml_document& doc, Encoding enc, int nMb) {
    std::string s;
    Signature(doc, enc == kGbk, s);
    return s == Expected(enc, nMb);
}

void BM_Pugixml_Parse(benchmark::State& state) {
    const Encoding enc = static_cast<Encoding>(state.range(0));
    const int nMb = static_cast<int>(state.range(1));
    const std::string& text = Document(enc, nMb);
    {
        pugi::xml_document doc;
        if (!PugiLoad(doc, text) || !PugiMatches(doc, enc, nMb)) {
            state.SkipWithError("pugixml built a different tree");
            return;
        }
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        bool bOk = PugiLoad(doc, text);
        benchmark::DoNotOptimize(bOk);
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
    const Encoding enc = static_cast<Encoding>(state.range(0));
    const int nMb = static_cast<int>(state.range(1));
    const std::string& text = Document(enc, nMb);
    pugi::xml_document doc;
    PugiLoad(doc, text);
    {
        StringWriter writer;
        doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
        pugi::xml_document back;
        if (!PugiLoad(back, writer.out) || !PugiMatches(back, enc, nMb)) {
            state.SkipWithError("pugixml wrote a different tree");
            return;
        }
    }
    for (auto _ : state) {
        StringWriter writer;
        writer.out.reserve(text.size() + text.size() / 4);
        doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
#endif

// Arguments: encoding (0 UTF-8, 1 GBK), size in MB.
void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"gbk", "mb"});
    for (int enc : {kUtf8, kGbk})
        for (int mb : {1, 5}) b->Args({enc, mb});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CXML_Parse)->Apply(Sizes);
BENCHMARK(BM_Libxml2_Parse)->Apply(Sizes);
#ifdef HAVE_PUGIXML
BENCHMARK(BM_Pugixml_Parse)->Apply(Sizes);
#endif
BENCHMARK(BM_CXML_Write)->Apply(Sizes);
BENCHMARK(BM_Libxml2_Write)->Apply(Sizes);
#ifdef HAVE_PUGIXML
BENCHMARK(BM_Pugixml_Write)->Apply(Sizes);
#endif

}  // namespace
