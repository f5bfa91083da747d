// Packet headers of families 11, 14 and 14000: request headers byte by byte,
// packet lengths, answer ids and splitting, the answer check with error
// answers (and their bounds), the HTTP header reader and the probe packets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "skep_testkit.h"
#include "tafamily.h"

namespace {

SKEPMSG Over(std::vector<BYTE>& bytes, DWORD cbUsed) {
    SKEPMSG m;
    memset(&m, 0, sizeof(m));
    m.m_lpBuffer = bytes.data();
    m.m_cbBufMax = (DWORD)bytes.size();
    m.m_cbUsed = cbUsed;
    m.m_dwCompletion = 100;
    return m;
}

// A family-11 answer: header, option, body.
std::vector<BYTE> Answer11(DWORD dwRequest, WORD wFunction, const std::vector<BYTE>& body,
                           BYTE bCompletion = 100, BYTE cbOption = 0) {
    std::vector<BYTE> p(14 + cbOption + body.size(), 0);
    p[0] = 0x0B;
    memcpy(&p[1], &dwRequest, 4);
    p[5] = cbOption;
    p[6] = (BYTE)body.size();
    p[7] = (BYTE)(body.size() >> 8);
    p[8] = p[6];
    p[9] = p[7];
    p[10] = (BYTE)wFunction;
    p[11] = (BYTE)(wFunction >> 8);
    p[13] = bCompletion;
    if (!body.empty()) memcpy(&p[14 + cbOption], body.data(), body.size());
    return p;
}

std::vector<BYTE> ErrorBody(DWORD dwCodeAt, DWORD dwTextAt, DWORD dwCode, const char* lpszText) {
    std::vector<BYTE> body(dwTextAt + strlen(lpszText) + 1, 0);
    memcpy(&body[dwCodeAt], &dwCode, 4);
    memcpy(&body[dwTextAt], lpszText, strlen(lpszText));
    return body;
}

TEST(TAFamily, RequestHeadersAreWrittenAndFinishedByteByByte) {
    std::vector<BYTE> buf(64, 0xEE);
    SKEPMSG m = Over(buf, 0);
    ASSERT_TRUE(CTAFamily::InitRequestHeader(TAFAMILY_INET, &m, 11, 2, 7, 0, 2000));
    const std::vector<BYTE> expected = {0x8B, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0xD0, 0x07, 0x00, 0x64};
    EXPECT_EQ(expected, std::vector<BYTE>(buf.begin(), buf.begin() + 14));
    m.m_dwFragment = 3;  // message type
    m.m_dwCompletion = 40;
    ASSERT_TRUE(CTAFamily::FinishRequestHeader(TAFAMILY_INET, &m, 3, 2, 40, 100));
    EXPECT_EQ(0xBB, buf[0]);
    EXPECT_EQ(40, buf[6]);
    EXPECT_EQ(100, buf[8]);
    EXPECT_EQ(3, buf[12]);
    EXPECT_EQ(40, buf[13]);
    DWORD dwCompression = 9, dwCipher = 9, cbHeader = 0, cbOption = 9;
    ASSERT_TRUE(CTAFamily::GetRequestFlags(TAFAMILY_INET, &m, &dwCompression, &dwCipher, &cbHeader,
                                           &cbOption));
    EXPECT_EQ(3u, dwCompression);
    EXPECT_EQ(2u, dwCipher);
    EXPECT_EQ(14u, cbHeader);
    EXPECT_EQ(0u, cbOption);

    std::vector<BYTE> buf14(64, 0xEE);
    SKEPMSG m14 = Over(buf14, 0);
    ASSERT_TRUE(CTAFamily::InitRequestHeader(TAFAMILY_5X, &m14, 14, 0, 0x01020304, 2, 300));
    ASSERT_TRUE(CTAFamily::FinishRequestHeader(TAFAMILY_5X, &m14, 3, 1, 10, 20));
    EXPECT_EQ(0x30 | 0x0E, buf14[0]);
    EXPECT_EQ(0x04, buf14[1]);
    EXPECT_EQ(2, buf14[5]);
    EXPECT_EQ(0xEE, buf14[12]);  // a family-14 request header is 12 bytes
    ASSERT_TRUE(CTAFamily::GetRequestFlags(TAFAMILY_5X, &m14, &dwCompression, &dwCipher, &cbHeader,
                                           &cbOption));
    EXPECT_EQ(3u, dwCompression);
    EXPECT_EQ(1u, dwCipher);
    EXPECT_EQ(12u, cbHeader);
    EXPECT_EQ(2u, cbOption);
    LPBYTE lpBody = NULL;
    ASSERT_TRUE(CTAFamily::GetRequestBody(TAFAMILY_5X, &m14, &cbHeader, &cbOption, &lpBody));
    EXPECT_EQ(buf14.data() + 14, lpBody);

    // Family 14000 writes nothing; unknown families fail; a buffer too
    // small for the header is not written.
    EXPECT_TRUE(CTAFamily::InitRequestHeader(TAFAMILY_5XH, &m, 1, 0, 1, 0, 1));
    EXPECT_FALSE(CTAFamily::InitRequestHeader(12, &m, 1, 0, 1, 0, 1));
    std::vector<BYTE> small(10, 0xEE);
    SKEPMSG ms = Over(small, 0);
    EXPECT_FALSE(CTAFamily::InitRequestHeader(TAFAMILY_INET, &ms, 11, 0, 1, 0, 1));
    EXPECT_EQ(std::vector<BYTE>(10, 0xEE), small);
}

TEST(TAFamily, UnknownFamilyInBodyLookUpsIsReported) {
    skeptest::VerifyWatch watch;
    std::vector<BYTE> buf(64, 0);
    SKEPMSG m = Over(buf, 64);
    DWORD cbHeader = 77, cbOption = 77;
    LPBYTE lpBody = NULL;
    EXPECT_FALSE(CTAFamily::GetRequestBody(99, &m, &cbHeader, &cbOption, &lpBody));
    EXPECT_FALSE(CTAFamily::SplitAnswer(99, &m, &cbOption, &cbHeader, &lpBody, &lpBody));
    EXPECT_EQ(2, watch.Reports());
    EXPECT_NE(std::string::npos, skeptest::VerifyWatch::First().find("src/tafamily"));
    EXPECT_EQ(77u, cbHeader);
    EXPECT_EQ(0xFFFFFFFFu, CTAFamily::PacketLength(99, 64, buf.data(), 64));
}

TEST(TAFamily, PacketLengthAsksForTheHeaderThenTheWholePacket) {
    std::vector<BYTE> p = Answer11(5, 2000, std::vector<BYTE>(100, 1), 100, 3);
    EXPECT_EQ(14u, CTAFamily::PacketLength(TAFAMILY_INET, 1024, p.data(), 10));
    EXPECT_EQ(117u, CTAFamily::PacketLength(TAFAMILY_INET, 1024, p.data(), 14));
    std::vector<BYTE> a14(16, 0);
    a14[12] = 0x34;
    a14[13] = 0x12;
    EXPECT_EQ(16u, CTAFamily::PacketLength(TAFAMILY_5X, 1024, a14.data(), 15));
    EXPECT_EQ(16u + 0x1234, CTAFamily::PacketLength(TAFAMILY_5X, 1024, a14.data(), 16));

    struct {
        const char* text;
        DWORD dwExpected;
    } http[] = {
        {"", 4096},                                          // nothing yet
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", 4096},  // no blank line
        {"HTTP/1.1 200 OK\r\ncontent-length: 0x10\r\n\r\n", 41 + 16},
        {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", 30},  // no length: 0
        // A length that would wrap past 32 bits is no length at all.
        {"HTTP/1.1 200 OK\r\nContent-Length: 4294967295\r\n\r\n", 0xFFFFFFFF},
        // Lengths that are none end the connection rather than being read
        // as 0 or as a wrapped number.
        {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", 0xFFFFFFFF},
        {"HTTP/1.1 200 OK\r\nContent-Length: five\r\n\r\n", 0xFFFFFFFF},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n", 0xFFFFFFFF},
        {"HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\n", 0xFFFFFFFF},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0x\r\n\r\n", 0xFFFFFFFF},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n", 0xFFFFFFFF},
        {"HTTP/1.1 200 OK\r\nContent-Length: \t 7 \r\n\r\n", 41 + 7},
    };
    for (const auto& c : http) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.dwExpected,
                  CTAFamily::PacketLength(TAFAMILY_5XH, 4096, reinterpret_cast<const BYTE*>(c.text),
                                          (DWORD)strlen(c.text)));
    }
}

TEST(TAFamily, HttpHeaderReader) {
    struct {
        std::string text;
        bool bComplete;
        DWORD dwContent;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\ncontent-length: 0x10\r\n\r\n", true, 16},
        {"HTTP/1.1 200 OK\r\nContent-Length :  42 \r\nContent-Length: 7\r\n\r\n", true, 42},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1:2\r\nContent-Length: 9\r\n\r\n", true, 9},
        {"HTTP/1.1 200 OK\r\nX: y\r\n\r\n", true, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DWORD cbHeader = 0, dwContent = 99;
        EXPECT_EQ(c.bComplete ? TRUE : FALSE,
                  CTAFamily::ParseHttpHeader(reinterpret_cast<const BYTE*>(c.text.data()),
                                             (DWORD)c.text.size(), &cbHeader, &dwContent));
        if (c.bComplete) {
            EXPECT_EQ(c.text.size(), cbHeader);
            EXPECT_EQ(c.dwContent, dwContent);
        }
    }
    // More than 260 lines: no content length.
    std::string many = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n";
    for (int i = 0; i < 260; ++i) many += "X: y\r\n";
    many += "\r\n";
    DWORD cbHeader = 0, dwContent = 99;
    ASSERT_TRUE(CTAFamily::ParseHttpHeader(reinterpret_cast<const BYTE*>(many.data()),
                                           (DWORD)many.size(), &cbHeader, &dwContent));
    EXPECT_EQ(0u, dwContent);
}

TEST(TAFamily, AnswerIdsAndSplitStayWithinTheMessage) {
    std::vector<BYTE> p = Answer11(0x0A0B0C0D, 2001, {1, 2, 3}, 40, 2);
    p[12] = 2;  // message type
    SKEPMSG m = Over(p, (DWORD)p.size());
    DWORD dwRequest = 0, dwMsgType = 0, dwCompletion = 0;
    WORD wFunction = 0;
    ASSERT_TRUE(CTAFamily::GetAnswerIds(TAFAMILY_INET, &m, &dwRequest, &wFunction, &dwMsgType,
                                        &dwCompletion));
    EXPECT_EQ(0x0A0B0C0Du, dwRequest);
    EXPECT_EQ(2001, wFunction);
    EXPECT_EQ(2u, dwMsgType);
    EXPECT_EQ(40u, dwCompletion);
    DWORD cbOption = 0, cbBody = 0;
    LPBYTE lpOption = NULL, lpBody = NULL;
    ASSERT_TRUE(CTAFamily::SplitAnswer(TAFAMILY_INET, &m, &cbOption, &cbBody, &lpOption, &lpBody));
    EXPECT_EQ(2u, cbOption);
    EXPECT_EQ(p.data() + 14, lpOption);
    EXPECT_EQ(3u, cbBody);
    EXPECT_EQ(p.data() + 16, lpBody);

    // A header cut short gives nothing; a raw length past the buffer is not
    // handed out as a body.
    SKEPMSG cut = Over(p, 13);
    EXPECT_FALSE(CTAFamily::GetAnswerIds(TAFAMILY_INET, &cut, &dwRequest, &wFunction, NULL, NULL));
    p[8] = 0xFF;
    EXPECT_FALSE(CTAFamily::SplitAnswer(TAFAMILY_INET, &m, &cbOption, &cbBody, &lpOption, &lpBody));

    // Family 14000: the request number of the binary sub-header, none in
    // plain text, and a binary content shorter than its sub-header is no
    // answer header.
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 24\r\n\r\n";
    std::vector<BYTE> h(head.begin(), head.end());
    std::vector<BYTE> sub(24, 0);
    sub[0] = 1;
    sub[2] = 3;
    sub[5] = 0x44;
    h.insert(h.end(), sub.begin(), sub.end());
    SKEPMSG mh = Over(h, (DWORD)h.size());
    ASSERT_TRUE(CTAFamily::GetAnswerIds(TAFAMILY_5XH, &mh, &dwRequest, &wFunction, &dwMsgType,
                                        &dwCompletion));
    EXPECT_EQ(0x44u, dwRequest);
    DWORD dwCompression = 0, dwCipher = 0, cbHeader = 0, cbPacked = 0, cbRaw = 0;
    ASSERT_TRUE(CTAFamily::ParseAnswerHeader(TAFAMILY_5XH, &mh, &dwCompression, &dwCipher,
                                             &cbHeader, &cbOption, &cbPacked, &cbRaw));
    EXPECT_EQ(3u, dwCompression);
    EXPECT_EQ(4u, cbRaw);
    EXPECT_EQ(h.size(), cbPacked);
    std::string shortHead = "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n";
    std::vector<BYTE> s(shortHead.begin(), shortHead.end());
    s.insert(s.end(), sub.begin(), sub.begin() + 8);
    SKEPMSG ms = Over(s, (DWORD)s.size());
    // Content shorter than the sub-header is read as plain text.
    ASSERT_TRUE(CTAFamily::ParseAnswerHeader(TAFAMILY_5XH, &ms, &dwCompression, &dwCipher,
                                             &cbHeader, &cbOption, &cbPacked, &cbRaw));
    EXPECT_EQ(0u, dwCompression);
    EXPECT_EQ(8u, cbRaw);
    ASSERT_TRUE(CTAFamily::GetAnswerIds(TAFAMILY_5XH, &ms, &dwRequest, NULL, NULL, NULL));
    EXPECT_EQ(0u, dwRequest);
}

struct CheckCase {
    const char* name;
    DWORD dwFamily;
    std::vector<BYTE> packet;
    DWORD cbText;
    BOOL bAccepted;
    DWORD dwType;
    DWORD dwCode;
    std::string text;
};

std::vector<BYTE> Answer14(DWORD dwRequest, WORD wFunction, const std::vector<BYTE>& body) {
    std::vector<BYTE> p(16 + body.size(), 0);
    memcpy(&p[5], &dwRequest, 4);
    p[10] = (BYTE)wFunction;
    p[11] = (BYTE)(wFunction >> 8);
    p[12] = (BYTE)body.size();
    p[13] = (BYTE)(body.size() >> 8);
    p[14] = p[12];
    p[15] = p[13];
    if (!body.empty()) memcpy(&p[16], body.data(), body.size());
    return p;
}

TEST(TAFamily, AnswerCheckTellsErrorAndUnexpectedAnswers) {
    const std::string kFunctionText =
        "\xb4\xa6\xc0\xed\xb4\xed\xce\xf3,\xd0\xad\xd2\xe9\xb0\xe6\xb1\xbe\xcc\xab\xb8\xdf\xa1\xa3";
    const std::string kDecodeText = "\xca\xfd\xbe\xdd\xbd\xe2\xb0\xfc\xb4\xed\xce\xf3\xa1\xa3";
    const std::vector<CheckCase> cases = {
        {"expected function", 11, Answer11(9, 2000, {1}), 64, TRUE, 0, 0, ""},
        {"push with any function", 11, Answer11(0, 777, {1}), 64, TRUE, 0, 0, ""},
        {"error answer", 11, Answer11(9, 100, ErrorBody(6, 12, 1234, "no")), 64, FALSE, 4, 1234,
         "no"},
        {"error answer cut to the buffer", 11, Answer11(9, 100, ErrorBody(6, 12, 5, "abcdef")), 4,
         FALSE, 4, 5, "abc"},
        // Mended: an error answer is an error even without request number.
        {"error push", 11, Answer11(0, 100, ErrorBody(6, 12, 77, "x")), 64, FALSE, 4, 77, "x"},
        // Mended: an error answer too short for its code and text.
        {"short error answer", 11, Answer11(9, 100, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}), 64, FALSE, 7,
         10013, kDecodeText},
        {"text without end", 11, Answer11(9, 100, {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 'h', 'i'}),
         64, FALSE, 4, 2, "hi"},
        {"unexpected function", 11, Answer11(9, 101, {1}), 64, FALSE, 7, 10007, kFunctionText},
        {"fixed text cut", 11, Answer11(9, 101, {1}), 5, FALSE, 7, 10007,
         kFunctionText.substr(0, 4)},
        {"family 14 error", 14, Answer14(3, 4200, ErrorBody(16, 22, 4321, "bad")), 64, FALSE, 4,
         4321, "bad"},
        {"family 14 answer", 14, Answer14(3, 2000, {1, 2}), 64, TRUE, 0, 0, ""},
        {"cut header", 11, std::vector<BYTE>(10, 0), 64, FALSE, 7, 10013, kDecodeText},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> packet = c.packet;
        SKEPMSG m = Over(packet, (DWORD)packet.size());
        DWORD dwType = 0, dwCode = 0;
        char szText[64];
        memset(szText, 'Z', sizeof(szText));
        EXPECT_EQ(c.bAccepted,
                  CTAFamily::CheckAnswer(c.dwFamily, 2000, &m, &dwType, &dwCode, szText, c.cbText));
        if (!c.bAccepted) {
            EXPECT_EQ(c.dwType, dwType);
            EXPECT_EQ(c.dwCode, dwCode);
            EXPECT_EQ(c.text, std::string(szText));
        }
    }
    std::vector<BYTE> any = Answer11(9, 2000, {1});
    SKEPMSG m = Over(any, (DWORD)any.size());
    EXPECT_TRUE(CTAFamily::CheckAnswer(TAFAMILY_5XH, 1, &m, NULL, NULL, NULL, 0));
    DWORD dwType = 0, dwCode = 0;
    EXPECT_FALSE(CTAFamily::CheckAnswer(12, 2000, &m, &dwType, &dwCode, NULL, 0));
    EXPECT_EQ(10006u, dwCode);
}

TEST(TAFamily, DecodedLengthIsStoredAndProbePacketsAreChecked) {
    std::vector<BYTE> p = Answer11(9, 2000, std::vector<BYTE>(20, 1));
    p[8] = 50;  // raw length before decoding
    SKEPMSG m = Over(p, (DWORD)p.size());
    ASSERT_TRUE(CTAFamily::SetAnswerPackedLength(TAFAMILY_INET, &m, 50));
    EXPECT_EQ(50, p[6]);
    EXPECT_EQ(50u, m.m_cbBody);

    BYTE buf[16];
    DWORD cbHeader = 0, cbOption = 9;
    EXPECT_FALSE(CTAFamily::InitProbeRequest(TAFAMILY_5X, buf, 10, 14, &cbHeader, &cbOption));
    ASSERT_TRUE(CTAFamily::InitProbeRequest(TAFAMILY_INET, buf, 16, 11, &cbHeader, &cbOption));
    ASSERT_TRUE(CTAFamily::FinishProbeRequest(TAFAMILY_INET, buf, 16, 5, 2));
    const BYTE expected[14] = {0x0B, 0, 0, 0, 0, 0, 2, 0, 2, 0, 5, 0, 0, 100};
    EXPECT_EQ(0, memcmp(expected, buf, 14));
    EXPECT_EQ(0xFFFFFFFFu, CTAFamily::ProbeAnswerLength(TAFAMILY_5X, buf, 15, 15));
    EXPECT_EQ(16u, CTAFamily::ProbeAnswerLength(TAFAMILY_INET, buf, 16, 14));
}

}  // namespace

namespace {

class TAFamilyPeer : public skeptest::ModelFixture {};

// Answers of family 14000 carry a request number only in binary content; a
// plain answer belongs to the oldest request waiting on the peer.
TEST_F(TAFamilyPeer, PlainHttpAnswerGoesToTheOldestWaitingRequest) {
    Start();
    skeptest::TestPeer* pPeer = new skeptest::TestPeer(model);
    skeptest::TestClient* pClient = new skeptest::TestClient(model);
    LPSKEPTRANSACTION pOldest = pPeer->AddPending(pClient);
    LPSKEPTRANSACTION pNewer = pPeer->AddPending(pClient);
    LPSKEPTRANSACTION pRecving = model->NewTransaction(0, SKEP_TRANSACTION_RECVING, 0);
    ASSERT_NE(nullptr, pRecving);
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    LPSKEPMSG pMsg = pRecving->m_pAnsMsg;
    memcpy(pMsg->m_lpBuffer, answer.data(), answer.size());
    pMsg->m_cbUsed = (DWORD)answer.size();

    LPSKEPTRANSACTION pFound = NULL;
    WORD wFunction = 9;
    DWORD dwMsgType = 9, dwCompletion = 0;
    ASSERT_TRUE(TAFindAnswerTransaction(pPeer, TAFAMILY_5XH, pRecving, &pFound, &wFunction,
                                        &dwMsgType, &dwCompletion));
    EXPECT_EQ(pOldest, pFound);
    EXPECT_EQ(0, wFunction);
    EXPECT_EQ(100u, dwCompletion);
    // Taken off the pending list: the next plain answer finds the newer one.
    LPSKEPTRANSACTION pNext = NULL;
    ASSERT_TRUE(TAFindAnswerTransaction(pPeer, TAFAMILY_5XH, pRecving, &pNext, NULL, NULL, NULL));
    EXPECT_EQ(pNewer, pNext);
    // A family-11 answer without request number is nobody's.
    std::vector<BYTE> push = Answer11(0, 5, {1});
    memcpy(pMsg->m_lpBuffer, push.data(), push.size());
    pMsg->m_cbUsed = (DWORD)push.size();
    LPSKEPTRANSACTION pNone = pOldest;
    ASSERT_TRUE(TAFindAnswerTransaction(pPeer, TAFAMILY_INET, pRecving, &pNone, NULL, NULL, NULL));
    EXPECT_EQ(nullptr, pNone);

    // The found requests now belong to this test: they end as delivered ones.
    for (LPSKEPTRANSACTION p : {pFound, pNext}) {
        pPeer->Lock();
        pPeer->AddCompleted(p);
        pPeer->Unlock();
    }
    model->ReleaseTransaction(pRecving);
    model->Cleanup();
    pPeer->Release();
    pClient->Release();
}

}  // namespace
