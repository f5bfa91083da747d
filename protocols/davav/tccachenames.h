// Names of the trading cache files in the cache folder.
#pragma once

#include "wintypes.h"

#define TCCACHE_NAME_SIZE 260
#define TCCACHE_USERID_MAX 63

// Tags of the host file.
#define TCHOST_SERVERS1 0
#define TCHOST_SERVERS2 1
#define TCHOST_SERVERS3 2
#define TCHOST_INFO_VERSION 4
#define TCHOST_INFO_SECOND 5
#define TCHOST_INFO_TEXT1 6
#define TCHOST_SERVER_KEY 9
#define TCHOST_TEXT_BLOCK 10
// Tags of the entry and branch files.
#define TCENTRY_DICT1 0
#define TCENTRY_DICT2 1
#define TCBRANCH_VERSION 0
#define TCBRANCH_SECOND 1
#define TCBRANCH_TEXT1 2
#define TCBRANCH_CONFIG 5
#define TCBRANCH_DICT0 6
// Code pages of the stored texts (every file).
#define TCCACHE_CODEPAGE1 224
#define TCCACHE_CODEPAGE2 225

LPSTR TcHostCacheName(LPSTR lpBuffer, int nSize, LPCSTR lpszHost, DWORD dwPort);
LPSTR TcEntryCacheName(LPSTR lpBuffer, int nSize, DWORD dwQsid, DWORD dwBranch);
LPSTR TcBranchCacheName(LPSTR lpBuffer, int nSize, DWORD dwQsid, DWORD dwBranch);
LPSTR TcUserCacheName(LPSTR lpBuffer, int nSize, DWORD dwQsid, DWORD dwBranch, LPCSTR lpszUserID);
// The user id (at most 63 bytes) scrambled in place and Base64-encoded, with
// "/" written as "-" so the name never names a subfolder.
LPSTR TcEncodeUserID(LPCSTR lpszUserID, LPSTR lpBuffer, int nSize);
