// The per-broker trade display settings: the switches, numbers and column
// layouts that the native trade screens read (risk prompts before an order,
// the change-password rules, the rows of the transfer and repayment
// screens, the position lists' columns and functions, bond quantity
// scaling).
//
// Every value has a built-in default; the broker's configuration pack may
// override any of them in home/jycfg/jycfg<broker id>/VovUruroConfig_V2.plist
// under the caches folder. The file is read once, when the one shared
// object is made, and never written; nothing changes a value afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "value/value.h"

namespace trade {

class VovUruroConfig_V2 {
public:
    // The one settings object of the process, made on the first call from
    // the file of the trade core's current broker. The host type plays no
    // part: every host type of a broker shares one file and one object.
    static std::shared_ptr<const VovUruroConfig_V2> sharedInstance(uint64_t hostType);

    // Defaults, then the values of the file at the path (a missing or
    // unreadable file, or one whose root is not a dictionary, leaves the
    // defaults).
    explicit VovUruroConfig_V2(std::string path);

    // The settings file of a broker under the caches folder.
    static std::string PathForBroker(int64_t qsid);
    // Forgets the shared object, so that the next sharedInstance reads the
    // file again (tests only).
    static void ResetSharedForTesting();

    // How many times a bond order's entered quantity is sent: the Shanghai
    // flag (TRADEBASE_JYWTSLCVTSH) scales Shanghai bond orders by 10 and the
    // Shenzhen flag (TRADEBASE_JYWTSLCVTSZ) Shenzhen ones, each only when it
    // is exactly 1. Anything that is not a bond (bond flag below 0) or is
    // traded elsewhere is sent as entered.
    int64_t BondQuantityFactor(int32_t market, int32_t bondFlag) const;

    // ---- Integers ----
    int64_t nTSTSXXFS = 1;
    int64_t nIsNeedRiskAlert = 1;
    int64_t nJYXGMM_NumMin = 6;
    int64_t nJYXGMM_NumMax = 6;
    int64_t nJYXGMM_KeyboardType = 0;
    int64_t nJZYECX_Num = 0;
    int64_t TRADEBASE_JYWTSLCVTSH = 0;
    int64_t TRADEBASE_JYWTSLCVTSZ = 0;
    int64_t nTSFXXYQS = 0;
    int64_t nCCStockDisplayList = 0;

    // ---- Switches ----
    bool isDisplayYGHK = true;
    bool isDisplayZS = true;
    bool isHiddenZJGJ_MM = true;
    bool isHiddenDBPtoRZ = true;
    bool isHiddenZJYE = true;
    bool isQueryCXKQZJ = true;
    bool isDisplayDYHYZZZKQZJ = true;
    bool isNotEnableClickedZDHY_MQHK = false;
    bool isSDJYSupportRZ = true;
    bool isShowRZKY = false;
    bool isHiddenZDHYFZ_MQHK = true;
    bool isHiddenKYZJ_ZJGJ = false;
    bool isMMDisplay_YZZZ = true;
    bool isHiddenSDHQ_XQHQ = true;
    bool isFilterZCZHInfo_DYZYW = false;
    bool isDisplayFYH_ZJDB = false;
    bool isChangeHintInfo_ZJDB = false;
    bool isGetYHSL_XQHQ = true;
    bool isNeedWipeData = true;

    // ---- Texts (and, for the keys below, whatever the file stored) ----
    platform::Value sendAgreementMQHQ{"3204"};
    platform::Value sendAgreementXQHQ{"3238"};
    platform::Value getStrZJDB_KYZJ{"0"};
    platform::Value getStrXQHQ_YHSLAndKHSL{"0"};
    platform::Value strJYXGMM_HintInfo{""};
    std::string filePath;

    // ---- Column sets: pages of columns, each column one {field spec: title} ----
    platform::Value arrStockDisplayListView_MQHK;
    platform::Value arrStockDisplayListView_MQHQ;
    platform::Value arrStockDisplayListView_XJHK;
    platform::Value arrStockDisplayListView_XQHQ;
    platform::Value arrStockDisplayListView_RZMR;
    platform::Value arrStockDisplayListView_RZMC;
    platform::Value arrStockDisplayListView_DBPMC;
    platform::Value arrStockDisplayListView_DBPMR;
    platform::Value arrStockDisplayListView_GGTCC;
    platform::Value arrDisplayDataXJHK_YH;

    // ---- Tables ----
    platform::Value XYJYCCShowData;
    platform::Value XYJYCCSwitchNameData;
    platform::Value dictXTZDSXHKAndZDHY;

private:
    void SetDefaults();
    void ReadFile();
};

}  // namespace trade
