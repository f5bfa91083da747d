// The load answers of the INET, RPC and 5X clients over arbitrary bytes, in
// both places a client reads them: the host search's probe (the answer
// packet as it arrives on the probe's socket: header, option, a body that
// may be compressed) and the connect job's load request on the connection
// (the body of an answer the peer has decoded). The first byte picks:
//   client (byte & 3): 0 INET, 1 RPC, 2 5X (3 is INET too);
//   bit 2: the engine sends the 5X load request by entry point;
//   bit 3: the connection's answer (the rest is its body) instead of the
//     probe's (the rest is the whole packet).
// Every figure the readers fill is taken as they leave it, and the result
// texts must end inside their fields.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine_answers.h"
#include "tahostfinder.h"
#include "tajobopen.h"

namespace {

struct Side {
    fuzzengine::Engine e;
    CTAClient* clients[3];
    fuzzengine::Engine::PeerKind kinds[3] = {fuzzengine::Engine::kInet, fuzzengine::Engine::kInet,
                                             fuzzengine::Engine::k5X};
    CTAHostFinder finders[3];
    explicit Side(const std::string& extra) : e(extra) {
        clients[0] = e.NewClient("CT_INET", kinds[0], 0);
        clients[1] = e.NewClient("CT_RPC", kinds[1], 0);
        clients[2] = e.NewClient("CT_5X", kinds[2], 0);
        for (int i = 0; i < 3; ++i) {
            finders[i].Setup(e.engine, clients[i]);
            // A probe that finds the socket ended does not wait for more.
            finders[i].SetRecvWait(1);
        }
    }
};

void CheckText(const char* p, size_t n) {
    if (strnlen(p, n) == n) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 70000) return 0;
    static Side sides[2] = {Side(""), Side("<Balance ByEPID=\"YES\"/>")};
    const uint8_t bSelect = data[0];
    const int nClient = (bSelect & 3) % 3;
    Side& side = sides[(bSelect >> 2) & 1];
    const fuzzengine::Bytes input(data + 1, data + size);
    if (bSelect & 0x08) {
        fuzzengine::FuzzPeer* pPeer = side.e.peers[side.kinds[nClient]];
        const DWORD dwFamily = pPeer->GetFamily();
        LPSKEPMSG pMsg = side.e.Arrived(
            dwFamily,
            fuzzengine::Engine::Packet(dwFamily, 1, nClient == 2 ? 3000 : 9900, 100, input));
        TACONNECTENTRY entry;
        if (pPeer->DecodeAnswer(nullptr, pMsg))
            side.clients[nClient]->OnLoaderAnswer(pPeer, pMsg, &entry);
        CheckText(entry.szResult, sizeof(entry.szResult));
        side.e.engine->FreeMessageChain(pMsg);
        return 0;
    }
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return 0;
    size_t sent = 0;
    while (sent < input.size()) {
        const ssize_t n = write(sv[1], input.data() + sent, input.size() - sent);
        if (n <= 0) break;
        sent += (size_t)n;
    }
    shutdown(sv[1], SHUT_WR);
    SITEPROBE record{};
    record.hSocket = (SOCKET)sv[0];
    record.dwMaximum = 0xFFFFFFFF;
    record.dwCurrent = 0xFFFFFFFF;
    IPV6ADDR addr{};
    const BYTE abMac[6] = {0, 1, 2, 3, 4, 5};
    side.finders[nClient].ProbeSite(&addr, abMac, 0, &record);
    CheckText(record.szResult, sizeof(record.szResult));
    close(sv[0]);
    close(sv[1]);
    return 0;
}
