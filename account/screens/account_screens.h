// Registers the account screens in the client's table of screens by their
// class-name keys, each made with the settings its route gives:
//   "ZavMessageLoginViewController"   bGoToAccountCenter, bGoToMessageCenter,
//                                     bGoToAccountManger, bWeibo, bQQ, bWx
//   "ZavMessageSignInViewController"  bWeibo, bQQ, bWx
//   "ZavBindOptionViewController"     isWeiBo, isQQ, isWx
//   "ZavBaseSignInViewController"     bRegisterFromTrade
//   "ZavChangePasswordsViewController", "ZavFindPasswordsViewController",
//   "ZavUserInfoViewController", "ZavMoreBindViewController"
//   "ZavAccountCenterViewController"  width, height (the drawer's frame)
#pragma once

#include "account_env.h"

namespace account {

void RegisterAccountScreens(shell::ScreenRegistry& screens, const AccountEnv& env);

}  // namespace account
