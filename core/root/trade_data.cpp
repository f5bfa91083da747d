#include "trade_data.h"

#include "colour_nodes.h"
#include "pack_paths.h"

namespace core {

void ClientInfo::InitColorCfg2(std::string_view scheme) {
    std::optional<std::vector<ColourNode>> nodes =
        ReadColourNodes(BundlePath("colorset", "xml"), scheme);
    if (!nodes) return;
    m_scheme = std::string(scheme);
    m_colours.clear();
    for (const ColourNode& node : *nodes) m_colours[node.name] = node.colour;
}

const Colour* ClientInfo::ColourNamed(std::string_view name) const {
    auto it = m_colours.find(name);
    return it == m_colours.end() ? nullptr : &it->second;
}

void EGetData::InitClientInfo() {
    if (!m_clientInfo) m_clientInfo = std::make_shared<ClientInfo>();
}

}  // namespace core
