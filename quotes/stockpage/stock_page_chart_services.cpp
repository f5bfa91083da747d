// The stock page controller's services to its full-screen charts: the
// host's forwarding, the re-request after a period or adjustment change,
// the older K-line bars, indicator editing and the adjustment sync.
#include "stock_page_chart_services.h"

#include "custom_setting.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "stock_page_controller.h"
#include "stock_page_controller_receiver.h"
#include "zav_core_sdk_delegate.h"
#include "zbxx_info.h"

namespace quotes {

StockPageChartHost::StockPageChartHost(EZavGgMainViewController* owner,
                                       core::ZAVCoreSDKDelegate& locator)
    : charts::ZstTradingTimesHost(locator.GetTimeCfgInfo()), m_owner(owner), m_locator(locator) {}

bool StockPageChartHost::IsRealGgHq() { return m_locator.GetGgL2Hqflag(); }

void StockPageChartHost::dealTheDirection(bool direction) {
    if (m_owner) m_owner->dealTheDirection(direction);
}
void StockPageChartHost::switchToFxt() {
    if (m_owner) m_owner->switchToFxt();
}
void StockPageChartHost::switchToFxt2(int32_t periodIndex) {
    if (m_owner) m_owner->switchToFxt2(periodIndex);
}
void StockPageChartHost::OnZstDoubleClick() {
    if (m_owner) m_owner->OnZstDoubleClick();
}
void StockPageChartHost::Refresh() {
    if (m_owner) m_owner->Refresh();
}

std::shared_ptr<core::Zbxxmx> StockPageChartHost::getZbmxfromZbType(int32_t type) {
    const auto table = m_locator.GetZbxxInfo();
    return table ? table->getZbmxfromZbType(int16_t(type)) : nullptr;
}
void StockPageChartHost::changeFXTPara() {
    if (m_owner) m_owner->changeFXTPara();
}
void StockPageChartHost::getMoreFXTData() {
    if (m_owner) m_owner->getMoreFXTData();
}
void StockPageChartHost::switchToHisZst(int32_t date) {
    if (m_owner) m_owner->switchToHisZst(date);
}
void StockPageChartHost::switchToZst() {
    if (m_owner) m_owner->switchToZst();
}
void StockPageChartHost::switchToZst2() {
    if (m_owner) m_owner->switchToZst2();
}
void StockPageChartHost::OnFxtDoubleClick() {
    if (m_owner) m_owner->OnFxtDoubleClick();
}

// ---- Controller side ----

void EZavGgMainViewController::Refresh() {
    if (m_ezst->m_bhavemmpflag && !m_ezst->m_bduorzst) FetchMmpInfo(m_cur_fxzst_secu);
    startAnimate();
    FetchZstInfo(0, m_cur_fxzst_secu);
}

void EZavGgMainViewController::changeFXTPara() {
    const platform::Dictionary secu = m_ggview ? m_ggview->GetSecuAsDict() : platform::Dictionary();
    FetchFxtInfo(secu, m_efxt->periodIndex);
}

void EZavGgMainViewController::OnModifyZb(int32_t type) {
    if (!m_SDKDelegate.GetZbxxInfo() || !vcdelegate) return;
    RunRouter({{"MSGTYPE", "FXTZB_MODIFY"}, {"ZBTYPE", std::to_string(type)}});
}

void EZavGgMainViewController::SyncFqFlag() {
    const auto settings = m_SDKDelegate.GetCustomSetting();
    if (settings && m_efxt->fqFlag != settings->nfqflag) m_efxt->setfqFlagx(settings->nfqflag);
}

void EZavGgMainViewController::DoAfterChangeZbParam() {
    if (m_efxt->alpha() == 1.0) m_efxt->DoAfterChangeZbParam();
}

void EZavGgMainViewController::getMoreFXTData() {
    const charts::FxtOlderBarsRequest& older = m_efxt->olderBarsRequest();
    const std::string code = m_cur_fxzst_secu["ZQCODE"].StringValue();
    // Older bars go by the security's own market code, never the level-2 one.
    KLineRequestFields f;
    f.periodIndex = m_efxt->periodIndex;
    f.start = uint32_t(older.readNum);
    f.count = uint16_t(m_efxt->m_PerReadNum * 5);
    f.adjustment = uint16_t(m_efxt->fqFlag);
    const platform::Data record =
        KLineRequest({int16_t(m_cur_fxzst_secu["ZQSETCODE"].IntValue()), code}, f);
    platform::Dictionary param{{"READNUM", std::to_string(older.readNum)},
                               {"PERIOD", std::to_string(m_efxt->periodIndex)},
                               {"SECU", m_cur_fxzst_secu},
                               {"SERIES", int64_t(older.series)},
                               {"FQ", older.fqFlag},
                               {"COUNT", older.count},
                               {"APPENDED", older.appended}};
    if (SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr()) {
        auto cb = std::make_shared<SessionCallParam>(
            std::static_pointer_cast<platform::Object>(m_receiver),
            platform::Operation2(&EZavGgMainViewController::Receiver::OnOlderBars,
                                 "OnHQFxtRecive1:Option:"),
            platform::Value(std::move(param)));
        session->CallRedirectJob(kKLineJob, uint32_t(m_cur_fxzst_secu["TARGET"].IntValue()), 0,
                                 record, 0, cb);
    }
    const auto settings = m_SDKDelegate.GetCustomSetting();
    if (settings && settings->nfqflag != m_efxt->fqFlag && m_efxt->periodIndex == 4) {
        settings->nfqflag = m_efxt->fqFlag;
        settings->flush();
        m_bsyncflag = true;
        if (m_ggview) m_ggview->fxt()->setfqFlagx(settings->nfqflag);
    }
}

}  // namespace quotes
