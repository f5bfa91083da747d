// The bridge over the facade and fake sessions, and the screens' side: a
// requester that records its answers and connection events, and a push
// receiver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge_fakes.h"
#include "files/folders.h"
#include "ix_common.h"
#include "runloop/run_loop.h"
#include "session_mgr.h"
#include "session_mgr_bridge.h"
#include "temp_folder.h"

namespace bridgetest {

class Requester : public platform::Object {
public:
    void OnAnswer(const platform::Value& answer, const platform::Value& param) {
        answers.push_back(answer);
        params.push_back(param);
    }
    void OnConnected(const platform::Value& text) { connections.push_back(text); }
    void OnTCConnected(const platform::Value& text, const platform::Value& id) {
        connections.push_back(text);
        ids.push_back(id);
    }
    std::vector<platform::Value> answers, params, connections, ids;
};

// A requester without any answer operation.
class Deaf : public platform::Object {};

class PushReceiver : public PushNotifyProtocol {
public:
    bool OnPushNotify(const platform::Dictionary& push, const platform::Value& param) override {
        pushes.push_back(push);
        params.push_back(param);
        return true;
    }
    std::vector<platform::Dictionary> pushes;
    std::vector<platform::Value> params;
};

inline SessionCallParamRef AnswerTo(const std::shared_ptr<Requester>& p,
                                    platform::Value param = platform::Value("param")) {
    return std::make_shared<SessionCallParam>(p, platform::Operation2(&Requester::OnAnswer),
                                              std::move(param));
}

inline SessionCallParamRef ConnectionTo(const std::shared_ptr<Requester>& p) {
    return std::make_shared<SessionCallParam>(p, platform::Operation1(&Requester::OnConnected));
}

// A one-account user's check-user login by password, the text as the
// account screens send it ("ACL.checkuser" with "InputZH" and the protected
// "InputMM"); empty when it does not write.
inline std::string PasswordLoginText(const std::string& account, const std::string& password) {
    IXCommon ix;
    if (!ix.WriteInit("ACL.checkuser", 1024)) return {};
    ix.SetItemValue("InputZH", account, false);
    ix.SetItemValue("InputMM", password, true);
    if (!ix.AddEOL() || !ix.SetEOR()) return {};
    const std::string text = ix.GetIXStr(IXTextEncoding::kUtf8).value_or("");
    return text.substr(0, text.find('\0'));
}

// The ZAVID a check-user answer gives; empty for a refused login.
inline std::string LoginAnswerZavid(const platform::Value& answer) {
    IXCommon reader;
    if (!reader.ReadInitIXStr("ACL.checkuser", answer["KEY_DATA"].StringValue()) ||
        reader.GetReturnNo() != 0 || !reader.MoveToFirst())
        return {};
    return reader.GetItemValue("ZAVID", false, IXTextEncoding::kUtf8, 64).value_or("");
}

struct FoldersRoot {
    explicit FoldersRoot(const std::string& root) { platform::Folders::SetRoot(root); }
    ~FoldersRoot() { platform::Folders::SetRoot(""); }
};

class BridgeRig : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bridge->Init("3.07")); }
    void TearDown() override {
        Deliver();
        bridge.reset();
        Deliver();
        for (auto& kv : core.m_sessions) kv.second->ReleaseSent();
    }
    // Runs what the notifiers posted to the main loop.
    void Deliver() { platform::RunLoop::Main().RunDue(); }
    Session* Open(int nType, SessionCallParamRef cb = nullptr) {
        EXPECT_TRUE(bridge->ConnectSession(nType, cb));
        SessionTypeName(nType);
        return core.SessionNamed(m_name);
    }
    void SessionTypeName(int nType) {
        static const char* const kNames[] = {"HQSession",    "HQ2Session",    "KwSession",
                                             "JY5xHSession", "XY5xHSession",  "TPJYSession",
                                             "TPSerSession", "TPSer2Session", "CTPSession"};
        m_name = nType >= 0 && nType <= 8 ? kNames[nType] : "";
    }

    TempFolder dir;
    FoldersRoot root{dir.Path()};
    Core core;
    SessionMgr mgr{&core};
    std::shared_ptr<SessionMgrBridge> bridge = SessionMgrBridge::Create(&mgr);
    std::shared_ptr<Requester> requester = std::make_shared<Requester>();
    std::string m_name;
};

}  // namespace bridgetest
