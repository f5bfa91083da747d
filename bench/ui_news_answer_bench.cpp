// A named-service answer of 1 MB handed to a news page: the main thread's
// share is turning the answer into the page's call (line breaks as "<br>",
// the text as a script-safe literal) and handing the call to the engine.
// Goal: at most 50 ms of main-thread time. The round trip until the page's
// function has run (the engine's own processes included) is reported
// beside it, as wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "news_bridge_answers.h"
#include "screen_rig.h"
#include "ui/web/web_view.h"
#include "zav_zx_base_web_view.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// About 1 MB of a column's JSON, with the line breaks and quotes a server's
// text carries.
std::string MegabyteAnswer() {
    std::string text = "{\"Items\":[";
    for (int i = 0; text.size() < (1u << 20); ++i) {
        if (i > 0) text += ',';
        text +=
            "{\"id\":\"yw-" + std::to_string(i) +
            "\",\"title\":\"样本股份发布经营简报\",\"body\":\"第一段\\\"引文\\\"\r\n第二段</p>\"}";
    }
    return text + "]}";
}

void BM_NewsAnswerScript_1MB(benchmark::State& state) {
    const platform::Dictionary answer{{"ERR_CODE", "0"}, {"KEY_DATA", MegabyteAnswer()}};
    for (auto _ : state) {
        const messages::PageAnswer out = messages::NamedServiceAnswer(answer, "form");
        const std::string script =
            messages::FourValueScript("onAnswer", "form", "ZX:NewsList", out.code, out.data);
        benchmark::DoNotOptimize(script.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(1u << 20));
}
BENCHMARK(BM_NewsAnswerScript_1MB)->Unit(benchmark::kMillisecond);

// The answer through the news web view into a page that reports the length
// it received: main-thread time of the hand-over, and the round trip.
void BM_NewsAnswerIntoPage_1MB(benchmark::State& state) {
    bench_pack::ScreenRig rig("news-answer");
    const std::string app = platform::Folders::Caches() + "/home/webApp/app";
    const std::string page = app + "/t.html";
    std::filesystem::create_directories(std::filesystem::path(page).parent_path());
    std::ofstream(page) << "<!doctype html><title>ready</title><script>"
                           "function onAnswer(f, i, c, d) { document.title = 'got ' + d.length; }"
                           "</script>";
    messages::NewsWebEnvironment env;
    env.webAppFolder = app;
    auto view = std::make_shared<messages::ZavZXBaseWebView>(ui::Rect{0, 0, 375, 600}, rig.locator,
                                                             env, page, 0);
    view->loadPage();
    if (!ui::WebView::ProcessEventsUntil([&] { return view->webView().title() == "ready"; },
                                         30000)) {
        state.SkipWithError("the page did not load");
        return;
    }
    const platform::Value answer =
        platform::Dictionary{{"ERR_CODE", "0"}, {"KEY_DATA", MegabyteAnswer()}};
    const platform::Value param = platform::Dictionary{
        {"formId", "f"}, {"funcId", "ZX:NewsList"}, {"callBackFun", "onAnswer"}};
    double roundTrip = 0;
    int round = 0;
    for (auto _ : state) {
        view->webView().evaluateJavaScript("document.title = 'ready'");
        ui::WebView::ProcessEventsUntil([&] { return view->webView().title() == "ready"; }, 30000);
        const auto start = std::chrono::steady_clock::now();
        view->OnReceiveWebKwLData(answer, param);
        const auto handed = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(handed - start).count());
        ui::WebView::ProcessEventsUntil([&] { return view->webView().title().starts_with("got "); },
                                        30000);
        roundTrip +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++round;
    }
    state.counters["round_trip_ms"] = round ? roundTrip * 1000 / round : 0;
    view.reset();
    ui::WebView::ReleaseEngine();
}
BENCHMARK(BM_NewsAnswerIntoPage_1MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
