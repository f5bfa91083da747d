// The INET client's answer readers over arbitrary answers, each reached
// through its job's answer handler as a connection reaches it. The first
// byte picks the reader and the answer's form:
//   reader (byte % 8): 0 touch, 1 key exchange, 2 account check, 3 named
//     service, 4 file delete, 5 download, 6 resumable download, 7 upload
//     (the transfers run: their requests are answered in turn);
//   bit 3: the first answer is the family's error answer instead;
//   bit 4: the client asks for protection level 2 (the touch then reads the
//     server's key block).
// The rest are the answer bodies (see fuzzengine::Bodies); for the named
// service the first of them is the answer's option text (the call's route)
// and the others are its fragments in order. A download goes to a file of
// the scratch folder (its resume files are removed before each input); the
// upload sends a small file of it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine_answers.h"
#include "tajobinettouch.h"
#include "tajobkwl.h"

namespace {

struct World {
    fuzzengine::Engine e;
    CTAClient* clients[2];
    std::string download = fuzzscratch::Folder() + "download.bin";
    std::string upload = fuzzscratch::Folder() + "upload.bin";
    World() {
        clients[0] = e.NewClient("CT_INET", fuzzengine::Engine::kInet, 0);
        clients[1] = e.NewClient("CT_INET", fuzzengine::Engine::kInet, 2);
        std::string content;
        for (int i = 0; i < 300; ++i) content += (char)('a' + i % 26);
        if (!fuzzscratch::WriteFile(upload, content.data(), content.size())) abort();
    }
    // A transfer job between the remote file and the local one.
    CTAOriginJob* Transfer(CTAClient* pClient, const char* lpszClass, const std::string& local) {
        CTAOriginJob* pJob = e.NewJob(pClient, lpszClass);
        pJob->ToIJob()->_set("TFSParamRemotePath", "fuzz/remote.bin");
        pJob->ToIJob()->_set("TFSParamLocalPath", local.c_str());
        return pJob;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 70000) return 0;
    static World w;
    const uint8_t bSelect = data[0];
    CTAClient* pClient = w.clients[(bSelect >> 4) & 1];
    std::vector<fuzzengine::Bytes> bodies = fuzzengine::Bodies(data + 1, size - 1, 8);
    CTAOriginJob* pJob = nullptr;
    WORD wFunction = TAINET_FUNC_SERVICE;
    fuzzengine::Engine::AnswerForm form;
    form.bError = (bSelect & 0x08) != 0;
    switch (bSelect % 8) {
        case 0:
            pJob = w.e.NewJob(pClient, "CTAJob_InetTouch");
            wFunction = TAINET_FUNC_TOUCH;
            break;
        case 1:
            pJob = w.e.NewJob(pClient, "CTAJob_InetSSLShake");
            wFunction = TAINET_FUNC_SHAKE;
            break;
        case 2:
            pJob = w.e.NewJob(pClient, "CTAJob_CheckACC");
            break;
        case 3:
            pJob = w.e.NewJob(pClient, "CTAJob_InetKwL");
            pJob->ToIJob()->_set("Name", "fuzz.service");
            form.bFragments = true;
            if (bodies.size() > 1) {
                form.option = bodies.front();
                bodies.erase(bodies.begin());
            }
            break;
        case 4:
            pJob = w.e.NewJob(pClient, "CTAJob_TFSDelete");
            break;
        case 5:
        case 6:
            for (const char* lpszEnd : {"", ".cfg", ".part"})
                unlink((w.download + lpszEnd).c_str());
            pJob = w.Transfer(pClient,
                              bSelect % 8 == 5 ? "CTAJob_TFSDownLoad" : "CTAJob_TFSDownLoadEx",
                              w.download);
            form.bExecute = true;
            form.bFragments = true;
            break;
        default:
            pJob = w.Transfer(pClient, "CTAJob_TFSUpLoadEx", w.upload);
            form.bExecute = true;
            break;
    }
    w.e.Answer(pJob, fuzzengine::Engine::kInet, wFunction, bodies, form);
    w.e.Finish(pJob);
    return 0;
}
