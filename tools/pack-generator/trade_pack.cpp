// home/jycfg: the broker list eTrade.xml of the trade layers. One invented
// broker whose trade sites all name the trade cluster of roved.xml (the
// loopback server's trading port), with branches, login modes, security
// modes, login-form options, a branch map and login settings. The Hong Kong
// and futures sites are written in both spellings the readers use: the
// classic layer reads GGjySite and QHjySite, the trade core GgjySite and
// QhjySite.
//
// home/jycfg/customsetting.plist: the trade settings, with the login tip.
//
// home/jycfg/scinfo2.ini: the market class table (GB18030), one class per
// key with its 17 comma-ended fields: market, code pattern, type, account
// kind, name, price decimals, currency, bond flag (-1: not a bond), unit, then the
// quantity steps, limits and fees.
#include <string>

#include "pack_writer.h"
#include "text/text_encoding.h"

namespace pack {
namespace {

// The cluster of roved.xml that holds the loopback server's trading host.
constexpr char kTradeCluster[] = "2";

constexpr struct {
    int accountType;
    const char* hostTypes;
    const char* prompt;
} kLoginModes[] = {
    {8, "0,1", "资金账号"},
    {9, "0", "客户号"},
    {8, "2", "港股账号"},
};

constexpr struct {
    const char* id;
    const char* name;
    int hostType;
    int noPrefix;
    const char* prefix;
} kBranches[] = {
    {"101", "滨江营业部", 0, 0, "10"},
    {"102", "海港营业部", 0, 0, "20"},
    {"201", "滨江信用业务部", 1, 1, ""},
    {"301", "海港境外业务部", 2, 1, ""},
};

constexpr struct {
    int id;
    int hostType;
    const char* ranges;
} kBranchMap[] = {
    {101, 0, "1000-1999;"},
    {102, 0, "2000-2999;3000-3499;"},
    {201, 1, "5000-5999"},
};

constexpr char kMarketClasses[] =
    "; market classes of the trade screens\r\n"
    "SC_NUM=9\r\n"
    "SC_0001=1,60,0,1,沪A主板,2,0,-1,股,100,100,100,100,100,1000000,0,0,\r\n"
    "SC_0002=1,68,1,1,沪科创板,2,0,-1,股,200,1,200,1,200,100000,0,0,\r\n"
    "SC_0003=1,900,2,3,沪B股,3,1,-1,股,100,100,100,100,100,1000000,0,0,\r\n"
    "SC_0004=1,51,3,1,沪基金,3,0,-1,份,100,100,100,100,100,1000000,0,0,\r\n"
    "SC_0005=0,00,0,0,深A主板,2,0,-1,股,100,100,100,100,100,1000000,0,0,\r\n"
    "SC_0006=0,30,1,0,深创业板,2,0,-1,股,100,100,100,100,100,300000,0,0,\r\n"
    "SC_0007=0,200,2,2,深B股,2,2,-1,股,100,100,100,100,100,1000000,0,0,\r\n"
    "SC_0008=0,15,3,0,深基金,3,0,-1,份,100,100,100,100,100,1000000,0,0,\r\n"
    "SC_0009=0,43,4,12,三板,2,0,-1,股,100,100,100,100,100,1000000,0,0,\r\n";

}  // namespace

void WriteTradePack(const Output& out) {
    XmlText xml;
    xml.Open("ProfileOfSystem").Body();
    xml.Open("Classification").Attr("Name", "Sample brokers").Body();
    xml.Open("ITEM")
        .Attr("QsTag", "Sample Securities")
        .Attr("ClassificationName", "Sample brokers")
        .Attr("QsId", 88)
        .Attr("QsJc", "SAMPLE")
        .Attr("QsBs", "sample")
        .Attr("MustTXMM", 0)
        .Attr("MustDTKL", 0)
        .Attr("ZJZHMaxLen", 12)
        .Attr("PtjySite", kTradeCluster)
        .Attr("XyjySite", kTradeCluster)
        .Attr("GGjySite", kTradeCluster)
        .Attr("GgjySite", kTradeCluster)
        .Attr("QHjySite", kTradeCluster)
        .Attr("QhjySite", kTradeCluster)
        .Attr("QqjySite", kTradeCluster)
        .Attr("OTCjySite", "")
        .Body();

    xml.Open("LoginMode").Body();
    for (const auto& mode : kLoginModes)
        xml.Open("ITEM")
            .Attr("AccountType", mode.accountType)
            .Attr("HostType", mode.hostTypes)
            .Attr("Prompt", mode.prompt)
            .Close();
    xml.Close();

    xml.Open("Branch").Body();
    for (const auto& branch : kBranches)
        xml.Open("ITEM")
            .Attr("AutoFill", 1)
            .Attr("NoPrefix", branch.noPrefix)
            .Attr("HostType", branch.hostType)
            .Attr("ID", branch.id)
            .Attr("Name", branch.name)
            .Attr("Prefix", branch.prefix)
            .Close();
    xml.Close();

    xml.Open("SecurityMode").Body();
    xml.Open("ITEM").Attr("SecurityType", 0).Attr("Prompt", "Zav加密").Close();
    xml.Open("ITEM").Attr("SecurityType", 1).Attr("Prompt", "认证口令").Close();
    xml.Close();

    xml.Open("Misc").Body();
    xml.Open("Option")
        .Attr("SwapCombo", 0)
        .Attr("ColorYzm", 1)
        .Attr("ZJZHMaxLen", 12)
        .Attr("MustDigitPwd", 1)
        .Attr("MustAccountLen", 0)
        .Attr("MaxAccountLen", 12)
        .Attr("AqfsCombo", 1)
        .Attr("HasCxMode", 0)
        .Attr("YybWeight", 0)
        .Attr("VipXMB", 0)
        .Attr("SUPPORTLIMITMOD", "YES")
        .Attr("UrlApplyAuthPass", "")
        .Attr("UrlModifyAuthPass", "")
        .Close();
    xml.Close();

    xml.Open("BranchMap").Attr("MAXACCOUNTLEN", 12).Attr("MUSTACCOUNTLEN", 8).Attr("HEADLEN", 4);
    xml.Body().Open("yybs").Body();
    for (const auto& branch : kBranchMap)
        xml.Open("ITEM")
            .Attr("ID", branch.id)
            .Attr("HostType", branch.hostType)
            .Attr("Prefix", branch.ranges)
            .Close();
    xml.Close().Close();

    xml.Open("LOGINSET")
        .Attr("buse", 1)
        .Attr("PwdMaxLength", 6)
        .Attr("pwdType", 0)
        .Attr("AuthMaxLength", 8)
        .Attr("AuthType", 0)
        .Attr("MAXZHLEN", 12)
        .Close();

    WriteOut(out.home + "/jycfg/eTrade.xml", xml.Text());
    // The trade settings with the login tip and its (invented) number.
    WritePlistOut(out.home + "/jycfg/customsetting.plist",
                  platform::Value(platform::Dictionary{
                      {"zcmmflag", -1},
                      {"zrmmflag", -1},
                      {"yzmsecond", 180},
                      {"logintipinfo", platform::Array{platform::Value("客服热线"),
                                                       platform::Value("000-0000-0000")}},
                      {"TSTSXXFS", 0},
                      {"IsNeedRiskAlert", 0}}));
    WriteOut(out.home + "/jycfg/scinfo2.ini", platform::Utf8ToGb18030(kMarketClasses).text);
}

}  // namespace pack
