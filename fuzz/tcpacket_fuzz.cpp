// The trading packet decoder over arbitrary answers: the input is an answer
// packet as it arrived (header and body; the cipher and compression bits as
// given). A decoded body is read by the push readers, which must stay
// inside it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "skepclimodel.h"
#include "trading_peer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TradingPeerFixture f;
    LPSKEPMSG msg = f.model->NewMessage(0);
    if (msg == nullptr) return 0;
    if (f.model->ReserveMessageBuffer(msg, (DWORD)size + 1, 0)) {
        memcpy(msg->m_lpBuffer, data, size);
        msg->m_cbUsed = (DWORD)size;
        if (size >= 12) msg->m_wFunction = (WORD)(data[10] | (data[11] << 8));
        if (f.peer->DecodeAnswer(nullptr, msg)) {
            const BYTE* body = nullptr;
            DWORD cb = 0;
            if (!CTcPeer::GetAnswerBody(msg, &body, &cb)) __builtin_trap();
            TCPUSHRECORD record;
            CTcPeer::ParsePushRecord(body, cb, &record);
            TCPUSHEDANSWER answer;
            if (CTcPeer::ParsePushedAnswer(body, cb, &answer) &&
                answer.lpDataset + answer.cbDataset > body + cb)
                __builtin_trap();
            char text[256];
            CTcPeer::ParseServerMessage(body, cb, text, sizeof(text));
        }
    }
    f.model->FreeMessageChain(msg);
    return 0;
}
