// The margin-trading (credit account) settings of the classic trade layer:
// the titles and ids of the credit menu, the trade function that serves each
// credit operation for a broker, the labels and texts of the collateral
// transfer form, the key=value pieces of the collateral transfer request and
// yes/no switches by broker number or menu id.
//
// Every answer is fixed: it depends on the argument, the broker number the
// caller passes, the account's credit flag and the per-broker switches,
// which keep the values they have when the object is made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trade {

// The per-broker switches of the credit operations.
struct CreditSwitches {
    bool m_brzmrptcx = false;   // margin buy on the common function
    bool m_brqmcptcx = false;   // short sale
    bool m_bmqhkptcx = false;   // sell to repay
    bool m_bmqhqptcx = false;   // buy to return
    bool m_bxqhqptcx = false;   // return held securities
    bool m_bdbphzptcx = true;   // collateral transfer
    bool m_bhsmode = false;     // the broker's counter-party mode
    bool m_bxjhkptcx = false;   // cash repayment
    bool m_brqmcnosjwt = true;  // short sale without market orders
    bool m_bdbpmr = true;
    bool m_bdbpmc = true;
    std::string m_alldfxw = ",0,";  // counter-party seat codes, each between commas
};

class zsrzrq {
public:
    CreditSwitches m_tradeccf;
    // The account's credit flag: set until a login copies the client's.
    bool m_bxyjyflag = true;

    // ---- Function numbers by broker (-1: none) ----------------------------------
    int32_t ZSRZRQ_0026(int32_t b) const;  // margin buy
    int32_t ZSRZRQ_0027(int32_t b) const;  // short sale
    int32_t ZSRZRQ_0028(int32_t b) const;  // sell to repay
    int32_t ZSRZRQ_0029(int32_t b) const;  // buy to return
    int32_t ZSRZRQ_0030(int32_t b) const;  // return held securities
    int32_t ZSRZRQ_0031(int32_t b) const;  // collateral transfer
    int32_t ZSRZRQ_0032(int32_t b) const;
    int32_t ZSRZRQ_0035(int32_t b) const;  // cash repayment

    // ---- Other answers by broker --------------------------------------------------
    int32_t ZSRZRQ_0019(int32_t a, int32_t b) const;
    int32_t ZSRZRQ_0038(int32_t b) const { return b == 32 ? 7 : 6; }
    bool ZSRZRQ_0039(int32_t b) const { return b == 32; }
    // Broker 32: the rate in the text as a yearly percentage; "" otherwise.
    std::string ZSRZRQ_0041(std::string_view rate, int32_t b) const;
    int32_t ZSRZRQ_0042(int32_t b) const;
    int32_t ZSRZRQ_0044(int32_t b) const { return b == 15 ? 7 : 6; }
    bool ZSRZRQ_0046(int32_t b) const { return b == 15; }
    int32_t ZSRZRQ_0047(int32_t b) const { return ZSRZRQ_0048(b) ? 5 : 4; }
    bool ZSRZRQ_0048(int32_t b) const;
    bool ZSRZRQ_0049(int32_t menuId, int32_t b) const { return menuId == 8147 && b == 32; }
    int32_t ZSRZRQ_0051(int32_t b) const { return ZSRZRQ_0052(b) ? 7 : 6; }
    bool ZSRZRQ_0052(int32_t b) const { return b == 4 || b == 49; }
    int32_t ZSRZRQ_0055(int32_t b) const { return b == 114 ? 201 : 317; }
    bool ZSRZRQ_0071(int32_t b) const { return b == 21; }
    // Whether the transfer request carries the counter-party's branch,
    // client and password.
    bool ZSRZRQ_0073(int32_t b) const;
    bool ZSRZRQ_0075(int32_t b) const { return b == 1 || m_tradeccf.m_bhsmode; }
    bool ZSRZRQ_0076(int32_t b) const { return b == 1 || b == 16 || b == 28; }
    bool ZSRZRQ_0077(int32_t b) const { return b == 16; }
    bool ZSRZRQ_0079(int32_t b) const { return b == 4; }
    std::string ZSRZRQ_0080(int32_t b) const;
    // Whether the transfer request repeats the counter-party's shareholder
    // and seat codes.
    bool ZSRZRQ_0083(int32_t b) const { return b == 21 || b == 50; }

    // ---- Answers by credit menu id ------------------------------------------------
    bool ZSRZRQ_0011(int32_t m) const { return m == 8120 && m_bxyjyflag; }
    std::string ZSRZRQ_0012(int32_t m) const;  // title
    bool ZSRZRQ_0013(int32_t m) const;
    bool ZSRZRQ_0017(int32_t m) const;
    int32_t ZSRZRQ_0018(int32_t m) const;  // function number; 0 for none
    bool ZSRZRQ_0020(int32_t m) const { return m == 8122; }
    int32_t ZSRZRQ_0036(int32_t m) const;
    bool ZSRZRQ_0056(int32_t m) const;
    bool ZSRZRQ_0084(int32_t m) const { return m >= 8144 && m <= 8149; }
    bool ZSRZRQ_0085(int32_t m) const { return m != 8148; }
    bool ZSRZRQ_0086(int32_t m) const { return m == 8144 || m == 8146 || m == 8147 || m == 8148; }
    bool ZSRZRQ_0087(int32_t m) const { return m == 8145 || m == 8149; }
    bool ZSRZRQ_0088(int32_t m) const { return m == 8149; }
    bool ZSRZRQ_0089(int32_t m) const { return m == 8147; }
    bool ZSRZRQ_0090(int32_t m) const { return m == 8146; }
    bool ZSRZRQ_0091(int32_t m) const { return m == 8145; }
    bool ZSRZRQ_0092(int32_t m) const { return m == 8144; }

    // ---- Answers by position (-1 or "" past the end) --------------------------------
    int32_t ZSRZRQ_0025(int32_t i) const;  // trade menu ids
    int32_t ZSRZRQ_0008(int32_t i) const;  // query menu ids
    std::string ZSRZRQ_0021(int32_t i) const;
    std::string ZSRZRQ_0034(int32_t i) const;

    // ---- Fixed answers --------------------------------------------------------------
    std::string ZSRZRQ_0001() const { return "信用"; }
    std::vector<std::string> ZSRZRQ_0002() const;
    std::vector<std::string> ZSRZRQ_0003() const;
    std::vector<std::vector<std::string>> ZSRZRQ_0024() const;
    std::string ZSRZRQ_0004() const { return "xinyong.png"; }
    std::string ZSRZRQ_0005() const { return "xinyong_press.png"; }
    bool ZSRZRQ_0006() const { return m_bxyjyflag; }
    std::string ZSRZRQ_0007() const { return "正在查询信用信息......"; }
    int32_t ZSRZRQ_0009() const { return 8162; }
    int32_t ZSRZRQ_0010() const { return 8163; }
    int32_t ZSRZRQ_0014() const { return 8121; }
    int32_t ZSRZRQ_0015() const { return 8120; }
    int32_t ZSRZRQ_0016() const { return 8164; }
    int32_t ZSRZRQ_0022() const { return 3; }
    int32_t ZSRZRQ_0023() const { return 8; }
    int32_t ZSRZRQ_0033() const { return 2; }
    bool ZSRZRQ_0037() const { return m_tradeccf.m_brqmcnosjwt; }
    int32_t ZSRZRQ_0040() const { return 1184; }
    int32_t ZSRZRQ_0045() const { return 370; }
    int32_t ZSRZRQ_0050() const { return 211; }
    int32_t ZSRZRQ_0053() const { return 5; }
    int32_t ZSRZRQ_0054() const { return 301; }
    std::string ZSRZRQ_0043() const { return "委托数量大于最大可交易数量,"; }
    std::string ZSRZRQ_0078() const { return "委托数量大于最大可交易数量,交易可能不会成功!"; }
    std::string ZSRZRQ_0057() const { return "担保品划转"; }
    bool ZSRZRQ_0066() const { return !m_tradeccf.m_alldfxw.empty(); }
    std::string ZSRZRQ_0068() const { return "普通深圳席位号填写有误,请向营业部确认后重新划转"; }
    // The key=value pieces of the collateral transfer request.
    std::string ZSRZRQ_0070() const {
        return "FuncID=%i&F123=%@&F140=%@&F173=%@&F213='X'&F166=%i&F130=%i&";
    }
    std::string ZSRZRQ_0072() const { return "F244=%@&F242=%@&"; }
    std::string ZSRZRQ_0074() const { return "F299=%@&F298=%@&F158=%@&"; }
    std::string ZSRZRQ_0081() const;  // the confirmation text of a transfer
    std::string ZSRZRQ_0082() const { return "F299=%@&F298=%@&F158=%@&F245=%i&"; }
    std::string ZSRZRQ_0093() const { return "还券确认"; }
    std::string ZSRZRQ_0094() const { return "还款确认"; }
    std::string ZSRZRQ_0095() const { return "普通账号 "; }

    // ---- The collateral transfer form ------------------------------------------------
    int32_t ZSRZRQ_0058(int32_t) const { return 7; }
    std::string ZSRZRQ_0059(int32_t) const { return "划转方向 "; }
    std::string ZSRZRQ_0060(int32_t) const { return "信用股东 "; }
    std::string ZSRZRQ_0061(int32_t) const { return "普通股东 "; }
    std::string ZSRZRQ_0062(int32_t) const { return "普通席位 "; }
    std::string ZSRZRQ_0063(int32_t) const { return "证券代码 "; }
    std::string ZSRZRQ_0064(int32_t) const { return "最大可划 "; }
    std::string ZSRZRQ_0065(int32_t) const { return "划转数量 "; }
    // Whether the seat code is one of the counter-party seat codes.
    bool ZSRZRQ_0067(std::string_view seat) const;
    bool ZSRZRQ_0069(int32_t value) const { return value == 0; }
};

// Fills a template of the transfer request: each "%i" or "%@" in turn takes
// the next value (already escaped by the caller); "%%" writes "%".
std::string FillRequestTemplate(std::string_view pattern, const std::vector<std::string>& values);

}  // namespace trade
