// Names of the 5X family's jobs (TARegister5xClasses). See rovedprops.h.
#pragma once

#include "rovedprops.h"

namespace zav {
namespace roved {
namespace names {

inline constexpr char kJobDI50GetServerInfo[] = "CTAJob_DI50_GetServerInfo";
inline constexpr char kJobDI50PreLogin[] = "CTAJob_DI50_PreLogin";
inline constexpr char kJobDI50Login[] = "CTAJob_DI50_Login";
inline constexpr char kJobDI50RawCall[] = "CTAJob_DI50_RawCall";
inline constexpr char kJobDI50SimpCall[] = "CTAJob_DI50_SimpCall";
inline constexpr char kJobDI50FuncCall[] = "CTAJob_DI50_FuncCall";

}  // namespace names
}  // namespace roved
}  // namespace zav
