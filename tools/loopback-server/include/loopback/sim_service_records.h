// The records the simulated account keeps of its services beside trading
// (sim_services.h): its cash journal, new-share subscriptions and risk
// assessment. Types only, so that the account can hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace loopback {

// What moved the cash (the flow's hidden field 130).
enum class SimCashType {
    kBuy = 1,      // 证券买入
    kSell = 2,     // 证券卖出
    kBankIn = 3,   // 银行转证券
    kBankOut = 4,  // 证券转银行
    kOther = 9,    // 其他
};
const char* SimCashTypeName(SimCashType type);  // UTF-8

struct SimCashEntry {
    uint32_t date = 0;  // YYYYMMDD
    uint32_t time = 0;  // HHMMSS
    SimCashType type = SimCashType::kOther;
    int kind = 1;      // market kind (sim_account.h)
    std::string code;  // empty for a transfer
    std::string name;
    int64_t quantity = 0;
    int64_t price = 0;      // milli; 0 for a transfer
    int64_t amount = 0;     // change of the cash (milli; negative: paid out)
    int64_t cash = 0;       // the cash after it
    std::string reference;  // fill or transfer number
};

// One new-share subscription of the account.
struct SimApplication {
    std::string number;  // eight digits
    uint32_t date = 0;   // the subscription day
    uint32_t time = 0;
    int kind = 1;      // market kind (sim_account.h)
    std::string code;  // the subscription code
    std::string stock_code;
    std::string name;   // UTF-8
    int64_t price = 0;  // issue price (milli)
    int64_t quantity = 0;
    int64_t first_number = 0;  // the first allotment number given
    uint32_t result_date = 0;  // the ballot's day
};

struct SimRiskAssessment {
    uint32_t date = 0;  // the day it was taken; 0: never
    int level = 0;      // 1 保守型 ... 5 激进型
};

struct SimServices {
    std::vector<SimCashEntry> cash;  // oldest first, the newest kSimCashKept
    std::vector<SimApplication> applications;
    SimRiskAssessment risk;
    uint32_t next_serial = 1;  // transfer and application numbers
};

}  // namespace loopback
