// The trade pages of the web application, copied from their sources in
// tools/pack-generator/trade_pages into the pack at the paths the layout
// and the trade screens open: under home/webApp/app/jyhtml for the trade
// web view, and the stock page's trade panel pages of the classic layer
// under home/jyhtml/query. A page may read files of its own folder only,
// so each folder that holds a page gets its own copy of the shared script
// (bridge.js), the style sheet and the page's script.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pack_writer.h"

namespace pack {
namespace {

struct TradePage {
    const char* source;              // the page's HTML in the sources
    const char* script;              // its script, beside it
    std::vector<const char*> paths;  // where the pack holds it, under home/
};

const std::vector<TradePage>& Pages() {
    static const std::vector<TradePage> pages = {
        {"cancel.html",
         "cancel.js",
         {"webApp/app/jyhtml/cd.html", "webApp/app/jyhtml/works/cd.html",
          "webApp/app/jyhtml/works/stock/cd.html", "webApp/app/jyhtml/works/stock/ggcd.html",
          "webApp/app/jyhtml/works/xy_query/cd.html", "jyhtml/query/ggcd.html"}},
        {"positions.html",
         "positions.js",
         {"webApp/app/jyhtml/cc.html", "webApp/app/jyhtml/works/cc.html",
          "webApp/app/jyhtml/works/stock/ggcc.html", "jyhtml/query/ggcc.html"}},
        {"fills.html",
         "fills.js",
         {"webApp/app/jyhtml/drcj.html", "webApp/app/jyhtml/works/drcj.html",
          "jyhtml/query/ggdrcj.html"}},
        {"orders.html", "orders.js", {"webApp/app/jyhtml/works/drwt.html"}},
        {"history.html", "history.js", {"webApp/app/jyhtml/works/lswt.html"}},
        {"fund_flow.html", "fund_flow.js", {"webApp/app/jyhtml/works/zjls.html"}},
        {"transfer_query.html",
         "transfer_query.js",
         {"webApp/app/jyhtml/works/yzyw/zzcx.html", "webApp/app/jyhtml/works/dyhyw/dyhzzcx.html"}},
        {"risk_test.html", "risk_test.js", {"webApp/app/jyhtml/works/kfsjj/jjfxcslcp.html"}},
        {"subscribe.html", "subscribe.js", {"webApp/app/jyhtml/works/xgsg/xgsg.html"}},
        {"subscriptions.html", "subscriptions.js", {"webApp/app/jyhtml/works/xgsg/xgzqcx.html"}},
        {"funds.html", "funds.js", {"webApp/app/jyhtml/zj.html"}},
        {"transfer.html", "transfer.js", {"webApp/app/jyhtml/yzzz.html"}},
    };
    return pages;
}

// What every page's folder holds besides the pages.
const char* const kTradeShared[] = {"bridge.js", "trade.css"};

std::string SourceText(const std::string& name) {
    const std::string path = std::string(PACK_TRADE_PAGES_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pack-generator: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void WriteTradeWebPages(const Output& out) {
    for (const TradePage& page : Pages()) {
        const std::string html = SourceText(page.source);
        const std::string script = SourceText(page.script);
        for (const char* path : page.paths) {
            const std::string target = out.home + "/" + path;
            const std::string folder = std::filesystem::path(target).parent_path().string() + "/";
            WriteOut(target, html);
            WriteOut(folder + page.script, script);
            for (const char* shared : kTradeShared) WriteOut(folder + shared, SourceText(shared));
        }
    }
}

}  // namespace pack
