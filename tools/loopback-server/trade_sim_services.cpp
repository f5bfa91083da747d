// The answers of the risk rating and assessment, the fund flow and the
// new-share functions on a logged-in account.
#include "trade_sim_services.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "loopback/sim_services.h"
#include "loopback/trade_sim.h"
#include "text_convert.h"

namespace loopback {

namespace {

std::string ServiceInt(int64_t v) { return std::to_string(v); }

uint32_t ServiceDate(const std::string& text) {
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

std::string ServiceTime(uint32_t hhmmss) {
    char text[8];
    std::snprintf(text, sizeof(text), "%06u", hhmmss % 1000000u);
    return text;
}

void RiskColumns(TradeTable* t) {
    t->columns.push_back({1223, "风险测评状态"});
    t->columns.push_back({1261, "风险等级"});
    t->columns.push_back({1262, "风险等级名称"});
    t->columns.push_back({1263, "有效期至"});
}

void RiskCells(const SimRiskAssessment& risk, std::vector<std::string>* row) {
    const bool rated = risk.level >= 1 && risk.level <= 5;
    row->push_back(rated ? ServiceInt(risk.level) : "");
    row->push_back(rated ? SimRiskLevelName(risk.level) : "");
    row->push_back(risk.date != 0 ? ServiceInt(SimRiskValidUntil(risk)) : "");
}

TradeResult RiskRatingAnswer(const TradeRequest& r, const TradeServiceContext& c) {
    const SimRiskAssessment& risk = r.account.services().risk;
    // An account that took the assessment has its own state; one that
    // never did answers as the service is set.
    const std::string state = SimRiskValid(risk) ? "1" : risk.date != 0 ? "3" : c.risk_rating;
    TradeTable t;
    t.columns = {{120, "客户号"}};
    RiskColumns(&t);
    t.columns.push_back({149, "返回信息"});
    std::vector<std::string> row = {r.account.customer(), state};
    RiskCells(risk, &row);
    row.push_back(state == "3"   ? "风险测评已过期,请重新测评"
                  : state == "0" ? "您尚未进行风险测评"
                                 : "风险测评有效");
    t.rows.push_back(row);
    return TradeTableResult(t);
}

TradeResult RiskAssessmentAnswer(const TradeRequest& r) {
    const int level = SimRiskLevel(TradeField(r.text, "F1264"));
    if (level == 0) return TradeRefusal(sim_refusal::IncompleteAnswers());
    SimRiskAssessment& risk = r.account.services().risk;
    risk.date = SimToday();
    risk.level = level;
    TradeTable t;
    RiskColumns(&t);
    t.columns.push_back({149, "返回信息"});
    std::vector<std::string> row = {"1"};
    RiskCells(risk, &row);
    row.push_back(std::string("风险测评完成,您的风险承受能力等级为") + SimRiskLevelName(level));
    t.rows.push_back(row);
    return TradeTableResult(t);
}

TradeResult FundFlowAnswer(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{142, "发生日期"}, {143, "发生时间"},       {131, "业务名称"},
                 {140, "证券代码"}, {141, "证券名称"},       {144, "成交数量"},
                 {145, "成交价格"}, {1168, "发生金额"},      {300, "资金余额"},
                 {146, "流水号"},   {130, "业务类型", true}, {132, "币种", true}};
    for (const SimCashEntry& e : SimCashFlow(r.account, ServiceDate(TradeField(r.text, "F126")),
                                             ServiceDate(TradeField(r.text, "F127")))) {
        const bool trade = !e.code.empty();
        t.rows.push_back({ServiceInt(e.date), ServiceTime(e.time), SimCashTypeName(e.type), e.code,
                          e.name, trade ? ServiceInt(e.quantity) : "",
                          trade ? SimMoney(e.price, e.kind == kSimHongKong ? 3 : 2) : "",
                          SimMoney(e.amount), SimMoney(e.cash), e.reference,
                          ServiceInt(static_cast<int>(e.type)), "0"});
    }
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

std::string ConvertedName(const NewShare& n) { return ConvertText(n.name_gbk, "UTF-8", "GB18030"); }

std::string SubscriptionCodeOf(const NewShare& issue) {
    char text[16];
    std::snprintf(text, sizeof(text), "%06u", issue.subscribe_code);
    return text;
}

TradeResult NewIssuesAnswer(const TradeRequest& r, const TradeServiceContext& c) {
    TradeTable t;
    t.columns = {{140, "申购代码"}, {141, "证券名称"},   {1271, "证券代码"}, {125, "市场类别"},
                 {145, "发行价格"}, {1266, "申购上限"},  {1265, "申购额度"}, {201, "可申购数量"},
                 {123, "股东代码"}, {1270, "中签公布日"}};
    const uint32_t today = SimToday();
    for (const NewShare& n : c.issues) {
        if (n.date != today) continue;
        t.rows.push_back({SubscriptionCodeOf(n), ConvertedName(n), n.code, ServiceInt(n.market),
                          SimMoney(std::llround(static_cast<double>(n.price) * 1000.0)),
                          ServiceInt(std::llround(static_cast<double>(n.max_shares) * 10000.0)),
                          ServiceInt(SimSubscriptionQuota(r.account, r.market, n.market)),
                          ServiceInt(SimSubscribable(r.account, r.market, n)),
                          r.account.ShareholderOf(n.market), ServiceInt(n.result_date)});
    }
    return TradeTableResult(t);
}

TradeResult SubscribeAnswer(const TradeRequest& r, const TradeServiceContext& c) {
    const std::string code = TradeField(r.text, "F140");
    const NewShare* issue = nullptr;
    for (const NewShare& n : c.issues)
        if (SubscriptionCodeOf(n) == code) issue = &n;
    if (issue == nullptr) return TradeRefusal(sim_refusal::UnknownCode());
    if (!c.market_open) return TradeRefusal(sim_refusal::MarketClosed());
    const std::string quantity = TradeField(r.text, "F144");
    char* end = nullptr;
    const long long value = std::strtoll(quantity.c_str(), &end, 10);
    if (quantity.empty() || end == nullptr || *end != 0)
        return TradeRefusal(sim_refusal::BadSubscription());
    const SimResult<SimApplication> done = SimSubscribe(r.account, r.market, *issue, value);
    if (!done.ok()) return TradeRefusal(done.refusal);
    TradeTable t;
    t.columns = {{146, "申购编号"}, {149, "返回信息"}, {144, "申购数量"}};
    t.rows.push_back({done.value->number, "申购成功", ServiceInt(done.value->quantity)});
    return TradeTableResult(t);
}

TradeResult SubscriptionsAnswer(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{142, "申购日期"},  {146, "申购编号"},  {140, "申购代码"},
                 {141, "证券名称"},  {145, "发行价格"},  {144, "申购数量"},
                 {1267, "起始配号"}, {1268, "配号数量"}, {1270, "中签公布日"},
                 {1269, "中签数量"}, {147, "状态"},      {125, "市场类别", true}};
    uint32_t from = ServiceDate(TradeField(r.text, "F126"));
    uint32_t to = ServiceDate(TradeField(r.text, "F127"));
    if (from == 0 && to == 0) from = to = SimToday();
    if (to == 0) to = 99999999;
    const std::vector<SimApplication>& all = r.account.services().applications;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const SimApplication& a = *it;
        if (a.date < from || a.date > to) continue;
        const bool published = SimBallotPublished(a);
        const int64_t won = SimBallotWon(a);
        t.rows.push_back({ServiceInt(a.date), a.number, a.code, a.name, SimMoney(a.price),
                          ServiceInt(a.quantity), ServiceInt(a.first_number),
                          ServiceInt(a.quantity / kSimSubscriptionUnit), ServiceInt(a.result_date),
                          ServiceInt(won),
                          !published ? "待公布"
                          : won > 0  ? "中签"
                                     : "未中签",
                          ServiceInt(a.kind)});
    }
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

}  // namespace

std::vector<uint32_t> TradeServiceFunctions() {
    return {kRiskRatingFunction, kRiskAssessmentFunction, kFundFlowFunction,
            kNewIssuesFunction,  kSubscribeFunction,      kSubscriptionsFunction};
}

bool TradeServiceReply(const TradeRequest& r, const TradeServiceContext& c, TradeResult* result) {
    switch (r.function) {
        case kRiskRatingFunction:
            *result = RiskRatingAnswer(r, c);
            return true;
        case kRiskAssessmentFunction:
            *result = RiskAssessmentAnswer(r);
            return true;
        case kFundFlowFunction:
            *result = FundFlowAnswer(r);
            return true;
        case kNewIssuesFunction:
            *result = NewIssuesAnswer(r, c);
            return true;
        case kSubscribeFunction:
            *result = SubscribeAnswer(r, c);
            return true;
        case kSubscriptionsFunction:
            *result = SubscriptionsAnswer(r);
            return true;
        default:
            return false;
    }
}

}  // namespace loopback
