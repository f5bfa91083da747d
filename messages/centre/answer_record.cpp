#include "answer_record.h"

#include <memory>

#include "object/object.h"

namespace messages {
namespace {

class AnswerReceiver : public platform::Object {
public:
    explicit AnswerReceiver(AnswerHandler handler) : m_handler(std::move(handler)) {}
    void OnAnswer(const platform::Value& answer, const platform::Value& param) {
        // Once: the handler, and what it keeps alive, goes with the answer.
        AnswerHandler handler = std::move(m_handler);
        m_handler = nullptr;
        if (handler) handler(answer, param);
    }

private:
    AnswerHandler m_handler;
};

}  // namespace

SessionCallParamRef AnswerRecord(AnswerHandler handler, platform::Value param) {
    return std::make_shared<SessionCallParam>(
        std::make_shared<AnswerReceiver>(std::move(handler)),
        platform::Operation2(&AnswerReceiver::OnAnswer, "OnAnswer"), std::move(param));
}

}  // namespace messages
