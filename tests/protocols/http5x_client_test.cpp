// The 5X-over-HTTP client through the engine's public interfaces, against
// the loopback server's HTTP side started in this process: connect, touch,
// shake, trade calls under the session key, heartbeat, close, and a second
// connection over "Connection: Close".
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "loopback/http5x.h"
#include "roved.h"
#include "rovedcore.h"
#include "taclient5xh.h"
#include "tajob5xh.h"
#include "tajobtime.h"
#include "tapeer.h"
#include "temp_folder.h"

namespace {

// "密码错误" in code page 936, as the server sends it.
const char kWrongPassword[] = "\xc3\xdc\xc2\xeb\xb4\xed\xce\xf3";

class Http5xClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        loopback::Http5xConfig config;
        config.data_folder = folder_.Path();
        config.current_load = 5;
        config.max_load = 300;
        server_ = std::make_unique<loopback::Http5xServer>(config);
        server_->AddTrade(302, loopback::OpenAccess(), [](const loopback::TradeCall& c) {
            loopback::TradeResult r;
            r.text = "echo;" + c.text;
            return r;
        });
        server_->AddTrade(303, loopback::OpenAccess(), [](const loopback::TradeCall&) {
            loopback::TradeResult r;
            r.ok = false;
            r.code = -100;
            r.text = kWrongPassword;
            return r;
        });
        ASSERT_TRUE(server_->Start());

        TARegisterAppLayerJobs();
        TARegister5xhClasses();
        TARegisterPeerClass(RTCLASS(CTAPeer));
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>" + settings_ +
            "<ClusterGroup><Cluster ID=\"7\" Name=\"trade\" DefHost=\"1\"><Host ID=\"1\" "
            "Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
            std::to_string(server_->port()) + "\"/></Cluster></ClusterGroup></TAEngine>\n";
        handle_ = CTAEngine::CreateInstance(xml.c_str(), (DWORD)xml.size(),
                                            (engineFolder_.Path() + "/").c_str(), "");
        ASSERT_NE(nullptr, handle_);
        engine_ = handle_->GetEngine();
        char szError[128] = {0};
        ASSERT_TRUE(engine_->StartupEx(szError, sizeof(szError))) << szError;
        zav::roved::IClient* p = engine_->CreateClient("CT_5XH", 7);
        ASSERT_NE(nullptr, p);
        client_ = static_cast<CTAClient5XH*>(CTAClient::FromIClient(p));
    }

    void TearDown() override {
        if (client_ != nullptr) client_->Release();
        if (engine_ != nullptr) {
            engine_->ShutdownEx(5);
            engine_->ClearupEx();
        }
        if (handle_ != nullptr) handle_->Release();
        if (server_) server_->Stop();
    }

    // The next completed job of the class (others are passed over).
    CTAOriginJob* Completed(const char* lpszClass, int nMilliseconds = 15000) {
        for (;;) {
            DWORD dwError = 0;
            zav::roved::IJob* p =
                engine_->QueryJobQueue(nullptr)->GetCompletedJob(nMilliseconds, &dwError);
            if (p == nullptr) return nullptr;
            CTAOriginJob* pJob = CTAJob::FromIJob(p)->ToOriginJob();
            if (strcmp(pJob->GetClassName(), lpszClass) == 0) return pJob;
            pJob->Release();
        }
    }

    struct Result {
        DWORD type = 99, code = 99;
        std::string text, body;
        UINT64 session = 0;
    };

    // Runs a job of the class on the client and waits for it.
    Result Run(const char* lpszClass, WORD wFuncID = 0, const std::string& body = "") {
        Result r;
        zav::roved::IJob* pJob = engine_->CreateJob(client_, lpszClass, 0, 0, 0, nullptr);
        EXPECT_NE(nullptr, pJob);
        if (pJob == nullptr) return r;
        if (wFuncID != 0) pJob->_set("FuncID", (DWORD)wFuncID);
        if (!body.empty()) pJob->_set("Body", body.data(), (DWORD)body.size());
        pJob->Execute();
        pJob->Release();
        CTAOriginJob* pDone = Completed(lpszClass);
        EXPECT_NE(nullptr, pDone) << lpszClass;
        if (pDone == nullptr) return r;
        r.type = pDone->GetResultType();
        r.code = pDone->GetResultCode();
        r.text = pDone->GetResultText();
        const void* pBody = nullptr;
        DWORD cbBody = 0;
        if (strcmp(lpszClass, "CTAJob_5xHttp") == 0) {
            zav::roved::IJob* pIJob = pDone->ToIJob();
            pIJob->_get("Body", &pBody, &cbBody);
            if (pBody != nullptr) r.body.assign(static_cast<const char*>(pBody), cbBody);
            pIJob->_get("SessionID", &r.session);
        }
        pDone->Release();
        return r;
    }

    std::string settings_;
    TempFolder folder_, engineFolder_;
    std::unique_ptr<loopback::Http5xServer> server_;
    zav::roved::Engine* handle_ = nullptr;
    CTAEngine* engine_ = nullptr;
    CTAClient5XH* client_ = nullptr;
};

TEST_F(Http5xClientTest, ConnectTouchShakeCallsKeepAliveCloseAndConnectionClose) {
    Result open = Run("CTAJob_Open");
    ASSERT_EQ(0u, open.type) << open.code << " " << open.text;
    ASSERT_EQ((DWORD)TACLIENT_CONNECTED, client_->GetConnState());

    // A shake before the touch has no own key pair to send.
    Result early = Run("CTAJob_5xhSSLShake");
    EXPECT_EQ(7u, early.type);
    EXPECT_EQ(10018u, early.code);

    Result touch = Run("CTAJob_5xhSSLTouch");
    ASSERT_EQ(0u, touch.type) << touch.code << " " << touch.text;
    EXPECT_TRUE(client_->HasOwnKeyPair());
    Result shake = Run("CTAJob_5xhSSLShake");
    ASSERT_EQ(0u, shake.type) << shake.code << " " << shake.text;
    EXPECT_EQ(1, client_->IsKeyExchanged());

    // Calls under the session key: the server deciphers them with the key
    // it handed out, and its answers decipher here.
    Result ok = Run("CTAJob_5xHttp", 302, "name=a");
    ASSERT_EQ(0u, ok.type) << ok.code << " " << ok.text;
    EXPECT_EQ("0|echo;FUNCTYPE=0&FUNCID=302&BRANCHID=1&name=a", ok.body);
    EXPECT_NE(0u, ok.session);
    EXPECT_EQ(ok.session, client_->GetSessionID());

    Result bad = Run("CTAJob_5xHttp", 303, "pw=x");
    EXPECT_EQ(4u, bad.type);
    EXPECT_EQ((DWORD)-100, bad.code);
    EXPECT_EQ(kWrongPassword, bad.text);

    // A trade call without body is not sent.
    Result empty = Run("CTAJob_5xHttp", 302);
    EXPECT_EQ(7u, empty.type);
    EXPECT_EQ(10018u, empty.code);

    // Keep-alive: the heartbeat's "I|0|..." answer posts nothing; the
    // heartbeat job itself succeeds.
    Result beat = Run("CTAJob_HeartBeat");
    EXPECT_EQ(0u, beat.type) << beat.code << " " << beat.text;
    const uint64_t before = server_->requests();

    // Close: the client goes back to its built state.
    Result close = Run("CTAJob_CloseEx");
    EXPECT_EQ(0u, close.type);
    CTAOriginJob* pClosed = Completed("CTAJob_Closed");
    ASSERT_NE(nullptr, pClosed);
    pClosed->Release();
    EXPECT_EQ((DWORD)TACLIENT_IDLE, client_->GetConnState());
    EXPECT_EQ(0, client_->IsKeyExchanged());
    EXPECT_EQ(0u, client_->GetSessionID());
    EXPECT_FALSE(client_->HasOwnKeyPair());
    EXPECT_EQ(before, server_->requests());

    // Again over a new connection: the stored key and a new negotiation.
    ASSERT_EQ(0u, Run("CTAJob_Open").type);
    ASSERT_EQ(0u, Run("CTAJob_5xhSSLTouch").type);
    ASSERT_EQ(0u, Run("CTAJob_5xhSSLShake").type);
    EXPECT_EQ(0u, Run("CTAJob_5xHttp", 302, "again").type);
    ASSERT_EQ(0u, Run("CTAJob_CloseEx").type);
    pClosed = Completed("CTAJob_Closed");
    ASSERT_NE(nullptr, pClosed);
    pClosed->Release();

    // "Connection: Close": the load answer is read, then the server ends
    // the connection and the client is told.
    client_->_set("KeepAlive", (DWORD)0);
    Result again = Run("CTAJob_Open");
    EXPECT_EQ(0u, again.type) << again.code << " " << again.text;
    pClosed = Completed("CTAJob_Closed");
    ASSERT_NE(nullptr, pClosed);
    pClosed->Release();
    EXPECT_EQ((DWORD)TACLIENT_IDLE, client_->GetConnState());
}

TEST_F(Http5xClientTest, PropertiesByName) {
    client_->_set("HttpReqIP", "1.2.3.4");
    char sz[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    DWORD cb = 3;
    client_->_get("HttpReqIP", sz, &cb);
    EXPECT_EQ(3u, cb);
    EXPECT_EQ(std::string("1.2####"), std::string(sz, 7));  // no NUL added
    client_->_set("Separator", (DWORD)0x123);
    DWORD dwSeparator = 0;
    client_->_get("Separator", &dwSeparator);
    EXPECT_EQ(0x23u, dwSeparator);
    client_->_set("SessionID", (UINT64)0x0102030405060708ull);
    UINT64 u64 = 0;
    client_->_get("SessionID", &u64);
    EXPECT_EQ(0x0102030405060708ull, u64);
    // Other names reach the engine client's properties.
    client_->_set("ClientData", (void*)&u64);
    void* pData = nullptr;
    client_->_get("ClientData", &pData);
    EXPECT_EQ((void*)&u64, pData);
    EXPECT_EQ(48u, client_->GetPaddedLength(25));
    EXPECT_EQ(48u, client_->GetPaddedLength(48));
    EXPECT_EQ(0u, client_->GetPaddedLength(0));
    // A shake needs a key pair made from a touch answer.
    char szKey[1024];
    DWORD cbKey = sizeof(szKey);
    EXPECT_FALSE(client_->EncodeClientKey(szKey, &cbKey));
}

TEST_F(Http5xClientTest, CallsBeforeTheShakeTravelUnderTheStoredKey) {
    ASSERT_EQ(0u, Run("CTAJob_Open").type);
    Result ok = Run("CTAJob_5xHttp", 302, "x=1");
    ASSERT_EQ(0u, ok.type) << ok.code << " " << ok.text;
    EXPECT_EQ("0|echo;FUNCTYPE=0&FUNCID=302&BRANCHID=1&x=1", ok.body);
}

}  // namespace
