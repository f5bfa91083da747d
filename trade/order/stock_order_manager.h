// The order data manager: the model behind one order form, for one security
// on one side.
//
// It finds the security's market when only the code is known, polls the
// security's quote (trade function 102) on the user's refresh interval,
// runs the preparation queries that yield the shareholder account, the
// available funds, the maximum quantity and the risk information (1114,
// 1124, 1452, 110), and keeps every result as a ready-to-show text. Views
// read its members and observe its notices ("Manager_ShuaXin",
// "Manager_footViewGotData", "Manager_GotData", posted on the default
// notification centre with the manager as object).
//
// Every trade request is an IX dataset with the common fields of the trade
// account's session, sent on that session; answers come back on the main
// thread. Placing the order itself is built over SendRequest by the order
// placement. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logged_in_account.h"
#include "object/object.h"
#include "order_book_level.h"
#include "value/value.h"

class IXCommon;
class SessionMgrProtocol;

namespace core {
class ZAVCoreSDKDelegate;
}

namespace platform {
class Timer;
}

namespace trade {

class EGetData;
class TradeAccountRegistry;
struct ScStrucInfo;

// The manager's notices.
inline constexpr char kManagerShuaXin[] = "Manager_ShuaXin";
inline constexpr char kManagerFootViewGotData[] = "Manager_footViewGotData";
inline constexpr char kManagerGotData[] = "Manager_GotData";

// Keys of the risk information of the last pre-query.
inline constexpr char kRiskRetInfo[] = "ZAV_ID_RETINFO";
inline constexpr char kRiskCheckFlag[] = "ZAV_ID_XT_CHECKRISKFLAG";
inline constexpr char kRiskPromptText[] = "ZAV_ID_TSXX1";

// Security kinds (stype_h).
enum StockKind : int32_t {
    kKindStock = 1,
    kKindHongKong = 2,
    kKindBond = 31,          // bond flag 3
    kKindBondWithRate = 32,  // bond flag 0 to 2: shown with accrued interest and full price
};

// The fields of a request after the common ones, in order; a field that is
// set again replaces the earlier value in place.
using RequestFields = std::vector<std::pair<uint64_t, std::string>>;

// The text a user sees: the display conversion of a fixed text.
std::string ShownText(std::string_view text);

class ZavAStockManager : public virtual platform::Object {
public:
    // A manager over a trade core (the process's own unless a test gives
    // another).
    static std::shared_ptr<ZavAStockManager> Create();
    static std::shared_ptr<ZavAStockManager> Create(TradeAccountRegistry& registry);
    explicit ZavAStockManager(TradeAccountRegistry& registry);
    ~ZavAStockManager() override;
    ZavAStockManager(const ZavAStockManager&) = delete;
    ZavAStockManager& operator=(const ZavAStockManager&) = delete;

    // ---- Set-up, in this order for a new security ----
    // m_eGetData, setM_sdkdelegate, setHostType, setSttype, vtype, qtype_h;
    // then setCode and exchangeNameCode; then b_timerStart and startData.

    // Takes the session bridge (and the refresh interval) from the locator.
    void setM_sdkdelegate(core::ZAVCoreSDKDelegate* pDelegate);
    // Stores the account kind, takes its active trade account and rebuilds
    // the shareholder account list.
    void setHostType(uint64_t hostType);
    // Also sets the security kind: 7 gives Hong Kong, anything else a stock.
    void setSttype(int32_t sttype);
    // A new security: its kind's defaults; a code of five characters is a
    // Hong Kong security whatever was set before.
    void setCode(const std::string& code);
    // Looks up the market when it is not known and the code has six or
    // more characters; otherwise applies the market record and starts the
    // quote refresh.
    void startData();

    // ---- Operations ----
    // Stops and drops the quote refresh timer.
    void cleandata();
    // One quote request now (nothing for an empty code).
    void requestData();
    // Recomputes the buy/sell flag m_strMRMCFlag from side, account and
    // credit order kinds and the price type.
    void getMRMCFlag();
    // The price step of a Hong Kong price, "%.3f".
    static std::string getminMRChangePrice(std::string_view price);
    // The preparation chain: holdings, order types and the pre-query; run
    // after the first quote answer and after each successful order.
    void dealJYView(const std::string& code);
    // The pre-query with a buy/sell flag (the manager's code is sent).
    void sendAgreementData(const std::string& code, const std::string& flag);
    void sendAgreementGGT();
    // The maximum-quantity queries of A shares and bonds.
    void sendAgreementAG();
    void sendAgreementZQ();
    // The shown market name of a shareholder account kind ("" for others).
    static std::string getZHTypeString(int32_t kind);
    // The shown market name whose shareholder account the security uses.
    std::string getGDDMStr(int32_t kind) const;
    // Chooses the first shareholder account of the shown market name.
    void getRightGDDM(const std::string& name);

    // ---- What the order form and the book read beyond the members ----
    // The quantity an order of the entered quantity sends: a bond order's
    // quantity scaled by its own market's setting, every other order as
    // entered. The confirmation shows this number.
    std::string SentQuantity(const std::string& entered) const;
    // The security's market record, when the trade core has one.
    const ScStrucInfo* MarketRecord() const;
    // The limit-up and limit-down prices of the last quote answer by the
    // quote side's rule (market, code, name and previous close); 0 while
    // unknown.
    double limitUpPrice = 0;
    double limitDownPrice = 0;
    // Formats a price with the security's decimals (numDigitsFormat).
    std::string FormatPrice(double price) const;

    // ---- Requests ----
    // Sends one trade request on the trade account's session: the common
    // fields, then these; the answer goes to the receiver's operation.
    // Returns the bridge's answer, 0 when nothing could be sent (no account,
    // no bridge, a refused call).
    int64_t SendRequest(uint32_t function, const RequestFields& fields,
                        std::shared_ptr<platform::Object> receiver, platform::Operation2 operation);
    // The answer's dataset positioned on its first row when the answer
    // counts ("ERR_CODE" 0 and IX return number 0); null otherwise.
    static std::shared_ptr<IXCommon> AcceptedAnswer(const platform::Value& answer);
    // A field of the current row (GB18030, at most 256 bytes); nothing when
    // absent or empty.
    static std::optional<std::string> Field(IXCommon& reply, uint64_t fieldID);

    // ---- Hooks the screens set ----
    // Shows the market chooser: a title and one button per match; the
    // chooser calls back with the chosen index.
    std::function<void(const std::string& title, const std::vector<std::string>& buttons,
                       std::function<void(size_t)> chosen)>
        marketChooser;
    // Shows the manager's risk prompt (from m_dictRiskAlertInfo).
    std::function<void()> riskPrompt;

    // ---- Answers ----
    void OnGetSymbol(const platform::Value& answer, const platform::Value& param);
    void OnGetZQXXData(const platform::Value& answer, const platform::Value& param);
    void OnGetZQXXCX(const platform::Value& answer, const platform::Value& param);
    void OnReceiveGetData(const platform::Value& answer, const platform::Value& param);
    void OnGetZQXXMRMAX(const platform::Value& answer, const platform::Value& param);

    // ---- State ----
    std::string code;
    int32_t exchangeNameCode = -1;
    uint64_t hostType = 0;
    int32_t sttype = 0;
    int32_t stype_h = kKindStock;
    int32_t vtype = 1;  // 1 buy, 2 sell
    int32_t xyMRType = 0;
    int32_t qtype_h = 0;
    core::ZAVCoreSDKDelegate* m_sdkdelegate = nullptr;
    SessionMgrProtocol* m_SessionMgrPro = nullptr;
    std::shared_ptr<EGetData> m_eGetData;
    ClientInfoRef clientinfo;
    std::shared_ptr<platform::Timer> timer;
    bool b_timerStart = false;
    bool b_getSCCode = false;
    bool b_switchXYstate = true;

    std::vector<std::string> m_arrGDDM;
    std::string m_strGDDM;
    std::string m_lstrGDDM;
    int32_t nZHLB = 0;
    std::vector<std::string> m_arrSFFS;
    std::string priceWT = "0";
    std::optional<std::string> m_strMRMCFlag;  // nothing before the first computation
    std::string presentPrice = "0";
    std::string m_textFieldNum;
    std::string numDigitsFormat = "%.2f";
    int32_t numlimit = 2;
    std::string m_minMRChangePrice = "0";
    std::string m_minMQChangePrice = "0";
    std::string m_strMSGS = "100";
    std::string GPUnit;
    std::string MoneyUnitStr;
    std::string m_labelZQName;
    std::string labelPurchasingPower;
    std::string labelMaxNum;
    std::string m_labelHL;
    std::optional<std::string> m_MaxMoney;
    platform::Dictionary summaryData;
    OrderBookLevels futuresTradeData = MakeOrderBook();
    platform::Array m_repeatArray;
    platform::Dictionary m_dictRiskAlertInfo;
    int64_t nTSTSXXFS = 1;
    int64_t nIsNeedRiskAlert = 1;
    std::string FXAlertInfo;

private:
    void startTimer();
    void timerUpdate();
    void getStockUnit();
    void GetSymbol();
    void SendHoldingsQuery(bool withAccountKind);
    void Post(const char* name);
    std::shared_ptr<ZavAStockManager> Self();
    int64_t Send(uint32_t function, const RequestFields& fields,
                 void (ZavAStockManager::*answer)(const platform::Value&, const platform::Value&),
                 const char* name);
    bool IsMarketPriceOrder() const;

    TradeAccountRegistry& m_registry;
    int32_t m_nDecimals = 2;  // the decimals numDigitsFormat stands for
};

}  // namespace trade
