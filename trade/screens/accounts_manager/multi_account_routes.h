// What the multi-account manager asks of the rest of the client, looked up
// by key in the service locator's object centre; a key with no object, or
// an object that does not answer the call, is skipped.
#pragma once

#include <cstdint>
#include <string>

#include "object/object.h"

namespace trade {

// Under "VOVUruroViewProtocol": back to the trade login.
class ZavPopToLogin : public virtual platform::Object {
public:
    virtual void popToLogin2(int32_t index) = 0;
};

// Under "ZavMultiLoginDelegate2": opens the trade login for an account.
class ZavMultiLoginDelegate2 : public virtual platform::Object {
public:
    virtual void GotoLogin(uint64_t hostType, const std::string& user) = 0;
    virtual void GotoLogin(uint64_t hostType, int32_t yybid, const std::string& user) = 0;
};

// Under "VOVUruroViewProtocol2": the last saved account was deleted.
class ZavCleanAccount : public virtual platform::Object {
public:
    virtual void CleanAccount() = 0;
};

}  // namespace trade
