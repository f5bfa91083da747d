// The feedback service of the INET server: "NOTICE.1201" takes a user's
// comment and mobile number (a JSON array of one object, in GBK) and keeps
// it, in memory for tests and appended to "feedback.log" in the data folder
// for a person to read. It answers {"ErrorCode":0} for a comment it kept and
// a non-zero code for a request without a comment.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "loopback/inet.h"

namespace loopback {

struct Feedback {
    std::string content;  // UTF-8
    std::string phone;
};

class FeedbackService {
public:
    static constexpr char kName[] = "NOTICE.1201";

    // data_folder: where the log goes; empty keeps the feedback in memory only.
    FeedbackService(InetServer& server, std::string data_folder);
    // Adds the service to the server (before Start).
    void Register();
    // What was kept so far, oldest first.
    std::vector<Feedback> received();

private:
    ServiceResult Take(const ServiceCall& call);

    InetServer& server_;
    const std::string data_folder_;
    std::mutex mu_;
    std::vector<Feedback> received_;
};

}  // namespace loopback
