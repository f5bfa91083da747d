// The dictionaries the screens receive: the answer of a request and the
// data of a push, read from a completed engine job.
//
// Every length is checked against what arrived: a body is read only with a
// pointer and a length above 0, error texts only up to their terminator
// within a bound, and a push payload only up to 65,535 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "value/value.h"

namespace zav {
namespace roved {
class IJob;
}
}  // namespace zav

// How an answer carries its body under "KEY_DATA".
enum class AnswerBody { kText, kBytes, kNone };

// The answer body form of a job class; kNone for classes without one.
AnswerBody AnswerBodyOf(const std::string& jobClass);

// "ERR_CODE", "ERR_TYPE", "ERR_INFO" and, by the form, "KEY_DATA".
// bRetryCutText: an error text that does not decode is tried once more
// without its last byte (a text cut inside a two-byte character).
platform::Dictionary BuildAnswerDictionary(zav::roved::IJob* pJob, AnswerBody body,
                                           bool bRetryCutText = false);
// An answer the bridge makes itself (a request that was refused or ended).
platform::Dictionary MakeAnswerDictionary(int32_t nErrCode, int32_t nErrType,
                                          const std::string& errInfoUtf8);

// The error text of the job decoded from GB18030; empty when it has none or
// it does not decode.
std::string DecodeJobText(zav::roved::IJob* pJob, bool bRetryCutText = false);

// "PUSH_TYPE" and "PUSH_DATA" of a push job.
platform::Dictionary BuildPushDictionary(zav::roved::IJob* pJob);

// The text every answer carries when its error text is empty.
extern const char kUnknownErrorText[];
