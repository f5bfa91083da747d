// What the milestones over the real session stack share: the client's
// folders in a scratch home as a first start finds them, and the
// application delegate's options over the client program's session stack
// pointed at a loopback server program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "client_stack.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "launch_screen.h"
#include "zav_app_delegate.h"

namespace realstack {

// The caches, documents and bundle of a client whose home is under root.
inline void PrepareFolders(const std::string& root) {
    platform::Folders::SetRoot(root + "/home");
    platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
    platform::Folders::SetShortVersion("1.0");
    ASSERT_TRUE(platform::MakeFolders(platform::Folders::Documents()));
    ASSERT_TRUE(platform::MakeFolders(platform::Folders::Caches()));
}

// Options of a delegate over the stack that installs the generated pack and
// points its session configuration at the server on 127.0.0.1:port, trusting
// the root certificate of the server's data folder. The caller adds its own
// hooks (the trade core's loading sets the shell's first-start settings).
inline shell::ZavAppDelegate::Options StackOptions(std::unique_ptr<client::SessionStack>& stack,
                                                   uint16_t port, const std::string& data) {
    shell::ZavAppDelegate::Options o;
    o.makeBridge = [&stack] { return stack->bridge(); };
    o.launch = shell::LaunchScreen::BundleOptions();
    o.launch.firstArchive = std::string(CLIENT_PACK_DIR) + "/home.zip";
    o.launch.secondArchive = std::string(CLIENT_PACK_DIR) + "/home2.zip";
    const std::string caches = platform::Folders::Caches();
    o.beforeSessionStart = [caches, port, data] {
        std::string why;
        EXPECT_TRUE(client::PointAtServer(caches + "/home", "127.0.0.1", port,
                                          data + "/loopback.pfx", &why))
            << why;
    };
    return o;
}

}  // namespace realstack
