#include "client_stack.h"

#include <filesystem>
#include <fstream>

#include "runloop/run_loop.h"

namespace client {

namespace {

std::string AttributeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool WriteAtomically(const std::filesystem::path& path, const std::string& content,
                     std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush()) {
            *error = "cannot write " + temp.string();
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        *error = "cannot write " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

SessionStack::~SessionStack() {
    m_bridge->HQQuit();
    platform::RunLoop::Main().RunDue();
    m_bridge.reset();
    m_core.Uninit();
}

std::string ServerList(const std::string& host, uint16_t port) {
    const std::string addr = AttributeText(host);
    const std::string p = std::to_string(port);
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
        "<CertRoot><Root Path=\"certs/\"/></CertRoot><ClusterGroup>";
    for (const char* cluster : {"100", "200"}) {
        xml += std::string("<Cluster ID=\"") + cluster +
               "\" Name=\"quotes\" DefHost=\"1\" Balance=\"0\"><Host ID=\"1\" Name=\"server\" "
               "Addr=\"" +
               addr + "\" Port=\"" + p + "\"/></Cluster>";
    }
    xml += "</ClusterGroup></TAEngine>\n";
    return xml;
}

bool PointAtServer(const std::string& home, const std::string& host, uint16_t port,
                   const std::string& trustFile, std::string* error) {
    const std::filesystem::path root(home);
    if (!trustFile.empty()) {
        std::error_code ec;
        const std::filesystem::path certs = root / "certs";
        std::filesystem::create_directories(certs, ec);
        std::filesystem::copy_file(trustFile, certs / std::filesystem::path(trustFile).filename(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "cannot copy the root certificate " + trustFile + ": " + ec.message();
            return false;
        }
    }
    return WriteAtomically(root / "syscfg" / "roved.xml", ServerList(host, port), error);
}

}  // namespace client
