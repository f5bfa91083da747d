// The trading job's dictionary answers over arbitrary bodies: the
// dictionary-info answer (server values, the extension container and the
// configuration, branch name, server data and dictionary items it carries)
// and one piece of the dictionary download. Every length must be checked
// against the body before anything behind it is read, and the dictionaries
// and configuration taken from the items are read by their own readers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "skepjob.h"
#include "tcjob.h"
#include "trading_peer.h"

namespace {

// The answer message as the peer's decoder leaves it: the answer header,
// then the body, in a buffer of exactly that size.
struct Answer {
    std::vector<BYTE> buffer;
    SKEPMSG msg{};
    SKEPTRANSACTION transaction{};
    Answer(const uint8_t* data, size_t size) : buffer(TCPEER_ANSWER_HEADER + size) {
        if (size != 0) memcpy(buffer.data() + TCPEER_ANSWER_HEADER, data, size);
        msg.m_lpBuffer = buffer.data();
        msg.m_cbBufMax = (DWORD)buffer.size();
        msg.m_cbUsed = (DWORD)buffer.size();
        msg.m_bDecoded = 1;
        transaction.m_pAnsMsg = &msg;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    static TradingClientFixture f;
    Answer answer(data, size);
    // The answers are read only when they come on the client's peer. The
    // jobs are of the empty kind, whose failure leaves the peer bound.
    f.client->AttachPeer(f.peer, nullptr);
    f.client->SetState(TcStateConnecting);

    CTcJob* info = new CTcJob(f.client, TCJOB_NOTHING, 0, nullptr, 0, TCCALL_NO_RUN);
    if (info->GetPeer() != f.peer) __builtin_trap();
    info->OnDictInfoAnswer(&answer.transaction);
    info->Release();

    // The first piece announces the dictionary's size, which the reader
    // allocates at once: kept under 64 KiB so that the fuzzer's memory limit
    // is not what it finds.
    Answer download(data, size);
    if (size >= 20) download.buffer[TCPEER_ANSWER_HEADER + 18] = 0;
    if (size >= 20) download.buffer[TCPEER_ANSWER_HEADER + 19] = 0;
    CTcJob* piece = new CTcJob(f.client, TCJOB_NOTHING, 0, nullptr, 0, TCCALL_NO_RUN);
    BOOL repeat = FALSE;
    piece->OnDictAnswer(&download.transaction, &repeat);
    piece->Release();
    return 0;
}
