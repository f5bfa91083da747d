// Verification codes by SMS and the binding of a mobile phone number to the
// device: three named-service calls that ask for a code and check it, and a
// raw binding request whose one-byte status reaches the requesting screen.
// All go to session type 0 of the session bridge. While the application is
// in the background the code requests and the binding are dropped without
// an answer; the account check is sent regardless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "object/object.h"
#include "value/value.h"

class SessionMgrProtocol;

namespace trade {

// A screen that wants the binding's result.
class BindResultReceiver : public virtual platform::Object {
public:
    // result: {"status": the answer's first byte as decimal text, "option":
    // the binding's call-back parameter}; option: the caller's parameter.
    virtual void OnHQMmpRecive(const platform::Value& result, const platform::Value& option) = 0;
};

class SmsVerification : public platform::Object {
public:
    // The raw entry number of the binding request.
    static constexpr uint32_t kBindEntry = 10001;
    static constexpr uint32_t kCodeValiditySeconds = 180;

    // background: whether the application is in the background (read at
    // each call); systemVersion: the device's system version, which chooses
    // the binding record's layout and the machine id's source.
    static std::shared_ptr<SmsVerification> Create(SessionMgrProtocol* bridge,
                                                   std::function<bool()> background,
                                                   double systemVersion);

    // The JSON bodies of the three named services, as sent.
    static std::string SendCodeBody(std::string_view phone);
    static std::string CheckCodeBody(std::string_view phone, std::string_view code);
    static std::string CheckAccountCodeBody(std::string_view account, std::string_view code);

    // Asks the server to send a six-digit code to the phone ("SMS:SendYZM").
    int64_t GetYzm(std::string_view phone, std::shared_ptr<platform::Object> dest,
                   platform::Operation2 action);
    // Checks a code for the phone binding ("SMS:CheckYZM").
    int64_t CheckYzm(std::string_view phone, std::string_view code,
                     std::shared_ptr<platform::Object> dest, platform::Operation2 action);
    // Checks a code for an account ("PUL:check_yzm", type 340).
    int64_t CheckYzm2(std::string_view account, std::string_view code,
                      std::shared_ptr<platform::Object> dest, platform::Operation2 action);

    // The binding record: the phone number in 16 bytes, then the machine id
    // in 129 bytes (systems from 7.0) or 17 bytes (older ones); both texts
    // cut to fit and zero-terminated.
    static platform::Data getBindReqWithPhoneNumber(std::string_view phone,
                                                    std::string_view machineId,
                                                    double systemVersion);
    // Sends the binding of the phone to this device; the result reaches the
    // screen's OnHQMmpRecive after the answer operation has returned.
    int64_t BindIphone(std::string_view phone, std::shared_ptr<platform::Object> screen,
                       const platform::Value& param = platform::Value());
    // The binding's answer operation: false for an empty answer.
    bool OnBindReceive(const platform::Value& answer, const platform::Value& option);
    // Hands a binding result to its screen.
    static void OnReceiveBind(const platform::Value& result);
    // The answer operation as the bridge calls it.
    void OnBindReceive2(const platform::Value& answer, const platform::Value& option);

    // For tests: the vendor identifier and the machine id of older systems.
    std::string vendorIdentifier;
    std::string macDigits;

private:
    SmsVerification(SessionMgrProtocol* bridge, std::function<bool()> background,
                    double systemVersion);
    bool Background() const { return m_background && m_background(); }
    std::string MachineId() const;

    SessionMgrProtocol* m_bridge;
    std::function<bool()> m_background;
    double m_systemVersion;
};

}  // namespace trade
