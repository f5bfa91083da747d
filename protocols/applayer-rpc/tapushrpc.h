// What pushes do to virtual users when they reach an RPC client: a kick-out
// tells the relation module of the user it names, a user-management push
// rewrites the record of the user whose call it follows, a session-management
// push changes that user's flags, and a route push may carry a user's record.
// On any other client (or an RPC client without engine) they do nothing.
#pragma once

#include "wintypes.h"

class CSequence;
class CTAOriginJob;

// KICKOUT: the user whose id is the origin text.
void TAPushRpcKickOut(CTAOriginJob* pOrigin, LPCSTR lpszFrom);
// USERMANAGE: the user mapped to the transaction id in the first word of the
// pushed body reads the record at the sequence's position. Gives the user's
// id, 0 when no user was found.
DWORD TAPushRpcUserManage(CTAOriginJob* pOrigin, const BYTE* pBody, DWORD cbBody, CSequence& seq);
// SSMANAGE: the same user's flags and data words (a, b, c, d).
void TAPushRpcSSManage(CTAOriginJob* pOrigin, const BYTE* pBody, DWORD cbBody,
                       const DWORD adwValues[4]);
// A route header whose user block has the flag 0: the user whose id is the
// AP text reads the record that follows in the block. FALSE when the push is
// to be dropped (an RPC client without engine).
BOOL TAPushRpcRouteUser(CTAOriginJob* pOrigin, LPCSTR lpszAP, CSequence& user);
