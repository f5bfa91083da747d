// The RPC client's answer readers over arbitrary answers, each reached
// through its job as a connection reaches it: the touch and session-key
// answers (the client's address as the server sees it), the login answer,
// the invoke answer (its option text is the call's route) and the pushes,
// whose user actions find the virtual user of the transaction id the body
// begins with (ids 1 to 1024 are mapped to a user here). The first byte picks:
//   reader ((byte & 7) % 5): 0 touch, 1 session key, 2 login, 3 invoke,
//     4 push;
//   bit 3: the first answer is the family's error answer instead;
//   pushes: command 200 + (byte >> 4) % 3 (route, roam, chain).
// The rest are the answer bodies (see fuzzengine::Bodies); for the invoke
// the first of them is the option text when there are more.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine_answers.h"
#include "tajobinvokerpc.h"
#include "tajobrpc.h"
#include "tarpcuser.h"

namespace {

struct World {
    fuzzengine::Engine e;
    CTAClient* client;
    World() {
        client = e.NewClient("CT_RPC", fuzzengine::Engine::kInet, 0);
        CTARpcUsers* pUsers = e.engine->GetRpcUsers();
        CTARpcUserInfo* pUser = pUsers->CreateRpcUser(
            "fuzz", "dev", "build", "10.0.0.1", "10.0.0.2", "00-11-22-33-44-55", 10, "1.0", 1, 1);
        if (pUser == nullptr) abort();
        for (DWORD id = 1; id <= 1024; ++id) pUsers->NewTransID(nullptr, id, pUser->m_dwVUserID);
        pUser->DelRef("fuzz");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 70000) return 0;
    static World w;
    const uint8_t bSelect = data[0];
    std::vector<fuzzengine::Bytes> bodies = fuzzengine::Bodies(data + 1, size - 1, 8);
    const int nReader = (bSelect & 7) % 5;
    if (nReader == 4) {
        w.e.Push(fuzzengine::Engine::kInet, (WORD)(200 + (bSelect >> 4) % 3), 2, bodies.front());
        return 0;
    }
    static const char* const kClasses[] = {"CTAJob_RPCTouch", "CTAJob_RPCSessionKey",
                                           "CTAJob_RPCLogin", "CTAJob_RPCInvoke"};
    static const WORD kFunctions[] = {TARPC_FUNC_TOUCH, TARPC_FUNC_SESSIONKEY, TARPC_FUNC_LOGIN,
                                      TARPC_FUNC_INVOKE};
    CTAOriginJob* pJob = w.e.NewJob(w.client, kClasses[nReader]);
    fuzzengine::Engine::AnswerForm form;
    form.bError = (bSelect & 0x08) != 0;
    if (nReader == 3) {
        pJob->ToIJob()->_set("InvokeName", "fuzz.call");
        if (bodies.size() > 1) {
            form.option = bodies.front();
            bodies.erase(bodies.begin());
        }
    }
    w.e.Answer(pJob, fuzzengine::Engine::kInet, kFunctions[nReader], bodies, form);
    w.e.Finish(pJob);
    return 0;
}
