#include "client_stack.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "files/atomic_file.h"
#include "litexml/xml.h"
#include "runloop/run_loop.h"

namespace client {

namespace {

// The text with XML's special characters as entities, for an attribute.
std::string AttributeText(const std::string& text) {
    std::vector<char> out(text.size() * 6 + 8);
    XmlEncodeEntities(out.data(), static_cast<int>(out.size()), text.c_str());
    return out.data();
}

bool WriteAtomically(const std::filesystem::path& path, const std::string& content,
                     std::string* error) {
    if (!platform::MakeFolders(path.parent_path().string()) ||
        !platform::WriteFileAtomically(path.string(), content)) {
        *error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

SessionStack::~SessionStack() {
    m_bridge->StopDeliveries();
    m_bridge->HQQuit();
    // The one-account sessions (the user's and the device's) are quit as
    // well: the session manager would otherwise keep the bridge as their
    // notifier past the application core.
    m_bridge->TPSerQuit();
    m_bridge->TPSer2Quit();
    platform::RunLoop::Main().RunDue();
    m_bridge.reset();
    m_core.Uninit();
}

std::string ServerList(const std::string& host, uint16_t port, const std::string& tradeHost,
                       uint16_t tradePort) {
    const std::string addr = AttributeText(host);
    const std::string p = std::to_string(port);
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
        "<CertRoot><Root Path=\"certs/\"/></CertRoot><ClusterGroup>";
    // Two hosts per cluster, both the given server: the main-station
    // chooser and the engine's search then have a choice to make, and the
    // network page shows which host is in use.
    for (const char* cluster : {"100", "200"}) {
        xml += std::string("<Cluster ID=\"") + cluster +
               "\" Name=\"quotes\" DefHost=\"1\" Balance=\"0\">";
        for (const char* host : {"1", "2"})
            xml += std::string("<Host ID=\"") + host + "\" Name=\"" +
                   (host[0] == '1' ? "server" : "server-2") + "\" Addr=\"" + addr + "\" Port=\"" +
                   p + "\"/>";
        xml += "</Cluster>";
    }
    if (tradePort != 0) {
        xml +=
            "<Cluster ID=\"2\" Name=\"trade\" DefHost=\"1\" Balance=\"0\"><Host ID=\"1\" "
            "Name=\"trade\" Addr=\"" +
            AttributeText(tradeHost) + "\" Port=\"" + std::to_string(tradePort) + "\"/></Cluster>";
    }
    xml += "</ClusterGroup></TAEngine>\n";
    return xml;
}

bool PointAtServer(const std::string& home, const std::string& host, uint16_t port,
                   const std::string& trustFile, std::string* error, const std::string& tradeHost,
                   uint16_t tradePort) {
    const std::filesystem::path root(home);
    if (!trustFile.empty()) {
        std::error_code ec;
        const std::filesystem::path certs = root / "certs";
        std::filesystem::create_directories(certs, ec);
        std::filesystem::copy_file(trustFile, certs / std::filesystem::path(trustFile).filename(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        // The one-account sessions check the server's key under the firm's name.
        if (!ec)
            std::filesystem::copy_file(trustFile, certs / "ZAV.pfx",
                                       std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "cannot copy the root certificate " + trustFile + ": " + ec.message();
            return false;
        }
    }
    return WriteAtomically(root / "syscfg" / "roved.xml",
                           ServerList(host, port, tradeHost, tradePort), error);
}

}  // namespace client
