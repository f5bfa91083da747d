// The engine peer on a started engine: request transactions of family 11
// built, encoded and checked byte by byte (header fields, lengths, cipher
// and compression bits) against an independent decoder (OpenSSL Blowfish,
// zlib); answers decoded through the peer and the job's answer chain; the
// pushing-job table.
// OpenSSL's low-level Blowfish serves as the reference (bf_reference.h).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bf_reference.h"
#include "registry.h"
#include "roved.h"
#include "rovedcore.h"
#include "ta_scratch.h"
#include "taidentity.h"
#include "tajob.h"
#include "tajobqueue.h"
#include "tajobtexts.h"
#include "talog.h"
#include "tapeer.h"

namespace {

using Bytes = std::vector<BYTE>;

const char kKey[] = "peer-blowfish-16";
const char kConfig[] =
    "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine><ClusterGroup>"
    "<Cluster ID=\"7\" Name=\"quotes\" DefHost=\"1\">"
    "<Host ID=\"1\" Name=\"local\" Addr=\"127.0.0.1\" Port=\"7709\"/>"
    "</Cluster></ClusterGroup></TAEngine>\n";

// A creatable client and a pushing job for the push path.
template <class T, const CRuntimeClass* (*pfnBase)()>
const CRuntimeClass* TestClass(const char* lpszName) {
    static const CRuntimeClass s_class = {lpszName,
                                          (UINT)sizeof(T),
                                          &TRTClassOps<T>::Create,
                                          &TRTClassOps<T>::Delete,
                                          &TRTClassOps<T>::Construct,
                                          &TRTClassOps<T>::Destruct,
                                          pfnBase};
    return &s_class;
}

const CRuntimeClass* ClientBase() { return RTCLASS(CTAClient); }
const CRuntimeClass* JobBase() { return RTCLASS(CTABinaryJob); }

class CPushTestClient : public CTAClient {
public:
    static const CRuntimeClass* Class() {
        return TestClass<CPushTestClient, &ClientBase>("CPushTestClient");
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }
};

class CPushTestJob : public CTABinaryJob {
public:
    static const CRuntimeClass* Class() {
        return TestClass<CPushTestJob, &JobBase>("CPushTestJob");
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }
};

Bytes BlowfishDecipher(const Bytes& data) { return OpenSslBlowfish(kKey, data, BF_DECRYPT); }

WORD LE16(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }

Bytes Body(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = (BYTE)("0123456789 quote "[i % 17]);
    return b;
}

class CTestBinaryJob : public CTABinaryJob {
public:
    ~CTestBinaryJob() override {
        if (m_pAnswerChain != nullptr && m_pHome != nullptr)
            m_pHome->FreeMessageChain(m_pAnswerChain);
        m_pAnswerChain = nullptr;
    }
    CSkepCliModel* m_pHome = nullptr;
    std::string Body() const { return std::string((const char*)m_pBody, m_dwBodyLen); }
    BOOL Done() const { return m_bAnswerDone; }
    WORD LastCmd() const { return m_wLastCmdNo; }
};

class TAPeerTest : public testing::Test {
protected:
    void SetUp() override {
        // Clients of the push test; the table is read when an engine is made.
        ASSERT_TRUE(
            TARegisterClientClass("CT_INET", CPushTestClient::Class(), RTCLASS(CTAIdentity)));
        m_pHandle =
            CTAEngine::CreateInstance(kConfig, sizeof(kConfig) - 1, dir.Folder().c_str(), "");
        ASSERT_NE(m_pHandle, nullptr);
        m_pEngine = m_pHandle->GetEngine();
        char szError[128] = {0};
        ASSERT_TRUE(m_pEngine->StartupEx(szError, sizeof(szError))) << szError;
        SKEPPEEROPT& opt = m_pEngine->GetDefaultPeerOptions();
        opt.nCompressMode = 1;
        opt.nCompressMinSize = 1024;
        m_pPeer = new (std::nothrow) CTAPeer();
        ASSERT_NE(m_pPeer, nullptr);
        m_pPeer->SetModel(m_pEngine);
        m_pPeer->SetFamilyInfo(TAFAMILY_INET, 0, 11);
    }
    void TearDown() override {
        if (m_pPeer != nullptr) m_pPeer->Release();
        if (m_pEngine != nullptr) {
            m_pEngine->ShutdownEx(5);
            m_pEngine->ClearupEx();
        }
        if (m_pHandle != nullptr) m_pHandle->Release();
    }

    struct Request {
        LPSKEPTRANSACTION pTransaction = nullptr;
        BOOL bEncoded = FALSE;
        Bytes wire;
    };
    Request Build(const Bytes& body, DWORD dwLevel, WORD wFlags) {
        Request r;
        r.pTransaction = m_pPeer->NewRequestTransaction(0, 2000, 3, 0, dwLevel);
        EXPECT_NE(r.pTransaction, nullptr);
        if (r.pTransaction == nullptr) return r;
        LPBYTE lpBody = nullptr;
        DWORD cbRoom = 0;
        EXPECT_TRUE(
            m_pPeer->GetRequestBody(r.pTransaction->m_pReqMsg, nullptr, nullptr, &lpBody, &cbRoom));
        EXPECT_GE(cbRoom, body.size());
        if (!body.empty()) memcpy(lpBody, body.data(), body.size());
        r.pTransaction->m_pReqMsg->m_cbBody = (DWORD)body.size();
        r.pTransaction->m_wFlags = wFlags;
        r.bEncoded = m_pPeer->EncodeRequest(r.pTransaction, r.pTransaction->m_pReqMsg);
        LPSKEPMSG pReq = r.pTransaction->m_pReqMsg;
        if (r.bEncoded) r.wire.assign(pReq->m_lpBuffer, pReq->m_lpBuffer + pReq->m_cbUsed);
        return r;
    }
    // An answer message holding the bytes as they arrived.
    LPSKEPMSG Arrived(const Bytes& wire, BYTE bCompletion = 100) {
        LPSKEPMSG pMsg = m_pEngine->NewMessage(SKEP_NO_SIZECLASS);
        EXPECT_NE(pMsg, nullptr);
        EXPECT_TRUE(m_pEngine->ReserveMessageBuffer(pMsg, (DWORD)wire.size(), 0));
        memcpy(pMsg->m_lpBuffer, wire.data(), wire.size());
        pMsg->m_lpBuffer[13] = bCompletion;
        pMsg->m_cbUsed = (DWORD)wire.size();
        pMsg->m_dwCompletion = bCompletion;
        pMsg->m_wFunction = LE16(wire.data() + 10);
        pMsg->m_bDone = 1;
        return pMsg;
    }

    TAScratchFolder dir;
    zav::roved::Engine* m_pHandle = nullptr;
    CTAEngine* m_pEngine = nullptr;
    CTAPeer* m_pPeer = nullptr;
};

TEST_F(TAPeerTest, RequestsOnTheWire) {
    m_pPeer->SetBlowfishKey(kKey);
    struct Case {
        size_t cbBody;
        DWORD dwLevel;
        WORD wFlags;
        BYTE bCipher;
        BOOL bCompressed;
    } kCases[] = {
        {0, 0, 0, 0, FALSE},     // an engine request may carry no body
        {1023, 0, 0, 0, FALSE},  // below the minimum size
        {1024, 0, 0, 0, TRUE},   // from the minimum size on
        {10, 0, 4, 0, TRUE},     // forced
        {13, 1, 0, 2, FALSE},    // Blowfish: 13 bytes go out as 16
        {4000, 1, 0, 2, TRUE},   // compressed, then enciphered
        {13, 1, 8, 0, FALSE},    // no cipher whatever the header asked
        {13, 2, 0, 2, FALSE},    // level 2 without session key: Blowfish
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.cbBody << " level " << c.dwLevel << " flags " << c.wFlags);
        const Bytes body = Body(c.cbBody);
        Request r = Build(body, c.dwLevel, c.wFlags);
        ASSERT_TRUE(r.bEncoded);
        const BYTE* h = r.wire.data();
        EXPECT_EQ(h[0] & 0x0F, 11);
        EXPECT_EQ(h[0] >> 6, c.bCipher);
        EXPECT_EQ((h[0] >> 4) & 3, c.bCompressed ? 3 : 0);
        EXPECT_EQ(LE16(h + 10), 2000);
        EXPECT_EQ(h[13], 100);
        const WORD wPacked = LE16(h + 6);
        EXPECT_EQ(LE16(h + 8), c.cbBody) << "raw length";
        ASSERT_EQ(r.wire.size(), 14u + wPacked);
        if (c.bCipher == 2 && !c.bCompressed) {
            EXPECT_EQ(wPacked, (c.cbBody + 7) / 8 * 8);
        }
        Bytes payload(r.wire.begin() + 14, r.wire.end());
        if (c.bCipher == 2) payload = BlowfishDecipher(payload);
        if (c.bCompressed) {
            Bytes out(c.cbBody + 1);
            uLongf n = out.size();
            ASSERT_EQ(uncompress(out.data(), &n, payload.data(), payload.size()), Z_OK);
            out.resize(n);
            payload = out;
        }
        payload.resize(std::min(payload.size(), c.cbBody));
        EXPECT_EQ(payload, body);

        // The same bytes arriving as an answer decode back to the body.
        LPSKEPMSG pMsg = Arrived(r.wire);
        ASSERT_TRUE(m_pPeer->DecodeAnswer(r.pTransaction, pMsg));
        EXPECT_EQ(pMsg->m_cbBody, c.cbBody);
        LPBYTE lpBody = nullptr;
        DWORD cbBody = 0;
        ASSERT_TRUE(m_pPeer->SplitAnswer(pMsg, nullptr, nullptr, &lpBody, &cbBody));
        EXPECT_EQ(Bytes(lpBody, lpBody + cbBody), body);
        EXPECT_TRUE(m_pPeer->DecodeAnswer(r.pTransaction, pMsg)) << "decoding twice is harmless";
        EXPECT_EQ(Bytes(lpBody, lpBody + cbBody), body);
        m_pEngine->FreeMessageChain(pMsg);
        m_pPeer->ReleaseTransaction(r.pTransaction);
    }
}

TEST_F(TAPeerTest, RefusedRequests) {
    // Level 2 asked for by the identity, no key exchange: nothing goes out,
    // not even under the Blowfish key that travelled in clear.
    // Refused before anything is done to it: the compressed form never
    // overwrites the body.
    m_pPeer->SetBlowfishKey(kKey);
    m_pPeer->SetIdentityLevel(2);
    Request r = Build(Body(3000), 2, 4);
    EXPECT_FALSE(r.bEncoded);
    ASSERT_NE(r.pTransaction, nullptr);
    LPBYTE lpBody = nullptr;
    ASSERT_TRUE(
        m_pPeer->GetRequestBody(r.pTransaction->m_pReqMsg, nullptr, nullptr, &lpBody, nullptr));
    EXPECT_EQ(Bytes(lpBody, lpBody + 3000), Body(3000));
    m_pPeer->ReleaseTransaction(r.pTransaction);
    // A level-1 request of the same client still goes out under Blowfish.
    r = Build(Body(13), 1, 0);
    EXPECT_TRUE(r.bEncoded);
    m_pPeer->ReleaseTransaction(r.pTransaction);

    // A body longer than 16 bits can say.
    m_pPeer->SetIdentityLevel(0);
    r = Build(Body(10), 0, 0);
    ASSERT_NE(r.pTransaction, nullptr);
    r.pTransaction->m_pReqMsg->m_cbBody = 70000;
    EXPECT_FALSE(m_pPeer->EncodeRequest(r.pTransaction, r.pTransaction->m_pReqMsg));
    m_pPeer->ReleaseTransaction(r.pTransaction);
}

TEST_F(TAPeerTest, AnswersThatDoNotDecode) {
    m_pPeer->SetBlowfishKey(kKey);
    Request r = Build(Body(3000), 1, 4);
    ASSERT_TRUE(r.bEncoded);
    struct Case {
        const char* what;
        int nOffset;
        BYTE bValue;
    } kCases[] = {
        {"packed length past the packet", 7, 0x7F},
        {"raw length off by one", 8, 0},
        {"raw length larger", 9, 0x7F},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Bytes wire = r.wire;
        if (c.nOffset == 8)
            wire[8] = (BYTE)(wire[8] + 1);
        else
            wire[c.nOffset] = c.bValue;
        LPSKEPMSG pMsg = Arrived(wire);
        EXPECT_FALSE(m_pPeer->DecodeAnswer(r.pTransaction, pMsg));
        m_pEngine->FreeMessageChain(pMsg);
    }
    // The job turns it into 10013.
    CTestBinaryJob job;
    job.m_pHome = m_pEngine;
    Bytes wire = r.wire;
    wire[8] ^= 1;
    r.pTransaction->m_pAnsMsg = Arrived(wire);
    job.OnAnswer(m_pPeer, r.pTransaction);
    EXPECT_EQ(job.GetResultType(), 7u);
    EXPECT_EQ(job.GetResultCode(), 10013u);
    EXPECT_STREQ(job.GetResultText(), TATEXT_DECODE);
    m_pPeer->ReleaseTransaction(r.pTransaction);
}

TEST_F(TAPeerTest, FragmentedAnswerCompletesOnItsLastPart) {
    m_pPeer->SetBlowfishKey(kKey);
    Request first = Build(Body(100), 1, 0);
    Request last = Build(Body(2000), 1, 4);
    ASSERT_TRUE(first.bEncoded && last.bEncoded);
    LPSKEPTRANSACTION pT = first.pTransaction;
    // Answers carry the request's number and function.
    Bytes a = first.wire, b = last.wire;
    memcpy(b.data() + 1, a.data() + 1, 4);
    CTestBinaryJob job;
    job.m_pHome = m_pEngine;

    pT->m_pAnsMsg = Arrived(a, 40);
    job.OnAnswer(m_pPeer, pT);
    EXPECT_FALSE(job.Done());
    EXPECT_FALSE(job.IsDone());
    pT->m_pAnsMsg = Arrived(b, 100);
    job.OnAnswer(m_pPeer, pT);
    EXPECT_TRUE(job.Done());
    EXPECT_EQ(job.LastCmd(), 2000);
    // Option and body are the first fragment's, followed by a zero byte.
    const Bytes body = Body(100);
    EXPECT_EQ(job.Body(), std::string(body.begin(), body.end()));
    EXPECT_EQ(job.GetBody()[100], 0);
    EXPECT_FALSE(job.IsDone()) << "the caller completes it";
    m_pPeer->ReleaseTransaction(first.pTransaction);
    m_pPeer->ReleaseTransaction(last.pTransaction);
}

TEST_F(TAPeerTest, PushedPacketsFindTheirJobClass) {
    LPSKEPTRANSACTION pT = m_pEngine->NewTransaction(0, SKEP_TRANSACTION_ANSWER, 0);
    ASSERT_NE(pT, nullptr);
    ASSERT_NE(pT->m_pAnsMsg, nullptr);
    CTAPools* pPools = m_pEngine->GetPools();
    ASSERT_TRUE(pPools->RegisterPushingJobClass(11, 2, 201, RTCLASS(CTABinaryJob)));
    ASSERT_TRUE(pPools->RegisterPushingJobClass(TAFAMILY_NONE, 3, 77, RTCLASS(CTAOriginJob)));
    const TAJOBCLASS* pPushing = TAFindJobClass("CTAJob_Pushing");
    ASSERT_NE(pPushing, nullptr);
    struct Case {
        DWORD dwType;
        WORD wCmd;
        const CRuntimeClass* pClass;
    } kCases[] = {
        {2, 201, RTCLASS(CTABinaryJob)},
        {3, 77, RTCLASS(CTAOriginJob)},  // any family
        {2, 999, pPushing->pClass},      // unknown: the general pushing job
        {1, 201, pPushing->pClass},
    };
    for (const Case& c : kCases) {
        pT->m_pAnsMsg->m_dwFragment = c.dwType;
        pT->m_pAnsMsg->m_wFunction = c.wCmd;
        EXPECT_EQ(m_pPeer->GetPushJobClass(pT), c.pClass) << c.dwType << "/" << c.wCmd;
    }
    // A notice for a peer no client uses makes no job.
    pT->m_eTransaction = SKEP_TRANSACTION_CLOSING;
    m_pPeer->OnTransaction(m_pPeer, pT);
    EXPECT_EQ(m_pEngine->GetDefaultQueue()->GetCount(), 0u);
    m_pEngine->ReleaseTransaction(pT);
}

}  // namespace

namespace {

// A pushed packet of a client's current peer becomes a job of the class the
// pushing-job table names; it decodes the packet and completes through the
// default queue.
TEST_F(TAPeerTest, PushedPacketBecomesAJob) {
    CTAPools* pPools = m_pEngine->GetPools();
    ASSERT_TRUE(pPools->RegisterPoolsClass(pPools->m_mapJobPools, CPushTestJob::Class()));
    ASSERT_TRUE(pPools->RegisterPushingJobClass(11, 2, 201, CPushTestJob::Class()));
    zav::roved::IClient* pIClient = m_pEngine->CreateClient("CT_INET", 7);
    ASSERT_NE(pIClient, nullptr);
    CTAClient* pClient = CTAClient::FromIClient(pIClient);
    pClient->CSkepClient::AttachPeer(m_pPeer, nullptr);
    zav::roved::IJobQueue* pQueue = m_pEngine->QueryJobQueue(nullptr);

    // A push: request number 0, function 201, message type 2, a plain body.
    m_pPeer->SetBlowfishKey(kKey);
    struct Case {
        BOOL bDamaged;
        DWORD dwType, dwCode;
    } kCases[] = {{FALSE, 0, 0}, {TRUE, 7, 10013}};
    for (const Case& c : kCases) {
        Request r = Build(Body(300), 1, 0);
        ASSERT_TRUE(r.bEncoded);
        Bytes wire = r.wire;
        memset(wire.data() + 1, 0, 4);
        wire[10] = 201;
        wire[11] = 0;
        wire[12] = 2;
        if (c.bDamaged) wire[6] ^= 8;  // a packed length that is not what arrived
        LPSKEPTRANSACTION pT = m_pEngine->NewTransaction(0, SKEP_TRANSACTION_ANSWER, 0);
        ASSERT_NE(pT, nullptr);
        m_pEngine->FreeMessageChain(pT->m_pAnsMsg);
        pT->m_pAnsMsg = Arrived(wire);
        pT->m_pAnsMsg->m_dwFragment = 2;
        m_pPeer->OnTransaction(m_pPeer, pT);
        DWORD dwError = 0;
        zav::roved::IJob* pIJob = pQueue->GetCompletedJob(5000, &dwError);
        ASSERT_NE(pIJob, nullptr) << "damaged " << c.bDamaged;
        CTAOriginJob* pJob = CTAJob::FromIJob(pIJob)->ToOriginJob();
        ASSERT_NE(pJob, nullptr);
        EXPECT_STREQ(pJob->GetClassName(), "CPushTestJob");
        EXPECT_EQ(pJob->GetResultType(), c.dwType);
        EXPECT_EQ(pJob->GetResultCode(), c.dwCode);
        DWORD dwLast = 0;
        pIJob->_get("LastCmdNo", &dwLast);
        EXPECT_EQ(dwLast & 0xFFFF, 201u);
        pIJob->Release();
        m_pEngine->ReleaseTransaction(pT);
        m_pPeer->ReleaseTransaction(r.pTransaction);
    }
    pClient->CSkepClient::AttachPeer(nullptr, nullptr);
    pIClient->Release();
}

// The bound client's identity decides: at EncryptLv 2 a level-2 request
// waits for the session cipher instead of going out under Blowfish.
TEST_F(TAPeerTest, IdentityLevelOfTheBoundClient) {
    zav::roved::IClient* pIClient = m_pEngine->CreateClient("CT_INET", 7);
    ASSERT_NE(pIClient, nullptr);
    CTAClient* pClient = CTAClient::FromIClient(pIClient);
    ASSERT_NE(pClient->GetIdentity(), nullptr);
    pClient->CSkepClient::AttachPeer(m_pPeer, nullptr);
    m_pPeer->SetBlowfishKey(kKey);
    for (BYTE bLevel : {0, 1, 2, 3}) {
        pClient->GetIdentity()->SetEncryptLv(bLevel);
        Request r = Build(Body(13), 2, 0);
        EXPECT_EQ(r.bEncoded, bLevel < 2) << (int)bLevel;
        if (r.bEncoded) {
            EXPECT_EQ(r.wire[0] >> 6, 2);
        }
        m_pPeer->ReleaseTransaction(r.pTransaction);
    }
    pClient->CSkepClient::AttachPeer(nullptr, nullptr);
    pIClient->Release();
}

// The configuration's root certificates and local key settings reach the
// key store, and "CertByName" hands a certificate out.
TEST(TAPeerConfig, CertificatesAndKeyStoreSettingsAreApplied) {
    TAScratchFolder dir;
    ASSERT_EQ(mkdir((dir / "certs").c_str(), 0700), 0);
    {
        std::ofstream((dir / "certs/zav.pfx"), std::ios::binary) << std::string(200, 'k');
        std::ofstream((dir / "certs/extra.bin"), std::ios::binary) << std::string(50, 'e');
    }
    const std::string config =
        "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>\n"
        "  <CertRoot><Root Path=\"certs/\" Name=\"extra.bin\"/></CertRoot>\n"
        "  <LocalKey StoreKey=\"a store key of 25 chars!!\"><Path "
        "Val=\"Halvarin/Test\"/></LocalKey>\n"
        "  <Security AllowUnsignedServer=\"YES\"/>\n"
        "</TAEngine>\n";
    const std::string previous = GetWorkFolder();
    SetWorkFolder(dir.Folder().c_str());
    zav::roved::Engine* pHandle =
        CTAEngine::CreateInstance(config.c_str(), (DWORD)config.size(), dir.Folder().c_str(), "");
    ASSERT_NE(pHandle, nullptr);
    // The engine and the work folder go back whatever the checks find.
    struct Restore {
        zav::roved::Engine* pHandle;
        std::string strFolder;
        ~Restore() {
            pHandle->Release();
            SetWorkFolder(strFolder.c_str());
        }
    } restore{pHandle, previous};
    CTAEngine* pEngine = pHandle->GetEngine();
    EXPECT_EQ(pEngine->GetRootCertCount(), 2u);
    EXPECT_NE(pEngine->FindRootCert("EXTRA"), nullptr);
    EXPECT_TRUE(pEngine->GetAllowUnsignedServers());
    EXPECT_STREQ(pEngine->GetSettings().szKeyStoreKey, "a store key of 25 chars!!");

    const void* pRecord = nullptr;
    DWORD dwField = 0xFFFF;
    const BYTE* pKey = nullptr;
    pHandle->_get("CertByName", "Zav", &pRecord, &dwField, &pKey);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(dwField, 0u);
    ASSERT_NE(pKey, nullptr);
    EXPECT_EQ(pKey[199], 'k');
    EXPECT_EQ(pKey[200], 0);
    pRecord = nullptr;
    pHandle->_get("CertByName", "nobody", &pRecord, &dwField, &pKey);
    EXPECT_EQ(pRecord, nullptr);

    // The local key pair lands under the configured store name.
    Bytes pub(1024), priv(3072);
    ASSERT_TRUE(pEngine->GetLocalKeyPair(0, 2, pub.data(), priv.data()));
    CRegistry reg;
    reg.SetRegistryKey("Halvarin/Test");
    char szFile[1024];
    reg.GetRegistryFile(szFile, sizeof(szFile));
    EXPECT_NE(TAReadFile(szFile).find("SKEY-0-2"), std::string::npos) << szFile;

    // The configuration text reaches the log with the store key hidden.
    std::string redacted(config.size() + 64, 0);
    redacted.resize(TARedactSecrets(config.data(), (DWORD)config.size(), redacted.data(),
                                    (DWORD)redacted.size()));
    EXPECT_EQ(redacted.find("a store key"), std::string::npos) << redacted;

    // Without the settings: a placeholder key and no unsigned servers.
    TAENGINESETTINGS settings;
    TADefaultSettings(&settings);
    EXPECT_STREQ(settings.szKeyStoreKey, SKEP_DEFAULT_KEYSTORE_KEY);
    EXPECT_EQ(settings.bAllowUnsignedServer, 0);
}

}  // namespace
