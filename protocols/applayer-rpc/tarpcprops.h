// Names of the RPC family's jobs (TARegisterRpcClasses; its pushing jobs
// are in taappprops.h). See rovedprops.h.
#pragma once

#include "rovedprops.h"
#include "taappprops.h"

namespace zav {
namespace roved {
namespace names {

inline constexpr char kJobOpenRPCEx[] = "CTAJob_OpenRPCEx";
inline constexpr char kJobRPCTouch[] = "CTAJob_RPCTouch";
inline constexpr char kJobRPCSessionKey[] = "CTAJob_RPCSessionKey";
inline constexpr char kJobRPCLogin[] = "CTAJob_RPCLogin";
inline constexpr char kJobRPCInvoke[] = "CTAJob_RPCInvoke";

}  // namespace names
}  // namespace roved
}  // namespace zav
