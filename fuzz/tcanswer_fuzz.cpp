// The trading client's answer readers over arbitrary answers, each reached
// as the trading job reaches it: the packet (framed by the loopback
// server's framing, in clear) goes into a request of the client's trading
// peer, the job's answer check decodes it and the step's reader takes it.
// The client holds the loopback server's own dictionaries of function types
// 0 to 2, set again before an input when one was replaced. The first byte picks:
//   reader (byte & 7): 0 key negotiation (the body's whole 8-byte blocks
//     are enciphered with the peer's Blowfish key first, as the server
//     seals them), 1 identity check (then its results are unpacked),
//     2 session info, 3 account lists (bit 3: banks instead of
//     shareholders), 4 raw call, 5 call of the 28-byte form (3013), 6 call
//     of the 27-byte form (4000), 7 heartbeat;
//   bit 4: the trading function's error answer instead;
//   bits 5-7: the function the calls are made for (kCalls).
// The rest is the answer body.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "loopback/framing.h"
#include "loopback/trading.h"
#include "skepjob.h"
#include "tafamily.h"
#include "tcjob.h"
#include "trading_dictionaries.h"
#include "trading_peer.h"

namespace {

const char kBlowfishKey[] = "fuzzing the keys";

// Functions of the loopback server's dictionaries: type and number.
const struct {
    BYTE bType;
    WORD wFunction;
} kCalls[8] = {{0, 1502}, {0, 1500}, {0, 1504}, {1, 600}, {2, 700}, {0, 100}, {0, 112}, {0, 1122}};

// A job whose call is set as its request step would have set it.
class FuzzJob : public CTcJob {
public:
    FuzzJob(CTcClient* pClient) : CTcJob(pClient, TCJOB_NOTHING, 0, nullptr, 0, TCCALL_NO_RUN) {}
    void SetCall(CTcDict* pDict, BYTE bFuncType, WORD wFuncID) {
        if (m_pDictRef != nullptr) m_pDictRef->Release();
        m_pDictRef = pDict;
        m_bFuncType = bFuncType;
        m_wFuncID = wFuncID;
        m_bCallFuncType = bFuncType;
        m_wCallFuncID = wFuncID;
        m_Result.Init(TCSTEP_CALL_4000, bFuncType, wFuncID, nullptr);
    }
};

// The fixture's client with the loopback server's dictionaries, and the
// peer's Blowfish key.
struct Fixture : TradingClientFixture {
    fuzztrading::Dictionaries dictionaries;
    Fixture() { peer->SetBlowfishKey(kBlowfishKey); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 70000) return 0;
    static Fixture f;
    const uint8_t bSelect = data[0];
    const int nReader = bSelect & 7;
    const BYTE bFuncType = kCalls[bSelect >> 5].bType;
    const WORD wCall = kCalls[bSelect >> 5].wFunction;
    loopback::Bytes body(data + 1, data + size);
    // The answers are read only when they come on the client's peer.
    f.client->AttachPeer(f.peer, nullptr);
    f.client->SetState(TcStateConnecting);
    f.dictionaries.Keep(f.client);

    DWORD dwStep = TCSTEP_CALL_4000;
    WORD wFunction = TCFUNC_CALL_4000;
    FuzzJob* job = new FuzzJob(f.client);
    switch (nReader) {
        case 0:
            dwStep = TCSTEP_KEY;
            wFunction = TCFUNC_KEY;
            if (body.size() >= 8) f.peer->BlowfishEncrypt(body.data(), (DWORD)(body.size() & ~7u));
            break;
        case 1:
            dwStep = TCSTEP_IDENTITY;
            wFunction = TCFUNC_IDENTITY;
            job->SetCall(f.client->GetEntryDict(0), 0, 100);
            break;
        case 2:
            dwStep = TCSTEP_SESSION_INFO;
            job->SetCall(f.client->GetDict(0), 0, 112);
            break;
        case 3:
            dwStep = (bSelect & 8) ? TCSTEP_BANKS : TCSTEP_SHAREHOLDERS;
            job->SetCall(f.client->GetDict(0), 0, (bSelect & 8) ? 908 : 1122);
            break;
        case 4:
            dwStep = TCSTEP_RAW_CALL;
            wFunction = 1;
            job->SetFunction(255, wFunction);
            break;
        case 5:
            dwStep = TCSTEP_CALL_3013;
            wFunction = TCFUNC_CALL_3013;
            job->SetCall(
                bFuncType <= 1 ? f.client->GetEntryDict(bFuncType) : f.client->GetDict(bFuncType),
                bFuncType, 100);
            break;
        case 6:
            job->SetCall(f.client->GetDict(bFuncType), bFuncType, wCall);
            break;
        default:
            dwStep = TCSTEP_HEARTBEAT;
            wFunction = TCFUNC_HEARTBEAT;
            break;
    }
    LPSKEPTRANSACTION t =
        f.peer->NewRequest(dwStep, wFunction, TCPEER_HEAP_IX, 0, 0, __FILE__, __LINE__);
    if (t == nullptr) __builtin_trap();
    loopback::Answer a;
    a.request = t->m_dwRequest;
    a.function = (bSelect & 0x10) ? 4200 : wFunction;
    a.flags = 14;
    a.body = body;
    const loopback::Bytes packet = loopback::EncodeAnswer(loopback::Family::k14, a);
    if (t->m_pAnsMsg != nullptr) {
        f.model->FreeMessageChain(t->m_pAnsMsg);
        t->m_pAnsMsg = nullptr;
    }
    LPSKEPMSG msg = f.model->NewMessage(SKEP_NO_SIZECLASS);
    if (msg == nullptr || !f.model->ReserveMessageBuffer(msg, (DWORD)packet.size(), 0))
        __builtin_trap();
    memcpy(msg->m_lpBuffer, packet.data(), packet.size());
    msg->m_cbUsed = (DWORD)packet.size();
    DWORD dwRequest = 0, dwType = 0, dwCompletion = 0;
    WORD wAnswer = 0;
    CTAFamily::GetAnswerIds(TAFAMILY_5X, msg, &dwRequest, &wAnswer, &dwType, &dwCompletion);
    msg->m_wFunction = wAnswer;
    msg->m_dwCompletion = 100;
    msg->m_bDone = 1;
    t->m_pAnsMsg = msg;

    switch (nReader) {
        case 4:
            job->OnRawAnswer(f.peer, t);
            break;
        case 5:
            job->OnIX3013Answer(f.peer, t);
            break;
        case 6:
            job->OnIXAnswer(f.peer, t);
            break;
        case 7:
            job->OnHeartbeatAnswer(f.peer, t);
            break;
        default:
            // The connect steps: the answer check, then the step's reader.
            if (!job->CheckAnswer(f.peer, t)) break;
            if (nReader == 0) {
                job->OnKeyAnswer(TRUE, t);
            } else if (nReader == 1) {
                if (job->OnIdentityAnswer(t) == 2) job->UnpackIdentityResults(f.client);
            } else if (nReader == 2) {
                job->OnSessionInfoAnswer(t);
            } else {
                job->OnAccountListAnswer(t);
            }
            break;
    }
    f.peer->ReleaseRequest(t);
    job->Release();
    return 0;
}
