// The quote data service: limit prices by a table of markets, codes, names
// and closes (ST marks, three-decimal funds, half units, securities without
// a limit), the security types behind them, and a quote information request
// translated, sent as a redirect job and answered as JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datasvc_fakes.h"
#include "hqdataservice.h"
#include "temp_folder.h"

namespace {

using zav::mobile::CHQDataService;

struct LimitCase {
    int nMarket;
    const char* lpszCode;
    const char* lpszName;
    float fClose;
    float fUp;
    float fDown;
};

TEST(HQDataService, LimitPrices) {
    const LimitCase cases[] = {
        // 10% stocks: main boards of both markets, type 8 (002...), type 9 (30...).
        {1, "600000", "Bank", 10.00f, 11.00f, 9.00f},
        {0, "000001", "Bank", 12.34f, 13.57f, 11.11f},
        {0, "002415", "Tech", 30.00f, 33.00f, 27.00f},
        {0, "300750", "Growth", 7.77f, 8.55f, 6.99f},
        {0, "200011", "B share", 5.00f, 5.50f, 4.50f},
        // Half a unit rounds up, on both sides.
        {1, "600001", "Iron", 10.05f, 11.06f, 9.05f},
        // 5%: "ST" anywhere (*ST, S*ST), a leading 'S', XDS / XRS / DRS.
        {1, "600002", "ST Steel", 3.33f, 3.50f, 3.16f},
        {1, "600003", "*ST Ship", 0.50f, 0.53f, 0.48f},
        {1, "600004", "S*ST Mine", 4.00f, 4.20f, 3.80f},
        {0, "000004", "SCoal", 4.00f, 4.20f, 3.80f},
        {0, "000005", "XDSOil", 8.88f, 9.32f, 8.44f},
        {0, "000006", "XRSGas", 8.88f, 9.32f, 8.44f},
        {1, "600007", "DRSAir", 8.88f, 9.32f, 8.44f},
        // 'X' and 'D' alone are no marks.
        {1, "600008", "XD Port", 8.88f, 9.77f, 7.99f},
        // Funds: three decimals, 10%.
        {0, "159915", "ETF", 1.234f, 1.357f, 1.111f},
        {1, "510050", "ETF", 2.500f, 2.750f, 2.250f},
        // No limit: first trading day, other markets, B shares of market 1,
        // bonds, repurchase, indices.
        {1, "600009", "NNew", 10.00f, 0, 0},
        {2, "600000", "Bank", 10.00f, 0, 0},
        {1, "900901", "B share", 1.00f, 0, 0},
        {0, "131810", "Repo", 100.0f, 0, 0},
        {1, "000001", "Index", 3000.0f, 0, 0},
        {0, "399001", "Index", 9000.0f, 0, 0},
        {1, "", "Empty", 10.00f, 0, 0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::string(c.lpszCode) + " " + c.lpszName + " market " +
                     std::to_string(c.nMarket));
        const float fUp =
            CHQDataService::CalcDZT(c.lpszCode, c.lpszName, (WORD)c.nMarket, TRUE, c.fClose);
        const float fDown =
            CHQDataService::CalcDZT(c.lpszCode, c.lpszName, (WORD)c.nMarket, FALSE, c.fClose);
        EXPECT_FLOAT_EQ(c.fUp, fUp);
        EXPECT_FLOAT_EQ(c.fDown, fDown);
    }
}

TEST(HQDataService, SecurityTypes) {
    const struct {
        int nMarket;
        const char* lpszCode;
        int nType;
    } cases[] = {
        {0, "000001", 0},  {0, "002001", 8},  {0, "003001", 8},  {0, "004001", 8},
        {0, "005001", 0},  {0, "030001", 1},  {0, "080001", 1},  {0, "010001", 10},
        {0, "100001", 2},  {0, "110001", 3},  {0, "120001", 4},  {0, "130001", 5},
        {0, "150001", 6},  {0, "160001", 6},  {0, "170001", 6},  {0, "180001", 6},
        {0, "140001", 10}, {0, "200001", 7},  {0, "300001", 9},  {0, "390001", 10},
        {0, "430001", 21}, {0, "830001", 21}, {0, "900001", 10}, {0, "", 10},
        {0, "0", 10},      {1, "000300", 19}, {1, "001000", 13}, {1, "120001", 14},
        {1, "130001", 14}, {1, "110001", 15}, {1, "200001", 16}, {1, "300001", 19},
        {1, "400001", 19}, {1, "800001", 19}, {1, "580001", 12}, {1, "510001", 17},
        {1, "600001", 11}, {1, "750001", 13}, {1, "770001", 13}, {1, "700001", 19},
        {1, "900001", 21}, {1, "910001", 19}, {1, "9", 19},      {1, "A", 19},
        {2, "600001", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nType, CHQDataService::GetSecuType(c.nMarket, c.lpszCode))
            << c.nMarket << " " << c.lpszCode;
}

class HQDataServiceRig : public ::testing::Test {
protected:
    TempFolder dir;
    dsfake::Session session;
    dsfake::Client client{&session};
    dsfake::AppCore core{&session, &client, dir.Path() + "/"};
    CHQDataService service{&client, &core};
};

TEST_F(HQDataServiceRig, ExecuteKeys) {
    float fUp = -1, fDown = -1;
    EXPECT_EQ(0, service.Execute("CalcDZT", "600000", "Bank", "10.00", 1, &fUp, &fDown));
    EXPECT_FLOAT_EQ(11.0f, fUp);
    EXPECT_FLOAT_EQ(9.0f, fDown);
    EXPECT_EQ(0, service.SetOption("Target", 7u));
    DWORD dwTarget = 0;
    EXPECT_EQ(0, service.Execute("Target", &dwTarget));
    EXPECT_EQ(7u, dwTarget);
    EXPECT_EQ(1, service.Execute("Other"));
    EXPECT_EQ(0, service.SetOption("Other"));
}

TEST_F(HQDataServiceRig, RequestTranslatedSentAndAnsweredAsJson) {
    service.SetOption("Target", 3u);
    // The request number from the "req" member when none is given.
    ASSERT_EQ(0, service.SetOption("RedirectData", 0u,
                                   R"({"req":4611,"setcode":1,"code":"600000","reserved":200})"));
    ASSERT_EQ(0, service.Run(99, "", 0));
    ASSERT_EQ(1u, session.Sent().size());
    dsfake::Job* pJob = session.Sent().back();
    EXPECT_EQ("CTAJob_Redirect", pJob->m_strClass);
    EXPECT_EQ(4611u, pJob->m_dwReqNo);
    EXPECT_EQ(3u, pJob->m_dwTarget);
    ASSERT_EQ(14u, pJob->m_strBody.size());
    EXPECT_EQ(std::string("600000"), pJob->m_strBody.substr(4, 6));

    // The answer: one title of 100 bytes behind its count.
    std::string strAnswer(102, '\0');
    strAnswer[0] = 1;
    strAnswer.replace(2, 7, "Profile");
    strAnswer.replace(14, 9, "f10/p.txt");
    strAnswer[98] = 0;
    strAnswer[99] = 2;  // 512
    session.Answer(pJob, strAnswer);
    auto delivered = session.TakeDelivered();
    ASSERT_EQ(1u, delivered.size());
    EXPECT_EQ("Local:HQDataService", delivered[0].strName);
    EXPECT_EQ(0u, delivered[0].dwErrType);
    // (As the JSON writer of the base runtime writes it.)
    const std::string strJson =
        R"({"titlenum": 1,"list": [{"sTitle": "Profile","sFilePath": "f10\/p.txt",)"
        R"("nOffset": 0,"nLength": 512}]})";
    EXPECT_EQ(strJson + std::string(1, '\0'), delivered[0].strBody);

    // An answer too short for its fields: the error event instead.
    ASSERT_EQ(0, service.SetOption("RedirectData", 4611u, R"({"setcode":1,"code":"600000"})"));
    service.Run(100, "", 0);
    session.Answer(session.Sent().back(), std::string(1, '\0'));
    delivered = session.TakeDelivered();
    ASSERT_EQ(1u, delivered.size());
    EXPECT_EQ("Local:HQDataService", delivered[0].strName);
    EXPECT_EQ((DWORD)-1, delivered[0].dwErrType);
    EXPECT_EQ("该功能号翻译不存在(FuncID=4611)", delivered[0].strErrInfo);
}

TEST_F(HQDataServiceRig, TextThatIsNotJsonOrNotTranslatableSendsNothing) {
    EXPECT_EQ(-1, service.SetOption("RedirectData", 4611u, "{not json"));
    EXPECT_EQ(-1, service.SetOption("RedirectData", 4650u, R"({"code":"600000"})"));
    EXPECT_EQ(-1, service.SetOption("RedirectData", 0u, R"({"code":"600000"})"));
    EXPECT_TRUE(session.Sent().empty());
}

}  // namespace
