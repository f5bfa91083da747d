// A started engine with every family's clients and jobs registered, for fuzz
// targets that hand answers to the client's jobs the way a connection does:
// the answer packet is written by the loopback server's own framing from the
// body the fuzzer gives (in clear, not compressed), put into a request of the
// client's engine peer as the receive path leaves it, and the job's answer
// handler runs on it. A job that completes is taken back from the engine's
// queue before the next input, so no job outlives its input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "loopback/framing.h"
#include "roved.h"
#include "rovedcore.h"
#include "scratch_folder.h"
#include "taclient.h"
#include "taclient5x.h"
#include "taclient5xh.h"
#include "taclientmc.h"
#include "taclientrpc.h"
#include "taidentity.h"
#include "tajob.h"
#include "tajobtime.h"
#include "tapeer.h"

namespace fuzzengine {

using Bytes = std::vector<uint8_t>;

// The input cut into answer bodies: a byte n (taken modulo nMax), then n
// bodies each a 16-bit little-endian length and that many bytes, then the
// last body, which is the rest of the input. A length that runs past the
// end makes the rest the last body.
inline std::vector<Bytes> Bodies(const uint8_t* data, size_t size, size_t nMax) {
    std::vector<Bytes> out;
    if (size == 0) return {Bytes()};
    size_t nLead = data[0] % nMax;
    ++data;
    --size;
    while (nLead-- > 0 && size >= 2) {
        const size_t n = data[0] | (size_t)data[1] << 8;
        if (n > size - 2) break;
        out.emplace_back(data + 2, data + 2 + n);
        data += 2 + n;
        size -= 2 + n;
    }
    out.emplace_back(data, data + size);
    return out;
}

class FuzzPeer : public CTAPeer {
public:
    void Park() {
        CAutoLock lock(&m_lock);
        SetState(SKEP_PEER_CONNECTED);
        m_pSending = &m_busy;
    }
    // The oldest request the caller sent, NULL when none waits.
    LPSKEPTRANSACTION TakeParked(CSkepCaller* pCaller) {
        CAutoLock lock(&m_lock);
        for (CClibPtrList::CNode* p = m_SendQueue.GetHeadPosition(); p != NULL; p = p->pNext) {
            LPSKEPTRANSACTION t = static_cast<LPSKEPTRANSACTION>(p->data);
            if (t->m_pCaller != pCaller) continue;
            m_SendQueue.RemoveAt(p);
            return t;
        }
        return nullptr;
    }
    // Every request still waiting goes back to the model; the peer is new
    // again.
    void Unpark() {
        CAutoLock lock(&m_lock);
        while (!m_SendQueue.IsEmpty())
            m_pModel->DetachTransaction(static_cast<LPSKEPTRANSACTION>(m_SendQueue.RemoveHead()));
        m_pSending = nullptr;
        SetState(SKEP_PEER_NEW);
    }

private:
    SKEPTRANSACTION m_busy{};
};

class Engine {
public:
    // Peers of the families: INET (11, which the RPC client speaks as well),
    // 5X (14) and 5X over HTTP (14000).
    enum PeerKind { kInet, k5X, k5XH, kPeerKinds };

    // extra: further elements of the engine's configuration document.
    explicit Engine(const std::string& extra = "") {
        TARegisterPeerClass(RTCLASS(CTAPeer));
        TARegisterAppLayerJobs();
        TARegisterInetClasses();
        TARegisterRpcClasses();
        TARegister5xhClasses();
        TARegister5xClasses();
        const std::string config =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
            // No heartbeat on a peer that is parked for a long while.
            "<HeartBeat TimeSpan=\"1000000\"/>" +
            extra +
            "<ClusterGroup><Cluster ID=\"7\" Name=\"fuzz\" DefHost=\"1\">"
            "<Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"9\"/>"
            "</Cluster></ClusterGroup></TAEngine>\n";
        const std::string& folder = fuzzscratch::Folder();
        handle =
            CTAEngine::CreateInstance(config.c_str(), (DWORD)config.size(), folder.c_str(), "");
        if (handle == nullptr) abort();
        engine = handle->GetEngine();
        char szError[256] = {0};
        if (!engine->StartupEx(szError, sizeof(szError))) abort();
        queue = engine->QueryJobQueue(nullptr);
        static const DWORD kFamilies[kPeerKinds] = {TAFAMILY_INET, TAFAMILY_5X, TAFAMILY_5XH};
        for (int i = 0; i < kPeerKinds; ++i) {
            peers[i] = new FuzzPeer();
            peers[i]->SetModel(engine);
            peers[i]->SetFamilyInfo(kFamilies[i], 0,
                                    (BYTE)(kFamilies[i] == TAFAMILY_5XH ? 14 : kFamilies[i]));
        }
    }

    // The engine's threads stop before the process ends: the leak check at
    // exit stops every thread of the process, and one of the engine's caught
    // inside the symbolizer would hold it forever. The engine, its clients
    // and peers are not freed (the program is ending).
    ~Engine() { engine->ShutdownEx(5); }

    // A client of the type bound to the family's peer, its identity asking
    // for the protection level; the client stays for the whole run.
    CTAClient* NewClient(const char* lpszType, PeerKind kind, unsigned level) {
        zav::roved::IClient* p = engine->CreateClient(lpszType, 7);
        if (p == nullptr) abort();
        p->_set("IdentityInfo", "fuzz", "fuzz", 10u, "1.0", 1u, 0u, level, 0, 0u, "loopback", "",
                "");
        CTAClient* pClient = CTAClient::FromIClient(p);
        pClient->CSkepClient::AttachPeer(peers[kind], nullptr);
        return pClient;
    }

    // A job of the class on the client, bound to the client's peer.
    CTAOriginJob* NewJob(CTAClient* pClient, const char* lpszClass) {
        zav::roved::IJob* p = engine->CreateJob(pClient, lpszClass, 0, 0, 0, nullptr);
        if (p == nullptr) abort();
        return CTAJob::FromIJob(p)->ToOriginJob();
    }

    // The answer packet of the body as the peer's family frames it.
    static Bytes Packet(DWORD dwFamily, DWORD dwRequest, WORD wFunction, BYTE bCompletion,
                        const Bytes& body, const Bytes& option = {}, BYTE bMsgType = 0) {
        if (dwFamily == TAFAMILY_5XH) {
            const std::string text = loopback::HttpAnswer(body, false);
            return Bytes(text.begin(), text.end());
        }
        loopback::Answer a;
        a.request = dwRequest;
        a.function = wFunction;
        a.completion = bCompletion;
        a.msg_type = bMsgType;
        a.option = option;
        a.body = body;
        return loopback::EncodeAnswer(
            dwFamily == TAFAMILY_INET ? loopback::Family::k11 : loopback::Family::k14, a);
    }

    // A message holding the packet as the receive path hands it on: a buffer
    // of exactly its size (a read past it is caught), its ids read from the
    // header by the family.
    LPSKEPMSG Arrived(DWORD dwFamily, const Bytes& packet) {
        LPSKEPMSG pMsg = engine->NewMessage(SKEP_NO_SIZECLASS);
        if (pMsg == nullptr) abort();
        if (!engine->ReserveMessageBuffer(pMsg, (DWORD)(packet.empty() ? 1 : packet.size()), 0))
            abort();
        if (!packet.empty()) memcpy(pMsg->m_lpBuffer, packet.data(), packet.size());
        pMsg->m_cbUsed = (DWORD)packet.size();
        DWORD dwRequest = 0, dwType = 0, dwCompletion = 100;
        WORD wFunction = 0;
        if (CTAFamily::GetAnswerIds(dwFamily, pMsg, &dwRequest, &wFunction, &dwType,
                                    &dwCompletion)) {
            pMsg->m_wFunction = wFunction;
            pMsg->m_dwFragment = dwType;
            pMsg->m_dwCompletion = dwCompletion;
        } else {
            pMsg->m_dwCompletion = 100;
        }
        pMsg->m_bDone = 1;
        return pMsg;
    }

    // How a job's requests are answered.
    struct AnswerForm {
        // The first answer is the family's error answer instead.
        bool bError = false;
        // The option of the first answer.
        Bytes option;
        // The job runs first and its own requests are answered in the order
        // it sent them; otherwise a request of the function stands for the
        // one it would have sent.
        bool bExecute = false;
        // Every body answers the first request, the last one completing it
        // (completion 100, the others its fragments 1, 2, ...); otherwise
        // each body completes one request.
        bool bFragments = false;
    };

    // Answers the job's requests with the bodies, one arrival each, for as
    // long as the job has not completed.
    void Answer(CTAOriginJob* pJob, PeerKind kind, WORD wFunction, const std::vector<Bytes>& bodies,
                const AnswerForm& form) {
        FuzzPeer* pPeer = peers[kind];
        const DWORD dwFamily = pPeer->GetFamily();
        LPSKEPTRANSACTION t = nullptr;
        if (form.bExecute) {
            pPeer->Park();
            pJob->OnExecute();
        }
        for (size_t i = 0; i < bodies.size() && pJob->GetCompletionCount() == 0; ++i) {
            if (t == nullptr) {
                if (form.bExecute) {
                    t = pPeer->TakeParked(pJob);
                } else if ((t = pPeer->NewRequestTransaction(0, wFunction, 3, 0, 0)) != nullptr) {
                    t->m_wFlags |= (WORD)pJob->GetTransactionFlags();
                }
                if (t == nullptr) break;
            }
            const bool bLast = !form.bFragments || i + 1 == bodies.size();
            const BYTE bCompletion = bLast ? 100 : (BYTE)(i + 1);
            WORD wAnswer = t->m_wFunction != 0 ? t->m_wFunction : wFunction;
            if (form.bError && i == 0) wAnswer = dwFamily == TAFAMILY_INET ? 100 : 4200;
            LPSKEPMSG pMsg =
                Arrived(dwFamily, Packet(dwFamily, t->m_dwRequest, wAnswer, bCompletion, bodies[i],
                                         i == 0 ? form.option : Bytes()));
            // In place of the empty message a request waits with, behind
            // what the job has not taken yet (the receive path fills that
            // message; here it is replaced by one of the packet's own size).
            if (t->m_pAnsMsg != nullptr && !t->m_pAnsMsg->m_bDone) {
                LPSKEPMSG pEmpty = t->m_pAnsMsg;
                t->m_pAnsMsg = pEmpty->m_pNext;
                pEmpty->m_pNext = nullptr;
                engine->FreeMessageChain(pEmpty);
            }
            LPSKEPMSG* ppTail = &t->m_pAnsMsg;
            while (*ppTail != nullptr) ppTail = &(*ppTail)->m_pNext;
            *ppTail = pMsg;
            pJob->OnAnswer(pPeer, t);
            if (bLast) {
                Release(t);
                t = nullptr;
            }
        }
        if (t != nullptr) Release(t);
        if (form.bExecute) pPeer->Unpark();
    }

    // A request the target is done with goes back to the model (an attached
    // one gives its caller and peer back too).
    void Release(LPSKEPTRANSACTION t) {
        if (t->m_nInqueueRef > 0)
            engine->DetachTransaction(t);
        else
            engine->ReleaseTransaction(t);
    }

    // A packet no request waits for (a server push: request number 0) on
    // the client's peer: the peer makes the job its command names, which
    // reads it and completes; that job is taken back from the queue.
    void Push(PeerKind kind, WORD wCommand, BYTE bMsgType, const Bytes& body) {
        CTAPeer* pPeer = peers[kind];
        LPSKEPTRANSACTION t = engine->NewTransaction(0, SKEP_TRANSACTION_ANSWER, 0);
        if (t == nullptr) abort();
        engine->FreeMessageChain(t->m_pAnsMsg);
        t->m_pAnsMsg = Arrived(pPeer->GetFamily(),
                               Packet(pPeer->GetFamily(), 0, wCommand, 100, body, {}, bMsgType));
        pPeer->OnTransaction(pPeer, t);
        DWORD dwError = 0;
        zav::roved::IJob* p = queue->GetCompletedJob(10000, &dwError);
        if (p == nullptr) abort();
        p->Release();
        engine->ReleaseTransaction(t);
    }

    // Takes a completed job back from the engine's queue and lets it go; a
    // job that has not completed is let go at once.
    void Finish(CTAOriginJob* pJob) {
        if (pJob->GetCompletionCount() != 0) {
            DWORD dwError = 0;
            zav::roved::IJob* p = queue->GetCompletedJob(10000, &dwError);
            // A completion that never reaches the queue is lost.
            if (p == nullptr) abort();
            p->Release();
        }
        pJob->Release();
    }

    zav::roved::Engine* handle = nullptr;
    CTAEngine* engine = nullptr;
    zav::roved::IJobQueue* queue = nullptr;
    FuzzPeer* peers[kPeerKinds] = {};
};

}  // namespace fuzzengine
