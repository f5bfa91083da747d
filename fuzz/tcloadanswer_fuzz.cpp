// The trading host finder's receive of a load answer over arbitrary bytes:
// the lengths of the header must be checked against the buffer before
// anything behind them is read or uncompressed.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tcloadprobe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 70000) return 0;
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return 0;
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = write(sv[1], data + sent, size - sent);
        if (n <= 0) break;
        sent += (size_t)n;
    }
    shutdown(sv[1], SHUT_WR);
    static CTcSiteFinder* finder = new CTcSiteFinder();
    SITEPROBE record{};
    // A small buffer makes the length checks matter.
    std::vector<BYTE> buffer(size % 2 != 0 ? 64 : TCLOAD_BUFFER);
    const int n = finder->RecvPacket((SOCKET)sv[0], buffer.data(), (DWORD)buffer.size(), &record);
    if (n > (int)buffer.size()) __builtin_trap();
    if (n >= 16) {
        DWORD c = 0, m = 0, w = 0;
        TcParseLoadAnswer(buffer.data() + 16, (DWORD)n - 16, &c, &m, &w);
    }
    close(sv[0]);
    close(sv[1]);
    return 0;
}
