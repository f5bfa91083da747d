// Names of the 5X-over-HTTP family's jobs (TARegister5xhClasses) and of the
// properties the callers of its client and jobs use. See rovedprops.h.
#pragma once

#include "rovedprops.h"

namespace zav {
namespace roved {
namespace names {

inline constexpr char kJob5xhKeepAlive[] = "CTAJob_5xhKeepAlive";
inline constexpr char kJob5xhSSLTouch[] = "CTAJob_5xhSSLTouch";
inline constexpr char kJob5xhSSLShake[] = "CTAJob_5xhSSLShake";
inline constexpr char kJob5xHttp[] = "CTAJob_5xHttp";
inline constexpr char kJob5xhOpen[] = "CTAJob_5xhOpen";

// The function a trade call runs.
inline constexpr JobProperty<DWORD> kFuncID{"FuncID"};
// The branch the client's requests name.
inline constexpr ClientProperty<DWORD> kBranchID{"BranchID"};
// The byte between the fields of a request (its low byte).
inline constexpr ClientProperty<DWORD> kSeparator{"Separator"};

}  // namespace names
}  // namespace roved
}  // namespace zav
