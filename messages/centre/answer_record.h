// A call-back record whose answer goes to a function: the record holds the
// function (and whatever it captures, such as the screen that sent the
// request) until the bridge delivers the answer, once.
#pragma once

#include <functional>

#include "session_call_param.h"
#include "value/value.h"

namespace messages {

using AnswerHandler =
    std::function<void(const platform::Value& answer, const platform::Value& param)>;

SessionCallParamRef AnswerRecord(AnswerHandler handler, platform::Value param = platform::Value());

}  // namespace messages
