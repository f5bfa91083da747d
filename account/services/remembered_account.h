// The account screens' writes of the remembered account file account.txt
// (shell/services/account_file.h keeps its format): the logged-in form
// after a login, the form a registration leaves ("<account>::<OID>"), and
// the logged-out form of a logout ("<account>:" over an existing file,
// "<account>" when there was none). Every write is whole, atomic and
// readable by the owner only; a field that is not ASCII or holds ":" or a
// line end is not written (the old file stays).
#pragma once

#include <string>

#include "account_file.h"

namespace core {
class ZavUserInfo;
}

namespace account {

// "<uid>:<token>:<OID>" from the user record; logs "Write account
// success!" when written.
bool RememberAccount(const core::ZavUserInfo& user,
                     const std::string& path = shell::AccountFilePath());
// "<text>::<OID of the record>".
bool RememberAccountWithString(const std::string& text, const core::ZavUserInfo& user,
                               const std::string& path = shell::AccountFilePath());
// The logged-out form for the user id.
bool RememberLoggedOut(const std::string& uid, const std::string& path = shell::AccountFilePath());
// A logout: the logged-out form for the record's user id, then the record
// forgets the login (token, user id, ZAVID, branch and broker).
void ForgetLogin(core::ZavUserInfo& user, const std::string& path = shell::AccountFilePath());

}  // namespace account
