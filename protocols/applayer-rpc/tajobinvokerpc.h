// CTAJob_RPCInvoke: a call of a named service on behalf of a virtual user.
// Its request carries, in the option, the client's domain, the call's name
// and the user's zone, entry point and organisation; in the body, the user's
// record, the call header and the call's parameters. Its answer is the
// service's reply ("Body").
//
// While the call is in flight the job holds a reference of its user and the
// engine maps the request number to that user (so pushes that name the
// transaction find the user); both go when the job ends, whatever its
// result: answered, failed, timed out or cancelled.
#pragma once

#include "litejson/json.h"
#include "sequence.h"
#include "tajob.h"

#define TARPC_FUNC_INVOKE 4565
#define TARPC_INVOKE_ROOM 65536
#define TARPC_OPTION_ROOM 256
#define TARPC_OPTION_MAX 255
#define TARPC_NAME_SIZE 128

// Call types.
#define TARPC_CT_KWL 3
#define TARPC_CT_TJS 4
#define TARPC_CT_IX 5

class CTARpcUserInfo;

class CTAJob_RPCInvoke : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_RPCInvoke)
public:
    CTAJob_RPCInvoke();
    ~CTAJob_RPCInvoke() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    // Builds the request from the properties and runs the job; nothing at
    // all without a call type and a name. A job whose request cannot be
    // built is complete (with its failure) when this returns.
    BOOL Execute() override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
    void OnComplete() override;

    BOOL MakeRPCInvokeSequence(CSequence& seq, DWORD dwVUserID, DWORD dwCallType, LPCSTR lpszName,
                               const BYTE* pData, DWORD cbData);
    // The end of the call: the user's reference, the transaction id and the
    // client's count of calls in flight are given back (once).
    void EndCall(LPCSTR lpszNote);

    DWORD GetVUserID() const { return m_dwVUserID; }
    DWORD GetTransID() const { return m_dwTransID; }

private:
    // Sets the call type by name; FALSE for a name that is none of them.
    BOOL SetCallType(LPCSTR lpszName);
    void SetInvokeName(LPCSTR lpszName);
    void SetBodyData(const void* pData, DWORD cbData);
    void DropUser(LPCSTR lpszNote);

    CTARpcUserInfo* m_pUser;
    BYTE* m_pSequence;  // TARPC_INVOKE_ROOM bytes, made on the first execution
    DWORD m_cbSequence;
    DWORD m_dwVUserID;
    DWORD m_dwCallType;
    char m_szName[TARPC_NAME_SIZE];
    DWORD m_dwTransID;
    HJSONVARIANT m_hOption;
    LONG m_nPending;  // 1 while the client counts this call as in flight
};
