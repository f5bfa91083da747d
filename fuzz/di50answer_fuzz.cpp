// The 5X client's trading steps over arbitrary answers: each job runs its
// step on the engine's 5X peer (its requests are parked there) and every
// request it sends is answered in turn with the next body, through the
// job's answer path: the engine peer decodes the packet (framed by the
// loopback server's framing, in clear), the job's answer check reads its
// header and the trading reader of the step takes it. The client's trading
// client holds the loopback server's own dictionaries. The first byte
// picks the job (byte & 7): 0 server info, 1 key negotiation (the whole
// 8-byte blocks of its first body are enciphered with the peer's Blowfish
// key first, as the server seals them), 2 log-in (identity check, then the
// dictionary answers), 3 raw call, 4 call of the 28-byte form (3013), 5 call
// of the 27-byte form (4000), 6 and 7 the log-in again; bit 4: the first
// answer is the trading error answer instead. The rest are the answer
// bodies (see fuzzengine::Bodies).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine_answers.h"
#include "loopback/trading.h"
#include "tajobdi50.h"
#include "tcclient.h"
#include "tcregister.h"

namespace {

const char kBlowfishKey[] = "fuzzing the keys";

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
    World() {
        client = static_cast<CTAClient5X*>(e.NewClient("CT_5X", fuzzengine::Engine::k5X, 0));
        CTcClient* pTc = client->GetTcClient();
        if (pTc == nullptr) abort();
        const std::vector<loopback::Bytes> dicts = loopback::BuildTradingDictionaries();
        if (dicts.size() < 3) abort();
        pTc->SetEntryDict(dicts[0].data(), (DWORD)dicts[0].size());
        pTc->SetEntryDict2(dicts[1].data(), (DWORD)dicts[1].size());
        for (BYTE t = 0; t < 3; ++t) pTc->SetDict(t, dicts[t].data(), (DWORD)dicts[t].size());
        e.peers[fuzzengine::Engine::k5X]->SetBlowfishKey(kBlowfishKey);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 70000) return 0;
    static World w;
    const uint8_t bSelect = data[0];
    std::vector<fuzzengine::Bytes> bodies = fuzzengine::Bodies(data + 1, size - 1, 8);
    static const char* const kClasses[] = {"CTAJob_DI50_GetServerInfo", "CTAJob_DI50_PreLogin",
                                           "CTAJob_DI50_Login",         "CTAJob_DI50_RawCall",
                                           "CTAJob_DI50_SimpCall",      "CTAJob_DI50_FuncCall",
                                           "CTAJob_DI50_Login",         "CTAJob_DI50_Login"};
    const int nJob = bSelect & 7;
    fuzzengine::FuzzPeer* pPeer = w.e.peers[fuzzengine::Engine::k5X];
    if (nJob == 1 && bodies.front().size() >= 8)
        pPeer->BlowfishEncrypt(bodies.front().data(), (DWORD)(bodies.front().size() & ~7u));
    // Every step checks that the trading client is connecting.
    w.client->GetTcClient()->SetState(TcStateConnecting);
    zav::roved::IJob* pIJob = w.e.engine->CreateJob(w.client, kClasses[nJob], 0, 0, 0, nullptr);
    if (pIJob == nullptr) abort();
    CTAJob_DI50* pJob = dynamic_cast<CTAJob_DI50*>(CTAJob::FromIJob(pIJob));
    if (pJob == nullptr) abort();
    if (nJob == 3) pIJob->_set("FuncID", 1u);
    if (nJob == 4 || nJob == 5) pIJob->_set("FuncID", 100u);
    pPeer->Park();
    pJob->OnJobEvent(0, TAJOB_EVENT_EXECUTE);
    for (size_t i = 0; i < bodies.size() && pJob->GetCompletionCount() == 0; ++i) {
        LPSKEPTRANSACTION t = pPeer->TakeParked(pJob);
        if (t == nullptr) break;
        const WORD wAnswer = (i == 0 && (bSelect & 0x10)) ? 4200 : t->m_wFunction;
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
    return 0;
}
