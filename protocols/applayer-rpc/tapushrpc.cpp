// Virtual-user actions of the pushes on RPC clients.
#include "tapushrpc.h"

#include <cstring>

#include "rovedcore.h"
#include "safevcrt_text.h"
#include "sequence.h"
#include "taclientrpc.h"
#include "tajob.h"
#include "talog.h"
#include "tarpcuser.h"

namespace {

// The engine's users when the push came to an RPC client with an engine.
CTARpcUsers* RpcUsersOf(CTAOriginJob* pOrigin) {
    CTAClientRPC* pClient =
        pOrigin != NULL ? dynamic_cast<CTAClientRPC*>(pOrigin->GetClient()) : NULL;
    CTAEngine* pEngine = pClient != NULL ? pClient->GetEngine() : NULL;
    return pEngine != NULL ? pEngine->GetRpcUsers() : NULL;
}

// The user mapped to the transaction id that the pushed body begins with,
// with a reference.
CTARpcUserInfo* UserOfPush(CTARpcUsers* pUsers, const BYTE* pBody, DWORD cbBody) {
    if (pUsers == NULL || pBody == NULL || cbBody < 4) return NULL;
    DWORD dwTransID = 0;
    memcpy(&dwTransID, pBody, 4);
    return pUsers->QueryRpcUserByTransID(dwTransID);
}

}  // namespace

void TAPushRpcKickOut(CTAOriginJob* pOrigin, LPCSTR lpszFrom) {
    CTARpcUsers* pUsers = RpcUsersOf(pOrigin);
    if (pUsers == NULL || lpszFrom == NULL) return;
    CTARpcUserInfo* pUser = pUsers->QueryRpcUser(TextToUInt(lpszFrom));
    if (pUser == NULL) return;
    pUsers->CallRelationModule("KickOut", pUser);
    pUser->DelRef("PUSHING_KICKOUT");
}

DWORD TAPushRpcUserManage(CTAOriginJob* pOrigin, const BYTE* pBody, DWORD cbBody, CSequence& seq) {
    CTARpcUsers* pUsers = RpcUsersOf(pOrigin);
    CTARpcUserInfo* pUser = UserOfPush(pUsers, pBody, cbBody);
    if (pUser == NULL) return 0;
    const DWORD dwVUserID = pUser->m_dwVUserID;
    DWORD cbLength = 0;
    pUser->UnserializeUser(seq, &cbLength);
    pUsers->CallRelationModule("UserManage", pUser);
    pUser->DelRef("PUSHING_USERMANAGE");
    return dwVUserID;
}

void TAPushRpcSSManage(CTAOriginJob* pOrigin, const BYTE* pBody, DWORD cbBody,
                       const DWORD adwValues[4]) {
    CTARpcUsers* pUsers = RpcUsersOf(pOrigin);
    CTARpcUserInfo* pUser = UserOfPush(pUsers, pBody, cbBody);
    if (pUser == NULL) return;
    pUser->SSManager(adwValues[0], adwValues[1], adwValues[2], adwValues[3]);
    pUsers->CallRelationModule("SSManage", pUser);
    pUser->DelRef("PUSHING_SSMANAGE");
}

BOOL TAPushRpcRouteUser(CTAOriginJob* pOrigin, LPCSTR lpszAP, CSequence& user) {
    CTAClientRPC* pClient =
        pOrigin != NULL ? dynamic_cast<CTAClientRPC*>(pOrigin->GetClient()) : NULL;
    if (pClient == NULL) return TRUE;
    CTARpcUsers* pUsers = RpcUsersOf(pOrigin);
    if (pUsers == NULL) return FALSE;
    CTARpcUserInfo* pUser = pUsers->QueryRpcUser(TextToUInt(lpszAP != NULL ? lpszAP : ""));
    if (pUser == NULL) return TRUE;
    DWORD cbLength = 0;
    pUser->UnserializeUser(user, &cbLength);
    pUser->DelRef("CPushParse_X7Route::Set()");
    return TRUE;
}
