// A login of the sample broker (88) by fund account (account type 8) as the
// login road hands it to the trade core's account registry: the session, the
// host type, the account with its branch, the main fund account and the
// trade password.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "trade_account_registry.h"

namespace testsupport {

inline trade::ZavDI50ClientInfo RegistryLogin(int32_t session, int16_t host,
                                              const std::string& account, const std::string& branch,
                                              const std::string& fund,
                                              const std::string& password) {
    trade::ZavDI50ClientInfo c;
    c.sessionid = session;
    c.qsid = 88;
    c.inputsave.account = account;
    c.inputsave.accoutType = 8;
    c.inputsave.hostType = host;
    c.inputsave.virtualbranchId = branch;
    EXPECT_TRUE(c.inputsave.setPassword(password));
    c.khh.account = account;
    c.khh.branchId = branch;
    c.mainzjzh.account = fund;
    return c;
}

}  // namespace testsupport
