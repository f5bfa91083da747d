// The bridge over fake sessions for the logins it drives itself: connection
// events and login answers given by the test, the requests sent read back
// with the loopback server's own IX reader (not the client's codec).
#pragma once

#include <string>
#include <vector>

#include "bridge_rig.h"
#include "ix_common.h"
#include "loopback/ix_text_codec.h"

namespace bridgetest {

class LoginRig : public BridgeRig {
public:
    Session* Named(const std::string& name) { return core.SessionNamed(name); }
    // Connection events: 18 connected, 19 connected again, 20 lost.
    void Connect(Session* p, DWORD dwEvent = SE_CONNECTED) {
        p->Queue(dwEvent, "CTAJob_OpenEx", 0, 2);
        Deliver();
    }
    void Lose(Session* p, const std::string& text) {
        Job* pJob = p->Queue(SE_CLOSED, "CTAJob_OpenEx", 0, 2);
        pJob->m_errInfo = text;
        Deliver();
    }
    // Answers the session's last sent request.
    void AnswerLast(Session* p, const std::string& keyData, DWORD dwErrCode = 0) {
        Job* pSent = p->LastSent();
        ASSERT_NE(nullptr, pSent);
        Job* pAnswer = p->Queue(SE_JOBDONE, "CTAJob_InetKwL", pSent->m_u64Data, 2);
        pAnswer->m_dwErrCode = dwErrCode;
        pAnswer->SetItem("Body", keyData);
        Deliver();
    }
    size_t Sent(Session* p) {
        std::lock_guard<std::mutex> lock(p->m_lock);
        return p->m_sent.size();
    }
    // The last request the session sent, read as IX.
    loopback::ixtext::Request LastRequest(Session* p) {
        Job* pSent = p->LastSent();
        EXPECT_NE(nullptr, pSent);
        if (pSent == nullptr) return {};
        auto req = loopback::ixtext::ParseRequest(pSent->Item("Body"));
        EXPECT_TRUE(req) << pSent->Item("Body");
        return req ? *req : loopback::ixtext::Request();
    }
    static std::vector<std::string> Keys(const loopback::ixtext::Request& req) {
        std::vector<std::string> out;
        for (const auto& c : req.columns) out.push_back(c.key);
        return out;
    }
    // A caller's request of one row written with the client's wrapper.
    struct Field {
        std::string key;  // empty: by id
        uint64_t id;
        std::string value;
        bool secure;
    };
    static std::string Request(const std::string& structName, const std::vector<Field>& fields) {
        IXCommon ix;
        EXPECT_TRUE(ix.WriteInit(structName, 2048));
        for (const Field& f : fields) {
            if (f.key.empty())
                EXPECT_TRUE(ix.SetItemValue2(f.id, f.value, f.secure));
            else
                EXPECT_TRUE(ix.SetItemValue(f.key, f.value, f.secure));
        }
        EXPECT_TRUE(ix.AddEOL());
        EXPECT_TRUE(ix.SetEOR());
        std::string text = ix.GetIXStr(IXTextEncoding::kUtf8).value_or("");
        return text.substr(0, text.find('\0'));
    }
};

}  // namespace bridgetest
