// The call-back object of a page's server request: it hands the answer to a
// handler the page sets and forgets it when the page goes, so an answer that
// arrives later reaches nothing.
#pragma once

#include <functional>

#include "object/object.h"
#include "value/value.h"

namespace settings {

class AnswerReceiver : public platform::Object {
public:
    using Handler = std::function<void(const platform::Value& answer)>;
    explicit AnswerReceiver(Handler handler) : m_handler(std::move(handler)) {}

    void OnAnswer(const platform::Value& answer, const platform::Value&) {
        if (m_handler) m_handler(answer);
    }
    void Forget() { m_handler = nullptr; }

private:
    Handler m_handler;
};

}  // namespace settings
