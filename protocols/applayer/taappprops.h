// Names of the jobs and job properties shared by the application-layer
// families: the timer and local-notice jobs (TARegisterAppLayerJobs) and the
// pushing jobs the INET and RPC families both register. See rovedprops.h.
#pragma once

#include "rovedprops.h"

namespace zav {
namespace roved {
namespace names {

inline constexpr char kJobTime[] = "CTAJob_Time";
inline constexpr char kJobNull[] = "CTAJob_Null";
inline constexpr char kJobPushingX7ByRoute[] = "CTAJob_PushingX7ByRoute";
inline constexpr char kJobPushingX7ByRoam[] = "CTAJob_PushingX7ByRoam";
inline constexpr char kJobPushingX7ByChain[] = "CTAJob_PushingX7ByChain";

// Seconds between the timer job's start and its delivery.
inline constexpr JobSetting<DWORD> kTime{"Time"};

// ---- A pushed packet ----
// Its type (102 for a kick-out).
inline constexpr JobResult<DWORD> kPushType{"PushType"};
// The text of a message push.
inline constexpr JobResult<const char*> kPushMsg{"PushMsg"};
// The bytes after the packet's fixed fields.
inline constexpr JobResult<const void*, DWORD> kPushBody{"PushBody"};
// The named-service payload of the packet.
inline constexpr JobResult<const void*, DWORD> kPushKwL{"PushKwL"};

}  // namespace names
}  // namespace roved
}  // namespace zav
