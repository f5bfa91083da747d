// What the trade security pickers hand to the buy/sell screen, as text
// lines the tests compare: "buysell host/side code", "code host/side code",
// "code1 code" and "buysell2 code".
#pragma once

#include <string>
#include <vector>

#include "trade_search_delegate.h"

struct TradeSearchChoices : trade::TradeSearchDelegate {
    void OnSearchBuySell(unsigned host, unsigned flag, const platform::Array& zqinfo) override {
        calls.push_back("buysell " + std::to_string(host) + "/" + std::to_string(flag) + " " +
                        Chosen(zqinfo));
    }
    void OnSearchBuySellCode(unsigned host, unsigned flag, const std::string& code) override {
        calls.push_back("code " + std::to_string(host) + "/" + std::to_string(flag) + " " + code);
    }
    void OnSearchBuySell1(const std::string& code) override { calls.push_back("code1 " + code); }
    void OnSearchBuySell2(const platform::Array& zqinfo) override {
        calls.push_back("buysell2 " + Chosen(zqinfo));
    }
    // The code of the one entry handed on; every array holds exactly one.
    std::string Chosen(const platform::Array& zqinfo) {
        if (zqinfo.size() != 1) return "(" + std::to_string(zqinfo.size()) + " entries)";
        entries.push_back(zqinfo[0].Dict());
        return zqinfo[0]["ZQCODE"].StringValue();
    }
    std::vector<std::string> calls;
    std::vector<platform::Dictionary> entries;
};
