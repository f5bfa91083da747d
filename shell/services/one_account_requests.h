// The one-account requests the shell sends (the user check of the quote
// connection, the token login, the anonymous device login) as IX dataset
// texts, and the reading of their "checkuser" answers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ix_common.h"
#include "service_context.h"

namespace shell {

// The request's "CHANNEL": "2" for session type 6, "1" for 0, else "0".
std::string ChannelOf(int32_t sessionType);

// The push device token the requests carry: the core object's token when
// it is at most kMaxPushTokenBytes of letters and digits (a platform token
// in hexadecimal), else none.
inline constexpr size_t kMaxPushTokenBytes = 160;
std::string PushToken(const core::ZavCore& core);

// The user check after each quote connection: "ACL.checkuser" with
// "LoginType" 99 and "CHANNEL" 1; nothing when it cannot be written.
std::optional<std::string> CheckUserRequest(const ServiceContext& context);
// The token login with the record's token: "ACL.checkuser" with the
// login type ("2" a remembered token or a re-login, "5" a single sign-on
// token), over the cached IX data of session type 6.
std::optional<std::string> TokenLoginRequest(const ServiceContext& context,
                                             const std::string& loginType);
// The anonymous device login: "ACL.anonymlogin" with "LoginType" 99. The
// dataset starts in a buffer of kAnonymousRequestBytes, which the codec
// grows for a longer text; what may make it longer, the push token, is
// bounded by PushToken.
inline constexpr size_t kAnonymousRequestBytes = 256;
std::optional<std::string> AnonymousLoginRequest(const ServiceContext& context);

// The "checkuser" answer of an answer dictionary's "KEY_DATA", read over
// the cached IX data of session type 6 and moved to its first row; nothing
// when it does not read or its return number is not 0.
std::shared_ptr<IXCommon> ReadCheckUserAnswer(const ServiceContext& context,
                                              const platform::Value& answer);
// A value of the current row as UTF-8 within 1,024 bytes; empty when
// missing.
std::string AnswerField(const IXCommon& reader, const std::string& key);

// The record's identity from a login answer: one-account id, branch,
// broker id, user id, the "OID" (empty when missing) and the nick name
// ("ZHMC", else the user id).
void ApplyLoginIdentity(core::ZavUserInfo& user, const IXCommon& reader);
// Tells the session bridge the record's identity.
void TellBridgeIdentity(const ServiceContext& context);

// The answer dictionary's "ERR_CODE" (0 when missing), "ERR_INFO" and
// whether it has "CON_ERR".
int64_t ErrCode(const platform::Value& answer);
std::string ErrInfo(const platform::Value& answer);
bool HasConErr(const platform::Value& answer);

}  // namespace shell
