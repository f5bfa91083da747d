// A local page's script that tries to move its top-level frame to another
// address in each way a page can: by script (location.href), by a meta
// refresh, by submitting a form and by following a link. The checks run it
// in a real web view and wait on the engine, the log and the page's title.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "log/system_log.h"
#include "ui/web/web_view.h"

namespace pageleave {

// ms; only a hang reaches it.
constexpr int kBound = 60000;

inline const char* const kWays[] = {"href", "refresh", "form", "link"};

// A page with nothing but its title.
inline std::string ProbePage(const std::string& title) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body></body></html>";
}

// The script that makes the page shown leave for an address in one way;
// it runs in any page.
inline std::string LeaveScript(const std::string& way, const std::string& to) {
    return R"((function (how, to) {
    if (how == 'href') {
        location.href = to;
    } else if (how == 'refresh') {
        var m = document.createElement('meta');
        m.httpEquiv = 'refresh';
        m.content = '0;url=' + to;
        document.head.appendChild(m);
    } else if (how == 'form') {
        var f = document.createElement('form');
        f.method = 'get';
        f.action = to;
        document.body.appendChild(f);
        f.submit();
    } else if (how == 'link') {
        var a = document.createElement('a');
        a.href = to;
        a.textContent = 'go';
        document.body.appendChild(a);
        a.click();
    }
})(')" + way +
           "', '" + to + "')";
}

// Runs the engine (and the caller's turn of its run loop) until the
// condition holds or the bound passes.
inline bool Until(const std::function<bool()>& condition, const std::function<void()>& turn) {
    return ui::WebView::ProcessEventsUntil(
        [&] {
            if (turn) turn();
            return condition();
        },
        kBound);
}

// The page shown in the view tries each way to reach the address: each try
// is refused with one log line holding `logged`, and the page stays (its
// title and address). The address's own page, were it to load, would
// show another title.
inline void ExpectEveryWayRefused(ui::WebView& web, const std::string& to,
                                  const std::string& logged,
                                  const std::function<void()>& turn = {}) {
    const std::string title = web.title();
    const std::string shown = web.url();
    for (const char* way : kWays) {
        SCOPED_TRACE(way);
        platform::LogCapture log;
        web.evaluateJavaScript(LeaveScript(way, to));
        // Refused and logged, or (the fault) gone.
        ASSERT_TRUE(Until([&] { return log.Contains(logged) || web.title() != title; }, turn));
        // Whatever the engine queued after the refusal has run.
        bool settled = false;
        web.evaluateJavaScript("1", [&](const std::string&) { settled = true; });
        ASSERT_TRUE(Until([&] { return settled; }, turn));
        size_t lines = 0;
        for (const std::string& line : log.Lines()) lines += line.find(logged) != std::string::npos;
        EXPECT_EQ(lines, 1u) << "one log line for each refusal of " << to;
        EXPECT_EQ(web.title(), title);
        EXPECT_EQ(web.url(), shown);
    }
}

// The probe page follows a link to a page inside its folder, which loads
// (its title shows).
inline void ExpectNavigatesInside(ui::WebView& web, const std::string& to, const std::string& title,
                                  const std::function<void()>& turn = {}) {
    web.evaluateJavaScript(LeaveScript("link", to));
    EXPECT_TRUE(Until([&] { return web.title() == title; }, turn)) << web.title();
}

}  // namespace pageleave
