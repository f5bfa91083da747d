// The call-back object of a message screen's server requests: it hands each
// answer and its parameter to the screen's handler and is forgotten when the
// screen goes, so that an answer arriving later reaches nothing.
#pragma once

#include <functional>

#include "object/object.h"
#include "value/value.h"

namespace messages {

class MessageAnswerSink : public platform::Object {
public:
    using Handler =
        std::function<void(const platform::Value& answer, const platform::Value& param)>;
    explicit MessageAnswerSink(Handler handler) : m_handler(std::move(handler)) {}

    void Answer(const platform::Value& answer, const platform::Value& param) {
        if (m_handler) m_handler(answer, param);
    }
    void Forget() { m_handler = nullptr; }

private:
    Handler m_handler;
};

}  // namespace messages
