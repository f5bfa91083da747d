// The records that tell the bridge who receives an answer or a notice.
//
// A SessionCallParam names the object to call back (held strongly: a
// requester lives until its answer arrives), its operation and an opaque
// parameter handed back unchanged. The notify records name a receiver of a
// notify protocol (held weakly: a receiver removes its registration before
// it goes away, and a receiver already gone is simply not called) and a
// parameter held strongly.
//
// The notify protocols' operations are optional: each answers whether the
// receiver implements it, the default answering false, so a receiver
// overrides only the ones it needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "object/object.h"
#include "value/value.h"

class SessionCallParam {
public:
    // An answer record: the operation takes the answer dictionary and the
    // parameter.
    SessionCallParam(std::shared_ptr<platform::Object> pCallBackObj, platform::Operation2 sel,
                     platform::Value param = platform::Value())
        : m_pCallBackObj(std::move(pCallBackObj)),
          m_sel(std::move(sel)),
          m_param(std::move(param)) {}
    // A connection call-back that takes the error text (or null) alone.
    SessionCallParam(std::shared_ptr<platform::Object> pCallBackObj, platform::Operation1 sel,
                     platform::Value param = platform::Value())
        : m_pCallBackObj(std::move(pCallBackObj)),
          m_sel1(std::move(sel)),
          m_param(std::move(param)) {}

    const std::shared_ptr<platform::Object>& CallBackObj() const { return m_pCallBackObj; }
    const platform::Value& Param() const { return m_param; }
    // Whether CallBackObj implements Sel.
    bool RespondsToSel() const {
        return m_sel ? m_sel.ImplementedBy(m_pCallBackObj.get())
                     : m_sel1.ImplementedBy(m_pCallBackObj.get());
    }
    // Sel with the value and Param (a one-object Sel gets the value alone).
    bool Call(const platform::Value& value) const {
        if (m_sel) return m_sel.Perform(m_pCallBackObj.get(), value, m_param);
        return m_sel1.Perform(m_pCallBackObj.get(), value);
    }
    // Sel with two values of the caller's (Param is not passed).
    bool CallWith(const platform::Value& first, const platform::Value& second) const {
        if (m_sel) return m_sel.Perform(m_pCallBackObj.get(), first, second);
        return m_sel1.Perform(m_pCallBackObj.get(), first);
    }
    // Sel with one value (a two-object Sel gets null second).
    bool CallWithOne(const platform::Value& value) const {
        return CallWith(value, platform::Value::Null());
    }

private:
    std::shared_ptr<platform::Object> m_pCallBackObj;
    platform::Operation2 m_sel;
    platform::Operation1 m_sel1;
    platform::Value m_param;
};

using SessionCallParamRef = std::shared_ptr<const SessionCallParam>;

// Page, view and batch of a cacheable quote request.
struct HQCacheReqParam {
    uint64_t pageID = 0;
    uint64_t viewID = 0;
    uint64_t batchID = 0;
};

// ---- Notify protocols --------------------------------------------------------

class PushNotifyProtocol : public virtual platform::Object {
public:
    // A server push: "PUSH_TYPE", "PUSH_DATA".
    virtual bool OnPushNotify(const platform::Dictionary& push, const platform::Value& param) {
        (void)push, (void)param;
        return false;
    }
};

class UpdateNotifyProtocol : public virtual platform::Object {
public:
    virtual bool OnProcess(const platform::Dictionary& answer, const platform::Value& param) {
        (void)answer, (void)param;
        return false;
    }
    virtual bool OnUpdateDone(const platform::Dictionary& answer, const platform::Value& param) {
        (void)answer, (void)param;
        return false;
    }
};

class SelfStockNotifyProtocol : public virtual platform::Object {
public:
    virtual bool OnSelfStockDone(const platform::Dictionary& answer, const platform::Value& param) {
        (void)answer, (void)param;
        return false;
    }
};

class HQCacheNotifyProtocol : public virtual platform::Object {
public:
    virtual bool OnHQViewRefresh(const HQCacheReqParam& req, const platform::Value& param) {
        (void)req, (void)param;
        return false;
    }
    virtual bool OnHQUpdateTime(const std::string& time, uint64_t pageID,
                                const platform::Value& param) {
        (void)time, (void)pageID, (void)param;
        return false;
    }
    virtual bool OnTickUpdate(const std::string& code, int64_t market,
                              const platform::Value& param) {
        (void)code, (void)market, (void)param;
        return false;
    }
    virtual bool OnZSTUpdate(const std::string& code, int64_t market,
                             const platform::Value& param) {
        (void)code, (void)market, (void)param;
        return false;
    }
    virtual bool OnCombHQUpdate(const std::string& code, int64_t market,
                                const platform::Value& param) {
        (void)code, (void)market, (void)param;
        return false;
    }
    virtual bool OnHQInfoUpdate(const std::string& code, int64_t market,
                                const platform::Value& param) {
        (void)code, (void)market, (void)param;
        return false;
    }
};

// ---- Notify records ----------------------------------------------------------

template <class Protocol>
struct NotifyParam {
    NotifyParam() = default;
    NotifyParam(const std::shared_ptr<Protocol>& pNotify, platform::Value param = platform::Value())
        : notify(pNotify), Param(std::move(param)) {}

    std::shared_ptr<Protocol> Receiver() const { return notify.lock(); }

    std::weak_ptr<Protocol> notify;  // non-owning
    platform::Value Param;
};

using PushNotifyParam = NotifyParam<PushNotifyProtocol>;
using UpdateNotifyParam = NotifyParam<UpdateNotifyProtocol>;
using SelfStockNotifyParam = NotifyParam<SelfStockNotifyProtocol>;

struct HQCacheNotifyParam : NotifyParam<HQCacheNotifyProtocol> {
    using NotifyParam::NotifyParam;
    uint64_t pageID = 0;
};
