// The benchmarks' common start: the loopback server's INET side with its data
// folder in the benchmark's folder, and an engine whose cluster 7 is that
// server (its root certificate loaded from the server's data folder).
#pragma once

#include <memory>
#include <string>

#include "loopback/inet.h"
#include "roved.h"
#include "rovedcore.h"
#include "taclientmc.h"
#include "tajobtime.h"
#include "tapeer.h"

namespace benchkit {

struct LoopbackEngine {
    std::unique_ptr<loopback::InetServer> server;
    zav::roved::Engine* handle = nullptr;
    CTAEngine* engine = nullptr;

    // dir: the benchmark's folder, the engine's work folder; the server's
    // data folder is dir/srv.
    void Start(const std::string& dir) {
        loopback::InetConfig config;
        config.data_folder = dir + "/srv";
        server = std::make_unique<loopback::InetServer>(config);
        server->Start();
        TARegisterPeerClass(RTCLASS(CTAPeer));
        TARegisterAppLayerJobs();
        TARegisterInetClasses();
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
            "<CertRoot><Root Path=\"srv/\"/></CertRoot><ClusterGroup><Cluster ID=\"7\" "
            "Name=\"q\" DefHost=\"1\"><Host ID=\"1\" Name=\"h\" Addr=\"127.0.0.1\" Port=\"" +
            std::to_string(server->port()) + "\"/></Cluster></ClusterGroup></TAEngine>\n";
        const std::string work = dir + "/";
        handle = CTAEngine::CreateInstance(xml.c_str(), (DWORD)xml.size(), work.c_str(), "");
        engine = handle->GetEngine();
        char err[128];
        engine->StartupEx(err, sizeof(err));
    }
};

}  // namespace benchkit
