#include "order_manager_adapter.h"

#include "stock_order_manager.h"
#include "trade_display_settings.h"

namespace trade {

namespace {

std::map<std::string, std::string> AdapterTexts(const platform::Dictionary& dict) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : dict) out[key] = value.StringValue();
    return out;
}

}  // namespace

StockOrderFormManager::StockOrderFormManager(std::shared_ptr<ZavAStockManager> manager,
                                             TradeAccountRegistry& registry,
                                             SessionMgrProtocol* sessions,
                                             core::ZAVCoreSDKDelegate* locator)
    : m_manager(std::move(manager)) {
    if (sessions) m_flow = std::make_unique<OrderPlacementFlow>(registry, *sessions, locator);
    auto& centre = platform::NotificationCenter::Default();
    m_quotes = centre.AddObserver(this, kManagerShuaXin, [this](const auto&) { Pull(); });
    m_data = centre.AddObserver(this, kManagerGotData, [this](const auto&) { Pull(); });
    if (m_flow) {
        m_manager->riskPrompt = [this] {
            Pull();
            m_flow->ShowRiskPrompt(data);
        };
    }
    Pull();
}

StockOrderFormManager::~StockOrderFormManager() {
    if (m_manager) m_manager->riskPrompt = nullptr;
}

void StockOrderFormManager::Pull() {
    const ZavAStockManager& m = *m_manager;
    OrderFormData& d = data;
    d.code = m.code;
    d.stype_h = m.stype_h;
    d.vtype = m.vtype;
    d.hostType = int32_t(m.hostType);
    d.sttype = m.sttype;
    d.xyMRType = m.xyMRType;
    d.exchangeNameCode = m.exchangeNameCode;
    d.priceTypeNames = m.m_arrSFFS;
    d.minMRChangePrice = m.m_minMRChangePrice;
    d.minMQChangePrice = m.m_minMQChangePrice;
    d.tradingUnit = m.m_strMSGS;
    d.exchangeRateText = m.m_labelHL;
    d.maxQuantity = m.labelMaxNum;
    d.purchasingPower = m.labelPurchasingPower;
    d.summary = AdapterTexts(m.summaryData);
    d.name = m.m_labelZQName;
    d.presentPrice = m.presentPrice;
    d.priceWT = m.priceWT;
    d.numDigitsFormat = m.numDigitsFormat;
    d.numlimit = m.numlimit;
    d.moneyUnit = m.MoneyUnitStr;
    d.quantityUnit = m.GPUnit;
    d.gddmChoice = m.m_lstrGDDM;
    d.gddm = m.m_strGDDM;
    d.gddmChoices = m.m_arrGDDM;
    d.nZHLB = m.nZHLB;
    d.riskInfo = AdapterTexts(m.m_dictRiskAlertInfo);
    d.fxAlertInfo = m.FXAlertInfo;
    d.mrmcFlag = m.m_strMRMCFlag.value_or("");
}

void StockOrderFormManager::Push() {
    ZavAStockManager& m = *m_manager;
    const OrderFormData& d = data;
    if (!d.presentPrice.empty()) m.presentPrice = d.presentPrice;
    m.priceWT = d.priceWT;
    m.xyMRType = d.xyMRType;
    m.sttype = d.sttype;
    m.m_textFieldNum = d.quantityToSend;
    m.m_lstrGDDM = d.gddmChoice;
    m.m_strGDDM = d.gddm;
    m.FXAlertInfo = d.fxAlertInfo;
}

void StockOrderFormManager::SetTimerStart(bool start) { m_manager->b_timerStart = start; }

void StockOrderFormManager::GetMRMCFlag() {
    Push();
    m_manager->getMRMCFlag();
    data.mrmcFlag = m_manager->m_strMRMCFlag.value_or("");
}

void StockOrderFormManager::SendAgreementAG() {
    Push();
    m_manager->sendAgreementAG();
}

void StockOrderFormManager::SendAgreementGGT() {
    Push();
    m_manager->sendAgreementGGT();
}

void StockOrderFormManager::SendAgreementZQ() {
    Push();
    m_manager->sendAgreementZQ();
}

std::string StockOrderFormManager::GetMinMRChangePrice(const std::string& price) {
    return ZavAStockManager::getminMRChangePrice(price);
}

void StockOrderFormManager::SendAgreementData(const std::string& code, const std::string& flag) {
    Push();
    m_manager->sendAgreementData(code, flag);
}

bool StockOrderFormManager::PrepareFlow() {
    if (!m_flow) return false;
    Push();
    m_flow->sessionId = m_manager->clientinfo ? m_manager->clientinfo->sessionid : -1;
    if (auto settings = VovUruroConfig_V2::sharedInstance(m_manager->hostType)) {
        m_flow->scaleShanghai = int32_t(settings->TRADEBASE_JYWTSLCVTSH);
        m_flow->scaleShenzhen = int32_t(settings->TRADEBASE_JYWTSLCVTSZ);
    }
    std::weak_ptr<ZavAStockManager> weak = m_manager;
    m_flow->rerunPreparation = [weak] {
        if (auto m = weak.lock()) m->dealJYView(m->code);
    };
    m_flow->AgreementSucceed = [this] {
        if (AgreementSucceed) AgreementSucceed();
    };
    return true;
}

void StockOrderFormManager::SendOrder(const std::string& flag, const std::string& price,
                                      const std::string& orderClass) {
    if (PrepareFlow()) m_flow->SendAShare(data, flag, price, orderClass);
}

void StockOrderFormManager::SendOrderGGT(const std::string& flag, const std::string& price) {
    if (PrepareFlow()) m_flow->SendHongKong(data, flag, price);
}

void StockOrderFormManager::SendOrderZQ(const std::string& flag, const std::string& price,
                                        const std::string& orderClass) {
    if (PrepareFlow()) m_flow->SendBond(data, flag, price, orderClass);
}

}  // namespace trade
