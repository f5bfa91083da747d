#include "skin_record.h"

#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "files/atomic_file.h"
#include "litexml/xml.h"

namespace shell {
namespace {

constexpr UINT kUtf8 = 65001;

HXMLNODE FirstElementNamed(CXML& doc, HXMLNODE parent, const char* name) {
    for (HXMLNODE child = doc.GetFirstChild(parent); child != nullptr;
         child = doc.GetNextSibling(child)) {
        const DWORD type = doc.GetNodeType(child);
        if ((type == XMLNODE_ELEMENT || type == XMLNODE_EMPTY) &&
            std::strcmp(doc.GetNodeName(child), name) == 0)
            return child;
    }
    return nullptr;
}

}  // namespace

bool ChangeBindInfo(const std::string& path, uint32_t scheme) {
    std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text || text->empty() || text->size() > size_t(INT_MAX)) return false;
    CXML doc("Nodes", kUtf8);
    if (!doc.LoadFromBuffer(text->data(), int(text->size()), kUtf8)) return false;
    HXMLNODE root = doc.GetRootElement();
    if (root == nullptr || std::strcmp(doc.GetNodeName(root), "Nodes") != 0) return false;
    const char* description = scheme != 0 ? "black" : "white";
    if (HXMLNODE skin = FirstElementNamed(doc, root, "curSkin")) {
        if (doc.FindAttribute(skin, "description") == nullptr) return false;
        doc.SetAttribute(skin, "description", description);
    } else {
        skin = doc.AddChild(root, "curSkin", XMLNODE_EMPTY, XMLADD_NOFIND);
        if (skin == nullptr) return false;
        doc.SetAttribute(skin, "description", description);
    }
    int need = 0;
    if (!doc.SaveToBuffer(nullptr, 0, &need, kUtf8, kUtf8) || need < 1) return false;
    std::vector<char> out(size_t(need) + 1);
    int written = 0;
    if (!doc.SaveToBuffer(out.data(), int(out.size()), &written, kUtf8, kUtf8) || written > need)
        return false;
    return platform::WriteFileAtomically(path, std::string_view(out.data(), size_t(written)));
}

}  // namespace shell
