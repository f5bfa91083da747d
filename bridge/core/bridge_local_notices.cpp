// Local data-service notices: the upgrade service, the self-selected stock
// synchronisation, the answer cache and the quote maintenance service report
// to the screens as named-service answers whose name begins with "Local:".
// Each is routed by its name to the receiver registered on the bridge.
//
// The upgrade and self-stock receivers serve one run of their service: a
// finishing notice (or a progress notice that reports an error) ends the
// registration after the call, so a receiver registered during the call is
// ended too. The quote-cache receiver stays until it is removed.
#include <cstring>
#include <optional>

#include "ix_common.h"
#include "json/value_json.h"
#include "session_mgr_bridge.h"

namespace {

// At most this many bytes of the event description count (with its zero).
const uint64_t kContentSize = 1024;

// The event description of a cache or quote notice: the JSON object in the
// "Content" field of the first row of the body's IX dataset; nothing when
// the body is no dataset, reports an error, lacks the field or holds no
// valid JSON object.
std::optional<platform::Value> EventDescription(const platform::Dictionary& answer) {
    const platform::Value& body = answer["KEY_DATA"];
    if (!body.IsString()) return std::nullopt;
    IXCommon ix;
    if (!ix.ReadInitIXStr("", body.String())) return std::nullopt;
    if (ix.GetReturnNo() != 0) return std::nullopt;
    ix.MoveToLine(1);
    std::optional<std::string> content =
        ix.GetItemValue("Content", false, IXTextEncoding::kUtf8, kContentSize);
    if (!content) return std::nullopt;
    std::optional<platform::Value> event = platform::ReadJson(*content);
    if (!event || !event->IsDictionary()) return std::nullopt;
    return event;
}

bool NoError(const platform::Dictionary& answer) {
    return answer["ERR_CODE"].IntegerValue() == 0 && answer["ERR_TYPE"].IntegerValue() == 0;
}

}  // namespace

void SessionMgrBridge::DeliverLocalNotice(const std::string& name,
                                          const platform::Dictionary& answer) {
    if (name == "Local:UPDS_progress") {
        const UpdateNotifyParam record = m_updateCB;  // the call may register anew
        if (std::shared_ptr<UpdateNotifyProtocol> p = record.Receiver())
            p->OnProcess(answer, record.Param);
        if (!NoError(answer)) m_updateCB = UpdateNotifyParam();
        return;
    }
    if (name == "Local:UPDS_Done" || name == "Local:UpgradeService") {
        const UpdateNotifyParam record = m_updateCB;
        if (std::shared_ptr<UpdateNotifyProtocol> p = record.Receiver())
            p->OnUpdateDone(answer, record.Param);
        m_updateCB = UpdateNotifyParam();
        return;
    }
    if (name == "Local:SelfStockDS") {
        const SelfStockNotifyParam record = m_selfstockCB;
        if (std::shared_ptr<SelfStockNotifyProtocol> p = record.Receiver())
            p->OnSelfStockDone(answer, record.Param);
        m_selfstockCB = SelfStockNotifyParam();
        return;
    }
    if (name != "Local:CacheNotify" && name != "Local:HQDataNotify") return;
    if (!m_hqcacheCB.Receiver()) return;
    std::optional<platform::Value> event = EventDescription(answer);
    if (!event) return;
    if (name == "Local:CacheNotify")
        DeliverCacheNotice(*event);
    else
        DeliverQuoteNotice(*event);
}

void SessionMgrBridge::DeliverCacheNotice(const platform::Value& event) {
    const HQCacheNotifyParam record = m_hqcacheCB;
    std::shared_ptr<HQCacheNotifyProtocol> p = record.Receiver();
    if (!p) return;
    const uint64_t pageID = event["PageID"].UnsignedValue();
    if (record.pageID != pageID) return;
    const std::string& operType = event["OperType"].String();
    if (operType == "ViewRefresh") {
        HQCacheReqParam req;
        req.pageID = pageID;
        req.viewID = event["ViewID"].UnsignedValue();
        req.batchID = event["BatchID"].UnsignedValue();
        p->OnHQViewRefresh(req, record.Param);
    } else if (operType == "UpdateTime") {
        p->OnHQUpdateTime(event["UpdateTime"].StringValue(), pageID, record.Param);
    }
}

void SessionMgrBridge::DeliverQuoteNotice(const platform::Value& event) {
    const HQCacheNotifyParam record = m_hqcacheCB;
    std::shared_ptr<HQCacheNotifyProtocol> p = record.Receiver();
    if (!p) return;
    const std::string& operType = event["OperType"].String();
    const std::string code = event["Code"].StringValue();
    const int64_t market = event["SetCode"].IntegerValue();
    if (operType == "TickUpdate")
        p->OnTickUpdate(code, market, record.Param);
    else if (operType == "ZSTUpdate")
        p->OnZSTUpdate(code, market, record.Param);
    else if (operType == "CombHQUpdate")
        p->OnCombHQUpdate(code, market, record.Param);
    else if (operType == "HQINFOUpdate")
        p->OnHQInfoUpdate(code, market, record.Param);
}
