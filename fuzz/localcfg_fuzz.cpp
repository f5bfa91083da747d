// The configuration kinds' text parsers (a JSON and an XML configuration
// document) on any text, called as loading a file calls them, without the
// file. The document then answers lookups of every path, and the text it
// writes out parses again to the same text. That last holds for texts
// without entity references: the XML reader decodes them in element names
// too, and a name such as "&amp;row" does not come back the same.
#include <cstdint>
#include <cstring>
#include <string>

#include "localcfg_kinds.h"
#include "scratch_folder.h"

namespace {

template <class Kind>
class Parsed : public Kind {
public:
    using Kind::Kind;
    BOOL Parse(const std::string& text) { return this->ParseText(text.data(), int(text.size())); }
};

template <class Kind>
void Run(Parsed<Kind>& cfg, const std::string& text) {
    if (!cfg.Parse(text)) return;
    char value[64];
    static const char* const kPaths[] = {"", "/", "Main", "//Main", "Main/Sub", "a/b/c/d"};
    static const char* const kKeys[] = {"", "Name", "Value", "0"};
    for (const char* path : kPaths) {
        for (const char* key : kKeys) {
            cfg.GetString(path, key, value, sizeof(value), -1, 0);
            cfg.GetString(path, key, value, 5, 1, 0);
            cfg.GetInt(path, key, -1, 0);
            cfg.GetCount(path, key, 0);
        }
    }
    if (text.find('&') != std::string::npos) return;
    const std::string written = cfg.GetCfgString();
    if (!cfg.Parse(written) || written != cfg.GetCfgString()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Read-only documents at a path with no file: nothing is ever written.
    static Parsed<CCfgJson> json(CfgType_MemCache, "", FALSE, TRUE);
    static Parsed<CCfgXML> xml(CfgType_XML, (fuzzscratch::Folder() + "none.xml").c_str(), FALSE,
                               TRUE);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        Run(xml, text);
    else
        Run(json, text);
    return 0;
}
