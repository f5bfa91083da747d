// The simulated account's risk assessment: the questionnaire's answers
// scored into one of five levels, and how long a result holds.
#include <chrono>

#include "loopback/sim_services.h"

namespace loopback {

namespace sim_refusal {
SimRefusal IncompleteAnswers() { return {-164, "测评答案不完整,请回答全部问题"}; }
}  // namespace sim_refusal

int SimRiskLevel(const std::string& answers) {
    if (answers.size() != kSimRiskQuestions) return 0;
    // A scores 1 (the most careful answer) to D 4.
    int score = 0;
    for (const char c : answers) {
        if (c < 'A' || c > 'D') return 0;
        score += c - 'A' + 1;
    }
    // 8 to 32 points over five levels.
    const int span = 4 * static_cast<int>(kSimRiskQuestions) - static_cast<int>(kSimRiskQuestions);
    const int level = 1 + (score - static_cast<int>(kSimRiskQuestions)) * 5 / (span + 1);
    return level < 1 ? 1 : level > 5 ? 5 : level;
}

const char* SimRiskLevelName(int level) {
    switch (level) {
        case 1:
            return "保守型";
        case 2:
            return "谨慎型";
        case 3:
            return "稳健型";
        case 4:
            return "积极型";
        case 5:
            return "激进型";
        default:
            return "";
    }
}

uint32_t SimRiskValidUntil(const SimRiskAssessment& risk) {
    if (risk.date == 0) return 0;
    using namespace std::chrono;
    const year_month_day taken{year(int(risk.date / 10000)), month(risk.date / 100 % 100),
                               day(risk.date % 100)};
    year_month_day until = taken + years(kSimRiskValidYears);
    // 29 February moves to the last day of February.
    if (!until.ok()) until = until.year() / until.month() / last;
    return static_cast<uint32_t>(int(until.year()) * 10000 + unsigned(until.month()) * 100 +
                                 unsigned(until.day()));
}

bool SimRiskValid(const SimRiskAssessment& risk) {
    return risk.date != 0 && risk.level >= 1 && risk.level <= 5 &&
           SimToday() < SimRiskValidUntil(risk);
}

}  // namespace loopback
