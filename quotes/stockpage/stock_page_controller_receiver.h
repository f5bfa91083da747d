// The object through which the session bridge hands the stock page
// controller its answers and cache notices. It holds the controller plainly
// and forgets it when the controller goes, so what arrives later is dropped;
// the bridge holds the notice receiver weakly, so the registration ends
// with the controller too.
#pragma once

#include "session_call_param.h"
#include "stock_page_controller.h"

namespace quotes {

class EZavGgMainViewController::Receiver : public HQCacheNotifyProtocol {
public:
    explicit Receiver(EZavGgMainViewController* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }

    void OnMinute(const platform::Value& a, const platform::Value& p) {
        if (m_owner) m_owner->OnHQZstRecive(a.Dict(), p);
    }
    void OnFiveDay(const platform::Value& a, const platform::Value& p) {
        if (m_owner) m_owner->OnHQ5ZstRecive(a.Dict(), p);
    }
    void OnLevels(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnHQMmpRecivex(a.Dict());
    }
    void OnKLine(const platform::Value& a, const platform::Value& p) {
        if (m_owner) m_owner->OnHQFxtRecive(a.Dict(), p);
    }
    void OnOlderBars(const platform::Value& a, const platform::Value& p) {
        if (m_owner) m_owner->OnHQFxtRecive1(a.Dict(), p);
    }

    bool OnHQViewRefresh(const HQCacheReqParam& req, const platform::Value&) override {
        if (m_owner) m_owner->OnHQViewRefresh(req.viewID, req.batchID);
        return true;
    }
    bool OnHQUpdateTime(const std::string&, uint64_t, const platform::Value&) override {
        return true;
    }
    bool OnTickUpdate(const std::string& code, int64_t market, const platform::Value&) override {
        if (m_owner) m_owner->OnTickUpdate(code, market);
        return true;
    }
    bool OnZSTUpdate(const std::string& code, int64_t market, const platform::Value&) override {
        if (m_owner) m_owner->OnZSTUpdate(code, market);
        return true;
    }

private:
    EZavGgMainViewController* m_owner;
};

}  // namespace quotes
