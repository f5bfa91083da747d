// The 5X-over-HTTP client's answer readers over arbitrary answer contents
// (the block header and the answer text), each reached as a connection
// reaches it: the touch (the server's public key), the shake (the session
// key), the trade call's answer and the heartbeat through their jobs, the
// load answer (with the engine's "SSLBalance" setting on) through the
// client's reader after the peer decoded it, as the connect job does. The
// content travels in an HTTP answer framed by the loopback server. The
// first byte picks the reader (byte % 5): 0 touch, 1 shake, 2 trade call,
// 3 load, 4 heartbeat; the rest is the content.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine_answers.h"
#include "tajob5xh.h"
#include "tajobopen.h"

namespace {

struct World {
    fuzzengine::Engine e{"<Balance SSLBalance=\"YES\"/>"};
    CTAClient* client = e.NewClient("CT_5XH", fuzzengine::Engine::k5XH, 0);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 70000) return 0;
    static World w;
    const fuzzengine::Bytes content(data + 1, data + size);
    const int nReader = data[0] % 5;
    if (nReader == 3) {
        fuzzengine::FuzzPeer* pPeer = w.e.peers[fuzzengine::Engine::k5XH];
        LPSKEPMSG pMsg =
            w.e.Arrived(TAFAMILY_5XH, fuzzengine::Engine::Packet(TAFAMILY_5XH, 0, 0, 100, content));
        TACONNECTENTRY entry;
        if (pPeer->DecodeAnswer(nullptr, pMsg)) w.client->OnLoaderAnswer(pPeer, pMsg, &entry);
        if (strnlen(entry.szResult, sizeof(entry.szResult)) == sizeof(entry.szResult)) abort();
        w.e.engine->FreeMessageChain(pMsg);
        return 0;
    }
    static const char* const kClasses[] = {"CTAJob_5xhSSLTouch", "CTAJob_5xhSSLShake",
                                           "CTAJob_5xHttp", nullptr, "CTAJob_HeartBeat"};
    CTAOriginJob* pJob = w.e.NewJob(w.client, kClasses[nReader]);
    w.e.Answer(pJob, fuzzengine::Engine::k5XH, TA5XH_FUNCTION_JOB, {content}, {});
    w.e.Finish(pJob);
    // A heartbeat answer that is not "alive" posts a keep-alive notice.
    DWORD dwError = 0;
    while (zav::roved::IJob* p = w.e.queue->GetCompletedJob(0, &dwError)) p->Release();
    return 0;
}
