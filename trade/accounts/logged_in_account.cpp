#include "logged_in_account.h"

#include "ix_common.h"
#include "session_mgr_protocol.h"
#include "trade_account_registry.h"

namespace trade {

std::shared_ptr<ZavDI50ClientInfo> ZavDI50ClientInfo::copy() const {
    auto out = Create();
    out->sessionid = sessionid;
    out->qsid = qsid;
    out->inputsave = inputsave;
    out->khh = khh;
    out->mainzjzh = mainzjzh;
    out->subzjzh = subzjzh;
    out->gdinfo = gdinfo;
    out->fxcpflag = fxcpflag;
    return out;
}

void ZavDI50ClientInfo::FetchFXCPflag(SessionMgrProtocol& sessionMgr,
                                      TradeAccountRegistry& registry) {
    std::shared_ptr<IXCommon> request = registry.Create5XCommon(sessionid);
    if (!request) return;
    request->AddEOL();
    request->SetEOR();
    std::optional<std::string> text = request->GetMobIXStr();
    if (!text || text->empty()) return;
    auto self = std::dynamic_pointer_cast<ZavDI50ClientInfo>(shared_from_this());
    auto cb = std::make_shared<const SessionCallParam>(
        self, platform::Operation2(&ZavDI50ClientInfo::OnFetchFXCP, "OnFetchFXCP"));
    sessionMgr.TCJYCall5xHJob(140, *text, sessionid, cb);
}

void ZavDI50ClientInfo::OnFetchFXCP(const platform::Value& answer, const platform::Value&) {
    if (answer["ERR_CODE"].IntegerValue() != 0) return;
    IXCommon reply;
    if (!reply.ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue())) return;
    if (reply.GetReturnNo() != 0) return;
    reply.MoveToFirst();
    std::optional<std::string> flag =
        reply.GetItemValue2(1223, false, IXTextEncoding::kGb18030, 256);
    if (!flag) return;
    if (*flag == "0")
        fxcpflag = kFxcpNotRated;
    else if (*flag == "3")
        fxcpflag = kFxcpExpired;
}

}  // namespace trade
