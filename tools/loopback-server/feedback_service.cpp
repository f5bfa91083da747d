#include "loopback/feedback_service.h"

#include <fstream>

#include "json_member.h"
#include "text_convert.h"

namespace loopback {
namespace {

ServiceResult FeedbackAnswer(const std::string& json) {
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(json.begin(), json.end())});
    return r;
}

}  // namespace

FeedbackService::FeedbackService(InetServer& server, std::string data_folder)
    : server_(server), data_folder_(std::move(data_folder)) {}

void FeedbackService::Register() {
    // Anyone may leave a comment; nothing is answered but its receipt.
    server_.AddService(kName, OpenAccess("takes a comment; answers its receipt only"),
                       [this](const ServiceCall& call) { return Take(call); });
}

std::vector<Feedback> FeedbackService::received() {
    std::lock_guard<std::mutex> lock(mu_);
    return received_;
}

ServiceResult FeedbackService::Take(const ServiceCall& call) {
    // The client sends the body in GBK.
    const std::string body =
        ConvertText(std::string(call.body.begin(), call.body.end()), "UTF-8", "GBK");
    Feedback feedback;
    feedback.content = JsonMember(body, "CONTENT").value_or("");
    feedback.phone = JsonMember(body, "Phone").value_or("");
    if (feedback.content.empty())
        return FeedbackAnswer("{\"ErrorCode\":-1,\"ErrorInfo\":\"no feedback text\"}");
    std::lock_guard<std::mutex> lock(mu_);
    received_.push_back(feedback);
    if (!data_folder_.empty()) {
        std::ofstream log(data_folder_ + "/feedback.log", std::ios::app | std::ios::binary);
        log << feedback.phone << '\t' << feedback.content << '\n';
    }
    return FeedbackAnswer("{\"ErrorCode\":0,\"ErrorInfo\":\"\"}");
}

}  // namespace loopback
