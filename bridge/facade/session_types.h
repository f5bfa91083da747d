// The session types the facade opens: each type's session name, client
// kind, open job, identity and engine client class.
#pragma once

#include <string>

struct SessionTypeInfo {
    std::string strName;    // session name
    unsigned dwClientKind;  // per-session client kind (16, or 64 for a lazy link)
    const char* lpszOpenJob;
    const char* lpszOEMName;
    unsigned dwEncryptLv;
    const char* lpszClassName;  // null: the session's default ("CT_INET")
    unsigned dwConnOption;
    bool bCookieStore;  // trade sessions that keep a cookie store
};

// The set-up of the type; false for a type the facade does not open
// (negative, 9 to 999).
bool LookupSessionType(int nType, SessionTypeInfo* pInfo);
