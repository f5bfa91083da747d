// For the targets that run loopback servers in their process. One
// connection's exchange: the input's bytes are sent (answers are read on
// the way, so that neither side waits on a full buffer), the connection is
// half-closed and read until the server ends it. A server that keeps the
// connection open, silent, once it has read every byte sent and its loop
// has gone idle forgot it: the run fails. A slow server on a loaded machine
// is waited for, however long it takes. And the servers' data folders:
// folders of the process's scratch folder, emptied between two makings of
// the servers.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "loopback/server.h"
#include "scratch_folder.h"

namespace loopbackfuzz {

using Bytes = std::vector<uint8_t>;

// Whether the server holds the connection of the id although it has read
// every byte the client sent (and so the end of the stream behind them) and
// its loop has turned twice since: it forgot the connection.
inline bool Forgotten(loopback::Server& server, uint64_t id, uint64_t received_before,
                      size_t sent) {
    if (server.received() - received_before < sent) return false;  // still reading
    std::promise<bool> held;
    server.Post([&server, &held, id] {
        server.Post([&server, &held, id] {
            bool open = false;
            server.ForEachConnection(
                [&open, id](loopback::Connection& c) { open = open || c.id() == id; });
            held.set_value(open);
        });
    });
    return held.get_future().get();
}

// A connection to the server; the fields the exchange needs to tell a
// forgotten connection from a slow server.
struct Connected {
    int fd = -1;
    uint64_t id = 0;               // the server's id of the connection
    uint64_t received_before = 0;  // the server's count of bytes read before it
    size_t sent = 0;               // bytes sent on it so far
};

// Connects to the server on loopback (fd -1 when it cannot). Connections
// are made one at a time: this one's id follows the last accepted.
inline Connected Connect(loopback::Server& server) {
    Connected c;
    c.id = server.accepted() + 1;
    c.received_before = server.received();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return c;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return c;
    }
    c.fd = fd;
    return c;
}

// Sends the bytes on the connection, half-closes it and reads until the
// server ends it. The descriptor stays the caller's to close.
inline void Finish(loopback::Server& server, Connected& c, const Bytes& bytes) {
    size_t sent = 0;
    bool open = true;
    char buffer[65536];
    while (open && sent < bytes.size()) {
        pollfd p{c.fd, POLLOUT | POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        if (p.revents & POLLIN) {
            const ssize_t n = recv(c.fd, buffer, sizeof(buffer), 0);
            if (n <= 0) open = false;
        }
        if (open && (p.revents & POLLOUT)) {
            const ssize_t n = send(c.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                open = false;
            else
                sent += static_cast<size_t>(n);
        }
    }
    c.sent += sent;
    shutdown(c.fd, SHUT_WR);
    while (open) {
        pollfd p{c.fd, POLLIN, 0};
        const int ready = poll(&p, 1, 10000);
        if (ready < 0) break;
        if (ready == 0) {
            // Silent for a while: a slow server goes on; a server that has
            // everything and keeps the connection open forgot it.
            if (Forgotten(server, c.id, c.received_before, c.sent)) __builtin_trap();
            continue;
        }
        const ssize_t n = recv(c.fd, buffer, sizeof(buffer), 0);
        if (n <= 0) open = false;
    }
}

// Sends the bytes on a new connection, half-closes it and reads until the
// server ends it.
inline void Exchange(loopback::Server& server, const Bytes& bytes) {
    Connected c = Connect(server);
    if (c.fd < 0) return;
    Finish(server, c, bytes);
    close(c.fd);
}

// A folder of the process's scratch folder, made at the first call and
// removed with everything in it when the process ends.
inline std::string ScratchSubfolder(const std::string& name) {
    static std::vector<std::string> made;
    const std::string path = fuzzscratch::Folder() + name;
    if (std::find(made.begin(), made.end(), path) == made.end()) {
        mkdir(path.c_str(), 0700);
        if (made.empty())
            atexit([] {
                std::error_code error;
                for (const std::string& folder : made) std::filesystem::remove_all(folder, error);
            });
        made.push_back(path);
    }
    return path;
}

// Empties the servers' data folder but for the key pairs and the accounts,
// which new servers read back (making key pairs takes a while).
inline void EmptyDataFolder(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const bool kept = name == "accounts.txt" || name == "loopback.pfx" ||
                          (name.size() > 4 && name.compare(name.size() - 4, 4, ".key") == 0);
        if (!kept) std::filesystem::remove_all(entry.path(), error);
    }
}

// The servers of a target: made by `make` (which returns them new) at the
// first input and again every `every` inputs over the emptied data folder,
// so that what the services keep stays bounded over long runs. The last
// ones are kept to the end of the process: stopped there, their threads
// would outlive the crypto library's clean-up and leave their per-thread
// state behind.
template <typename Servers, typename Make>
Servers& Remade(const std::string& data_folder, unsigned every, Make make) {
    static Servers* servers = nullptr;
    static unsigned inputs = 0;
    if (servers != nullptr && ++inputs % every == 0) {
        delete servers;
        servers = nullptr;
        EmptyDataFolder(data_folder);
    }
    if (servers == nullptr) servers = make();
    return *servers;
}

// A server configuration of the data folder.
template <typename Config>
Config InFolder(const std::string& folder) {
    Config config;
    config.data_folder = folder;
    return config;
}

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace loopbackfuzz
