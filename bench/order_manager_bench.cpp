// The order data manager's hot paths on the main thread: a quote answer of
// function 102 taken into the book, the summary and the notices (what every
// refresh of the order screen costs before drawing), and one order request
// built on the account's session and handed to the bridge (the manager's
// share of the way from the confirmation to the wire). Over the bridge's
// stand-in, with an account of a trade core of the benchmark's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "custom_setting.h"
#include "fake_session_mgr.h"
#include "stock_order_manager.h"
#include "trade_account_registry.h"

namespace {

using platform::Value;

std::string QuoteAnswerText() {
    std::string head = "0|1|\r\nF140|c|0|F141|n|0|F946|p|0|F949|l|0|F187|u|0|";
    std::string row = "600001|样本股份|10.00|10.05|100|";
    for (int k = 0; k < 5; ++k) {
        char cells[96];
        std::snprintf(cells, sizeof cells, "%d|%.2f|%d|%.2f|", 100 * (k + 1), 10.00 - 0.01 * k,
                      200 * (k + 1), 10.01 + 0.01 * k);
        head += "F" + std::to_string(900 + k) + "|a|0|F" + std::to_string(910 + k) + "|b|0|F" +
                std::to_string(920 + k) + "|c|0|F" + std::to_string(930 + k) + "|d|0|";
        row += cells;
    }
    return head + "\r\n" + row + "\r\n";
}

struct Rig {
    Rig() {
        registry.SetSessionMgr(&sessions);
        auto cb = std::make_shared<const SessionCallParam>(nullptr, platform::Operation1());
        auto info = trade::ZavDI50ClientInfo::Create();
        info->sessionid = int32_t(sessions.TCJYConnectSession(cb, "pt"));
        info->qsid = 88;
        info->inputsave.account = "880001";
        info->inputsave.accoutType = 8;
        info->inputsave.setPassword("pw");
        info->mainzjzh.account = "F880001";
        registry.AddClient(*info);
        manager = trade::ZavAStockManager::Create(registry);
        manager->m_SessionMgrPro = &sessions;
        manager->setHostType(0);
        manager->vtype = 1;
        manager->setCode("600001");
        manager->exchangeNameCode = 1;
        manager->b_getSCCode = false;  // a refresh, not the first answer
    }
    FakeSessionMgr sessions;
    trade::TradeAccountRegistry registry;
    std::shared_ptr<trade::ZavAStockManager> manager;
};

void BM_QuoteAnswer(benchmark::State& state) {
    Rig rig;
    const Value answer(
        platform::Dictionary{{"ERR_CODE", Value(0)}, {"KEY_DATA", Value(QuoteAnswerText())}});
    for (auto _ : state) {
        rig.manager->OnGetZQXXData(answer, Value());
        benchmark::DoNotOptimize(rig.manager->futuresTradeData[4]->sellContractPrice);
    }
    if (rig.manager->futuresTradeData[0]->sellContractPrice != 10.01)
        state.SkipWithError("the answer was not taken");
}
BENCHMARK(BM_QuoteAnswer);

void BM_OrderRequest(benchmark::State& state) {
    Rig rig;
    auto sink = std::make_shared<platform::Object>();
    const trade::RequestFields fields = {{125, "1"},      {123, "A123456789"}, {130, "0"},
                                         {145, "10.01"},  {133, "0"},          {144, "100"},
                                         {140, "600001"}, {166, "0"}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            rig.manager->SendRequest(202, fields, sink, platform::Operation2()));
    }
}
// The stand-in keeps every call: a bounded run.
BENCHMARK(BM_OrderRequest)->Iterations(20000);

}  // namespace
