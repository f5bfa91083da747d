// Virtual-user actions of the pushes on RPC clients.
#include <cstring>

#include "rovedcore.h"
#include "safevcrt_text.h"
#include "sequence.h"
#include "taclientrpc.h"
#include "talog.h"
#include "tarpcuser.h"

namespace {

// The user mapped to the transaction id that the pushed body begins with,
// with a reference.
CTARpcUserInfo* UserOfPush(CTARpcUsers* pUsers, const BYTE* pBody, DWORD cbBody) {
    if (pUsers == NULL || pBody == NULL || cbBody < 4) return NULL;
    DWORD dwTransID = 0;
    memcpy(&dwTransID, pBody, 4);
    return pUsers->QueryRpcUserByTransID(dwTransID);
}

}  // namespace

CTARpcUsers* CTAClientRPC::PushedRpcUsers() {
    CTAEngine* pEngine = GetEngine();
    return pEngine != NULL ? pEngine->GetRpcUsers() : NULL;
}

void CTAClientRPC::OnPushKickOut(LPCSTR lpszFrom) {
    CTARpcUsers* pUsers = PushedRpcUsers();
    if (pUsers == NULL || lpszFrom == NULL) return;
    CTARpcUserInfo* pUser = pUsers->QueryRpcUser(TextToUInt(lpszFrom));
    if (pUser == NULL) return;
    pUsers->CallRelationModule("KickOut", pUser);
    pUser->DelRef("PUSHING_KICKOUT");
}

DWORD CTAClientRPC::OnPushUserManage(const BYTE* pBody, DWORD cbBody, CSequence& seq) {
    CTARpcUsers* pUsers = PushedRpcUsers();
    CTARpcUserInfo* pUser = UserOfPush(pUsers, pBody, cbBody);
    if (pUser == NULL) return 0;
    const DWORD dwVUserID = pUser->m_dwVUserID;
    DWORD cbLength = 0;
    pUser->UnserializeUser(seq, &cbLength);
    pUsers->CallRelationModule("UserManage", pUser);
    pUser->DelRef("PUSHING_USERMANAGE");
    return dwVUserID;
}

void CTAClientRPC::OnPushSSManage(const BYTE* pBody, DWORD cbBody, const DWORD adwValues[4]) {
    CTARpcUsers* pUsers = PushedRpcUsers();
    CTARpcUserInfo* pUser = UserOfPush(pUsers, pBody, cbBody);
    if (pUser == NULL) return;
    pUser->SSManager(adwValues[0], adwValues[1], adwValues[2], adwValues[3]);
    pUsers->CallRelationModule("SSManage", pUser);
    pUser->DelRef("PUSHING_SSMANAGE");
}

BOOL CTAClientRPC::OnPushRouteUser(LPCSTR lpszAP, CSequence& user) {
    CTARpcUsers* pUsers = PushedRpcUsers();
    if (pUsers == NULL) return FALSE;
    CTARpcUserInfo* pUser = pUsers->QueryRpcUser(TextToUInt(lpszAP != NULL ? lpszAP : ""));
    if (pUser == NULL) return TRUE;
    DWORD cbLength = 0;
    pUser->UnserializeUser(user, &cbLength);
    pUser->DelRef("CPushParse_X7Route::Set()");
    return TRUE;
}
