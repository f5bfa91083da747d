// The three steps of the RPC connect sequence after the connection is open.
// CTAJob_RPCTouch introduces the client (device, local address, hardware
// address, build, type, version) and learns the address the server sees;
// CTAJob_RPCSessionKey sends that address back; CTAJob_RPCLogin logs the
// client in with the channel's server number, user name and password.
#pragma once

#include "tajob.h"

#define TARPC_FUNC_TOUCH 4561
#define TARPC_FUNC_SESSIONKEY 4562
#define TARPC_FUNC_LOGIN 4563
#define TARPC_TOUCH_BODY 61
#define TARPC_SESSIONKEY_BODY 17
#define TARPC_LOGIN_BODY 37
// Touch and session-key answers begin with the client's address.
#define TARPC_ADDRESS_ANSWER 16
// Room for a password read back from the identity; the login sends at most
// 15 characters of it (and of the user name).
#define TARPC_PASSWORD_ROOM 128
#define TARPC_LOGIN_FIELD 16

class CTAJob_RPCTouch : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_RPCTouch)
public:
    CTAJob_RPCTouch();
    ~CTAJob_RPCTouch() override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
};

class CTAJob_RPCSessionKey : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_RPCSessionKey)
public:
    CTAJob_RPCSessionKey();
    ~CTAJob_RPCSessionKey() override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
};

// The login answer is read as a binary job's answer only: a refusal arrives
// as the server's error answer.
class CTAJob_RPCLogin : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_RPCLogin)
public:
    CTAJob_RPCLogin();
    ~CTAJob_RPCLogin() override;
    void OnExecute() override;
};
