// Names of the INET family's jobs (TARegisterInetClasses) and of the
// properties the callers of those jobs use. See rovedprops.h.
#pragma once

#include "rovedprops.h"
#include "taappprops.h"

namespace zav {
namespace roved {
namespace names {

inline constexpr char kJobOpenEx[] = "CTAJob_OpenEx";
inline constexpr char kJobInetTouch[] = "CTAJob_InetTouch";
inline constexpr char kJobInetSSLShake[] = "CTAJob_InetSSLShake";
inline constexpr char kJobInetKwL[] = "CTAJob_InetKwL";
inline constexpr char kJobInetTJS[] = "CTAJob_InetTJS";
inline constexpr char kJobIX[] = "CTAJob_IX";
inline constexpr char kJobRedirect[] = "CTAJob_Redirect";
inline constexpr char kJobVersion[] = "CTAJob_Version";
inline constexpr char kJobCheckACC[] = "CTAJob_CheckACC";
inline constexpr char kJobTFSDelete[] = "CTAJob_TFSDelete";
inline constexpr char kJobTFSDownLoad[] = "CTAJob_TFSDownLoad";
inline constexpr char kJobTFSDownLoadEx[] = "CTAJob_TFSDownLoadEx";
inline constexpr char kJobTFSUpLoad[] = "CTAJob_TFSUpLoad";
inline constexpr char kJobTFSUpLoadEx[] = "CTAJob_TFSUpLoadEx";

// The service a named-service job calls.
inline constexpr JobProperty<const char*> kName{"Name"};
// A redirected request's number, its target server and whether it goes
// through the bridge.
inline constexpr JobProperty<DWORD> kReqNo{"ReqNo"};
inline constexpr JobProperty<DWORD> kTarget{"Target"};
inline constexpr JobProperty<DWORD> kUseBridge{"UseBridge"};
// The server's clock in seconds, from the touch and the open jobs.
inline constexpr JobResult<DWORD> kServerNow{"ServerNow"};

// ---- File-service jobs ----
// Delete: the remote path and whether only the local cache goes.
inline constexpr JobSetting<const char*, DWORD> kTFSDeleteParam{"TFSParam"};
// Download: the remote and the local path.
inline constexpr JobSetting<const char*, const char*> kTFSDownloadParam{"TFSParam"};
// Upload: the remote and the local path and whether a file there is replaced.
inline constexpr JobSetting<const char*, const char*, DWORD> kTFSUploadParam{"TFSParam"};
// Blocks an upload keeps in flight.
inline constexpr JobSetting<DWORD> kRateControl{"RateControl"};
// The size of the whole file.
inline constexpr JobResult<DWORD> kTFSFullSize{"TFSFullSize"};

}  // namespace names
}  // namespace roved
}  // namespace zav
