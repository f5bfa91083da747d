// The 5X client's trading steps over arbitrary answers: each job runs its
// step on the engine's 5X peer (its requests are parked there) and every
// request it sends is answered in turn with the next body, through the
// job's answer path: the engine peer decodes the packet (framed by the
// loopback server's framing, in clear), the job's answer check reads its
// header and the trading reader of the step takes it. The client's trading
// client holds the loopback server's own dictionaries, set again before an
// input when one was replaced. The first byte picks:
//   job (byte & 7): 0 server info, 1 key negotiation, 2 log-in (identity check, then the
//     dictionary answers), 3 raw call, 4 call of the 28-byte form (3013),
//     5 call of the 27-byte form (4000), 6 and 7 the log-in again; the key
//     negotiation and the log-in come after a server info, as in the
//     connect sequence (it sets the server's profile and protection): the
//     first body answers it; the server info and the key answer have their
//     whole 8-byte blocks enciphered with the peer's Blowfish key first, as
//     the server seals them;
//   bit 4: the first answer is the trading error answer instead;
//   bits 5-7: the function the calls are made for (kCalls).
// The rest are the answer bodies (see fuzzengine::Bodies).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine_answers.h"
#include "tajobdi50.h"
#include "tcclient.h"
#include "tcregister.h"
#include "trading_dictionaries.h"

namespace {

const char kBlowfishKey[] = "fuzzing the keys";

// Functions of the loopback server's dictionaries: type and number.
const struct {
    DWORD dwType, dwFunction;
} kCalls[8] = {{0, 1502}, {0, 1500}, {0, 1504}, {1, 600}, {2, 700}, {0, 100}, {0, 112}, {0, 1122}};

// The trading client model is made by the engine when its factory is
// registered first.
struct TradingModel {
    TradingModel() { TcRegisterTradingModel(); }
};

struct World {
    TradingModel registration;
    fuzzengine::Engine e{"<DAVAV Enable=\"1\" HomePath=\"" + fuzzscratch::Folder() +
                         "\" WorkPath=\"" + fuzzscratch::Folder() + "\"/>"};
    CTAClient5X* client;
    fuzztrading::Dictionaries dictionaries;
    World() {
        client = static_cast<CTAClient5X*>(e.NewClient("CT_5X", fuzzengine::Engine::k5X, 0));
        if (client->GetTcClient() == nullptr) abort();
        e.peers[fuzzengine::Engine::k5X]->SetBlowfishKey(kBlowfishKey);
    }
};

// Runs a job of the class and answers the requests it sends with the
// bodies from the first on, one each; the number of bodies it took.
size_t RunJob(World& w, const char* lpszClass, DWORD dwCall, bool bError,
              std::vector<fuzzengine::Bytes>& bodies, size_t nFirst) {
    zav::roved::IJob* pIJob = w.e.engine->CreateJob(w.client, lpszClass, 0, 0, 0, nullptr);
    if (pIJob == nullptr) abort();
    CTAJob_DI50* pJob = dynamic_cast<CTAJob_DI50*>(CTAJob::FromIJob(pIJob));
    if (pJob == nullptr) abort();
    pIJob->_set("FuncType", kCalls[dwCall].dwType);
    pIJob->_set("FuncID", kCalls[dwCall].dwFunction);
    fuzzengine::FuzzPeer* pPeer = w.e.peers[fuzzengine::Engine::k5X];
    pPeer->Park();
    pJob->OnJobEvent(0, TAJOB_EVENT_EXECUTE);
    size_t i = nFirst;
    for (; i < bodies.size() && pJob->GetCompletionCount() == 0; ++i) {
        LPSKEPTRANSACTION t = pPeer->TakeParked(pJob);
        if (t == nullptr) break;
        const WORD wAnswer = (i == nFirst && bError) ? 4200 : t->m_wFunction;
        if (t->m_pAnsMsg != nullptr) {
            w.e.engine->FreeMessageChain(t->m_pAnsMsg);
            t->m_pAnsMsg = nullptr;
        }
        t->m_pAnsMsg = w.e.Arrived(
            TAFAMILY_5X,
            fuzzengine::Engine::Packet(TAFAMILY_5X, t->m_dwRequest, wAnswer, 100, bodies[i]));
        pJob->OnTransaction(pPeer, t);
        w.e.Release(t);
    }
    pPeer->Unpark();
    if (pJob->GetCompletionCount() != 0) {
        DWORD dwError = 0;
        zav::roved::IJob* p = w.e.queue->GetCompletedJob(10000, &dwError);
        if (p == nullptr) abort();
        p->Release();
    }
    pIJob->Release();
    return i - nFirst;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 70000) return 0;
    static World w;
    const uint8_t bSelect = data[0];
    const bool bError = (bSelect & 0x10) != 0;
    const DWORD dwCall = bSelect >> 5;
    std::vector<fuzzengine::Bytes> bodies = fuzzengine::Bodies(data + 1, size - 1, 8);
    static const char* const kClasses[] = {"CTAJob_DI50_GetServerInfo", "CTAJob_DI50_PreLogin",
                                           "CTAJob_DI50_Login",         "CTAJob_DI50_RawCall",
                                           "CTAJob_DI50_SimpCall",      "CTAJob_DI50_FuncCall",
                                           "CTAJob_DI50_Login",         "CTAJob_DI50_Login"};
    const int nJob = bSelect & 7;
    // The calls of the 27-byte form are made on line, everything else while
    // the trading client connects.
    w.client->GetTcClient()->SetState(nJob == 5 ? TcStateOnline : TcStateConnecting);
    w.dictionaries.Keep(w.client->GetTcClient());
    // A server info that asks for the public-address query would send it
    // out of the process: its address mode is kept away from 2.
    const bool bAfterInfo = nJob == 1 || nJob == 2 || nJob >= 6;
    fuzzengine::FuzzPeer* pPeer = w.e.peers[fuzzengine::Engine::k5X];
    // The server info and the key answer are sealed by the server: the whole
    // 8-byte blocks enciphered with the peer's Blowfish key.
    auto Seal = [pPeer](fuzzengine::Bytes& body) {
        if (body.size() >= 8) pPeer->BlowfishEncrypt(body.data(), (DWORD)(body.size() & ~7u));
    };
    if (nJob == 0 || bAfterInfo) {
        // A server info that asks for the public-address query would send
        // it out of the process: its address mode is kept away from 2.
        if (bodies.front().size() > 17 && bodies.front()[17] == 2) bodies.front()[17] = 1;
        Seal(bodies.front());
    }
    size_t nFirst = 0;
    if (bAfterInfo) nFirst = RunJob(w, "CTAJob_DI50_GetServerInfo", dwCall, false, bodies, 0);
    if (nJob == 1 && nFirst < bodies.size()) Seal(bodies[nFirst]);
    RunJob(w, kClasses[nJob], dwCall, bError, bodies, nFirst);
    return 0;
}
