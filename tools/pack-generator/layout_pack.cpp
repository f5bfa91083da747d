// The shell's files: the UI layout home/syscfg/UIConfig.xml (the tabs of the
// main frame, the personal centre, the tool menus and the pages opened by
// ID) and the shell settings home/controllercustomsetting.plist with the
// values of a first start.
//
// Each entry carries the attributes its reader interprets: a page of a
// frame is chosen by its Type ("LocalURL", "NetURL"), its RunTag ("ZXG",
// "FIND") or its Template ("ViewLayout", "Tab", the trade kinds); a column
// of a tab page by its RunTag ("HqZones", "ZXG", "FIND", "ZDYTabEdit") or
// its Type; an entry of a trade menu by its Type and RunTag; a row of the
// drawer and of the settings page by its ID, the row code.
#include <string>
#include <vector>

#include "pack_writer.h"

namespace pack {
namespace {

// One Item element: its attributes (name, value) and its Items.
struct Item {
    std::vector<std::pair<const char*, std::string>> attrs;
    std::vector<Item> children;
};

void Emit(XmlText& xml, const Item& item) {
    xml.Open("Item");
    for (const auto& [name, value] : item.attrs)
        if (!value.empty()) xml.Attr(name, value);
    for (const Item& child : item.children) Emit(xml, child);
    xml.Close();
}

void EmitList(XmlText& xml, const char* element, const std::vector<Item>& items) {
    xml.Open(element).Body();
    for (const Item& item : items) Emit(xml, item);
    xml.Close();
}

Item Attrs(std::vector<std::pair<const char*, std::string>> attrs,
           std::vector<Item> children = {}) {
    return {std::move(attrs), std::move(children)};
}

// ---- Pages of the frames and columns of the tab pages ----------------------

// A column that shows the market overview of its quote zones.
Item Zones(const char* id, const char* title, const char* zones) {
    return Attrs({{"ID", id}, {"Title", title}, {"RunTag", "HqZones"}, {"Zones", zones}});
}

// A page of the local web application, by its path under webApp/app.
Item LocalPage(const char* id, const char* title, const char* path) {
    return Attrs({{"Template", "LocalURL"},
                  {"ID", id},
                  {"Title", title},
                  {"Type", "LocalURL"},
                  {"RunTag", path}});
}

// The self-selected list and the find page, as a frame's page or a column.
Item SelfSelected(const char* id, const char* title, const char* tool = "") {
    return Attrs(
        {{"Template", "ZXG"}, {"ID", id}, {"Title", title}, {"RunTag", "ZXG"}, {"Tool", tool}});
}
Item Find(const char* id, const char* title) {
    return Attrs({{"Template", "FIND"}, {"ID", id}, {"Title", title}, {"RunTag", "FIND"}});
}

// The entry of a tab page that is no column: it gives the page the "more"
// button of the column editor.
Item ColumnEditor(const char* id) {
    return Attrs({{"ID", id}, {"Title", "编辑"}, {"RunTag", "ZDYTabEdit"}});
}

// The news screen: its tabs come from the web application's tab file.
Item News(const char* id, const char* title) {
    return Attrs(
        {{"ID", id}, {"Title", title}, {"RunTag", "ZX"}, {"Tool", "Grzx,,HomeTitle,,ReFresh"}});
}

// A tab page of columns.
Item TabPage(const char* id, const char* title, std::vector<Item> columns) {
    return Attrs({{"Template", "Tab"}, {"ID", id}, {"Title", title}}, std::move(columns));
}

// The quote markets: the overview of each market's zones.
std::vector<Item> MarketColumns(const std::string& prefix) {
    return {Zones((prefix + "HS").c_str(), "沪深",
                  "hs_zs,hs_lzbk,hs_hgt,hs_sj_xgrl,hs_gg_zfb,hs_gg_dfb,hs_gg_hslb"),
            Zones((prefix + "HGT").c_str(), "互联", "hs_hgt"),
            Zones((prefix + "XGRL").c_str(), "新股", "hs_sj_xgrl"),
            Zones((prefix + "GG").c_str(), "港股", "gg_sj_xgrl")};
}

// The rankings: one list a column, each longer than the overview's tiles.
std::vector<Item> RankingColumns(const std::string& prefix) {
    return {Zones((prefix + "SHZF").c_str(), "沪A涨幅", "sha_gg_zfb"),
            Zones((prefix + "SHDF").c_str(), "沪A跌幅", "sha_gg_dfb"),
            Zones((prefix + "SZZF").c_str(), "深A涨幅", "sza_gg_zfb"),
            Zones((prefix + "SZDF").c_str(), "深A跌幅", "sza_gg_dfb")};
}

// ---- Trade menus ---------------------------------------------------------------

// An entry of a trade menu: its type, run tag, run parameters and icon (an
// image of the trade skin group).
Item Entry(const char* id, const char* title, const char* type, const char* runTag,
           const char* runParam = "", const char* image = "") {
    return Attrs({{"ID", id},
                  {"Title", title},
                  {"Type", type},
                  {"RunTag", runTag},
                  {"RunParam", runParam},
                  {"Image", image}});
}

Item Group(const char* templ, const char* id, const char* title, const char* runParam,
           std::vector<Item> children) {
    return Attrs({{"Template", templ}, {"ID", id}, {"Title", title}, {"RunParam", runParam}},
                 std::move(children));
}

Item TradeKind(const char* id, const char* title, std::vector<Item> groups) {
    return Attrs({{"Template", id}, {"ID", id}, {"Title", title}}, std::move(groups));
}

// The trade pages of the web application the menus open.
constexpr char kCancelPage[] = "jyhtml/works/cd.html";
constexpr char kPositionsPage[] = "jyhtml/works/cc.html";
constexpr char kFillsPage[] = "jyhtml/works/drcj.html";
constexpr char kOrdersPage[] = "jyhtml/works/drwt.html";
constexpr char kHistoryPage[] = "jyhtml/works/lswt.html";
constexpr char kFundFlowPage[] = "jyhtml/works/zjls.html";
constexpr char kRiskPage[] = "jyhtml/works/kfsjj/jjfxcslcp.html";
constexpr char kSubscribePage[] = "jyhtml/works/xgsg/xgsg.html";
constexpr char kAllotmentPage[] = "jyhtml/works/xgsg/xgzqcx.html";

// The home menu of normal trading: a grid of the daily functions, a titled
// list with collapsible query and fund groups, and an untitled list.
Item StockTradeMenu() {
    return TradeKind(
        "Trade.Stock", "普通交易",
        {Group("Grid", "StockGrid", "常用", "ColNum:4",
               {Entry("StockBuy", "买入", "Native", "buy", "", "jy_buy"),
                Entry("StockSell", "卖出", "Native", "sell", "", "jy_sell"),
                Entry("StockCancel", "撤单", "JyURL", kCancelPage, "", "jy_cd"),
                Entry("StockPosition", "持仓", "JyURL", kPositionsPage, "", "jy_cc"),
                Entry("StockFills", "当日成交", "JyURL", kFillsPage, "", "jy_cj"),
                Entry("StockTransfer", "银证转账", "Native", "TM_YZZZ", "", "jy_yzzz"),
                Entry("StockHome", "交易主页", "Tool", "StockTool", "", "jy_home"),
                Entry("StockPassword", "修改密码", "Native", "TM_XGMM", "", "jy_mm")}),
         Group("ListView", "StockMore", "更多业务", "ShowTitle:1",
               {Group("ChildGridView", "StockQuery", "查询", "ColNum:3",
                      {Entry("QueryOrders", "当日委托", "JyURL", kOrdersPage),
                       Entry("QueryFills", "当日成交", "JyURL", kFillsPage),
                       Entry("QueryHistory", "历史委托", "JyURL", kHistoryPage),
                       Entry("QueryFunds", "资金流水", "JyURL", kFundFlowPage)}),
                Group("ChildGridView", "StockFunds", "资金", "",
                      {Entry("FundsBank", "银行余额", "Native", "TM_YHYE"),
                       Entry("FundsPassword", "修改资金密码", "Native", "TM_XGZJMM"),
                       Entry("FundsMultiBank", "多银行转账", "Native", "TM_DYHYZZZ")}),
                Group("ChildGridView", "StockNewShares", "新股", "",
                      {Entry("NewShareSubscribe", "新股申购", "JyURL", kSubscribePage),
                       Entry("NewShareAllotment", "中签查询", "JyURL", kAllotmentPage)}),
                Entry("StockRisk", "风险测评", "JyURL", kRiskPage)}),
         Group("ListView", "StockOther", "其他", "",
               {Entry("StockNews", "交易公告", "NetURL", "https://www.example.com/notice")})});
}

// The home menu of credit trading.
Item CreditTradeMenu() {
    return TradeKind(
        "Trade.Credit", "融资融券",
        {Group("Grid", "CreditGrid", "常用", "ColNum:4",
               {Entry("CreditDBPMR", "担保品买入", "Native", "TM_DBPMR", "", "jy_buy"),
                Entry("CreditDBPMC", "担保品卖出", "Native", "TM_DBPMC", "", "jy_sell"),
                Entry("CreditRZMR", "融资买入", "Native", "TM_RZMR", "", "jy_buy"),
                Entry("CreditRQMC", "融券卖出", "Native", "TM_RQMC", "", "jy_sell"),
                Entry("CreditCancelEntry", "撤单", "JyURL", kCancelPage, "", "jy_cd"),
                Entry("CreditHome", "信用主页", "Tool", "CreditTool", "Funid:TM_DBPMR", "jy_home"),
                Entry("CreditTransfer", "银证转账", "Native", "TM_YZZZ", "", "jy_yzzz")}),
         Group("ListView", "CreditMore", "", "",
               {Entry("CreditPosition", "持仓", "JyURL", kPositionsPage),
                Entry("CreditRisk", "风险测评", "JyURL", kRiskPage)})});
}

// The option menu: the T-quote board of the index fund's options, whose
// underlying the entry names (code, market and expiry month; -1 asks the
// server for its months and shows the first).
Item OptionTradeMenu() {
    return TradeKind("Trade.QQ", "期权交易",
                     {Group("ListView", "OptionQuotes", "期权行情", "ShowTitle:1",
                            {Entry("OptionBoard", "样本指数ETF期权", "Native", "TXQQVIEW",
                                   "ZQDM:510901;ZQSETCODE:1;DATE:-1")})});
}

// The futures and the Hong Kong connect menus: orders and the day's pages
// on an account of their host type.
Item FuturesTradeMenu() {
    return TradeKind(
        "Trade.QH", "期货交易",
        {Group("Grid", "FuturesGrid", "常用", "ColNum:4",
               {Entry("FuturesBuy", "买入", "Native", "buy", "", "jy_buy"),
                Entry("FuturesSell", "卖出", "Native", "sell", "", "jy_sell"),
                Entry("FuturesCancel", "撤单", "JyURL", kCancelPage, "", "jy_cd"),
                Entry("FuturesPosition", "持仓", "JyURL", kPositionsPage, "", "jy_cc")})});
}

Item ConnectTradeMenu() {
    return TradeKind(
        "Trade.GG", "港股通",
        {Group("Grid", "ConnectGrid", "常用", "ColNum:4",
               {Entry("ConnectBuy", "港股通买入", "Native", "GGTMR", "", "jy_buy"),
                Entry("ConnectSell", "港股通卖出", "Native", "GGTMC", "", "jy_sell"),
                Entry("ConnectCancel", "撤单", "JyURL", kCancelPage, "", "jy_cd"),
                Entry("ConnectPosition", "持仓", "JyURL", kPositionsPage, "", "jy_cc")})});
}

// ---- The layout grid ------------------------------------------------------------

// A button of the layout grid: it opens the tab page of a tool item on the
// column of the index given, under an icon of the shared skin group.
Item GridButton(const char* id, const char* title, const char* tool, int firstItem,
                const char* image) {
    return Attrs({{"ID", id},
                  {"Title", title},
                  {"RunTag", tool},
                  {"RunParam", "FirstItem:" + std::to_string(firstItem)},
                  {"Image", image}});
}

Item LayoutGrid() {
    return Attrs({{"Template", "ViewLayout"}, {"ID", "GLGrid"}, {"Title", "导航"}},
                 {Group("Grid", "GridMarkets", "市场", "ColNum:4",
                        {GridButton("GridHS", "沪深", "SCTool", 0, "grid_hs"),
                         GridButton("GridHGT", "互联", "SCTool", 1, "grid_hgt"),
                         GridButton("GridXG", "新股", "SCTool", 2, "grid_xg"),
                         GridButton("GridGG", "港股", "SCTool", 3, "grid_gg")}),
                  Group("Grid", "GridRankings", "排行", "ColNum:4",
                        {GridButton("GridSHZF", "沪A涨幅", "PHTool", 0, "grid_zf"),
                         GridButton("GridSHDF", "沪A跌幅", "PHTool", 1, "grid_df"),
                         GridButton("GridSZZF", "深A涨幅", "PHTool", 2, "grid_zf"),
                         GridButton("GridSZDF", "深A跌幅", "PHTool", 3, "grid_df")})});
}

// ---- The frame ------------------------------------------------------------------

// The five positions of a page's navigation bar: outer left, inner left,
// title, inner right, outer right.
const char kFrameTool[] = "Grzx,,HomeTitle,,Find";
// The self-selected list's bar adds its edit button.
const char kSelfSelectedTool[] = "Grzx,,HomeTitle,ZXGEdit,Find";

Item Frame(const char* id, const char* title, const char* image, const char* tool,
           std::vector<Item> children) {
    return Attrs(
        {{"Template", "FrameSec"}, {"ID", id}, {"Title", title}, {"Image", image}, {"Tool", tool}},
        std::move(children));
}

// A row of the settings page or the drawer, known by its row code.
Item Row(const char* code, const char* title) { return Attrs({{"ID", code}, {"Title", title}}); }

Item Section(const char* id, const char* title, std::vector<Item> rows) {
    return Attrs({{"ID", id}, {"Title", title}}, std::move(rows));
}

std::vector<Item> FrameItems() {
    // The markets' page holds the markets only (its children are the
    // layout's market list); the rankings and the overview take the column
    // editor.
    std::vector<Item> rankings = RankingColumns("PH");
    rankings.push_back(ColumnEditor("PHEdit"));
    Item quotes = Frame(
        "HQ", "行情", "tab_hq", kFrameTool,
        {TabPage("SC", "市场", MarketColumns("")), TabPage("HQList", "排行", std::move(rankings))});

    Item selfSelected = Frame("ZXG", "自选", "tab_zxg", kFrameTool,
                              {SelfSelected("ZXGList", "自选股", kSelfSelectedTool),
                               TabPage("ZXGTabs", "自选资讯",
                                       {LocalPage("ZXGNews", "资讯", "mainhtml/zxg/zxg_news.html"),
                                        LocalPage("ZXGNotice", "公告",
                                                  "mainhtml/zxg/zxg_notice.html")})});

    Item overview =
        Frame("GL", "概览", "tab_gl", kFrameTool,
              {TabPage("GLPage", "市场概览",
                       {Zones("GLHS", "沪深", "hs_zs,hs_lzbk,hs_gg_zfb,hs_gg_dfb"),
                        Zones("GLHK", "港股", "gg_sj_xgrl"), Zones("GLXG", "新股", "hs_sj_xgrl"),
                        LocalPage("GLZH", "组合", "blocks.html"), ColumnEditor("GLEdit")}),
               LayoutGrid(), Find("GLFind", "发现"), News("ZX", "资讯")});

    Item trade = Frame("Trade", "交易", "tab_jy", ",,HomeTitle,,",
                       {StockTradeMenu(), CreditTradeMenu(), OptionTradeMenu(), FuturesTradeMenu(),
                        ConnectTradeMenu()});

    // The settings page of the last tab: its children are the sections,
    // theirs the rows, each known by its row code.
    Item more = Attrs(
        {{"Template", "ViewLayout"}, {"ID", "More"}, {"Title", "更多"}, {"Image", "tab_more"}},
        {Section("MoreMine", "我的", {Row("XXZX", "消息中心")}),
         Section("MoreShow", "显示",
                 {Row("PFSZ", "换肤设置"), Row("ZDYS", "涨跌颜色"), Row("YYSZ", "语言设置")}),
         Section("MoreSystem", "系统",
                 {Row("SJSZ", "刷新与锁定时间"), Row("WLZT", "网络状态"), Row("ZZSZ", "主站设置"),
                  Row("QCHC", "清除缓存")}),
         Section("MoreAbout", "关于",
                 {LocalPage("MoreHelp", "帮助", "help.html"), Row("YHFK", "意见反馈"),
                  Row("BBXX", "关于")})});
    return {quotes, selfSelected, overview, trade, more};
}

std::vector<Item> LeftSide() {
    // The drawer: its sections and rows, each row known by its code.
    Item center = Section(
        "GrzxCenter", "个人中心",
        {Section("GrzxUser", "账户",
                 {Row("GRZL", "个人资料"), Row("ZHGL", "账户管理"), Row("XXZX", "消息中心"),
                  Row("DYHTX", "订阅提醒"), Row("WDSC", "我的收藏")}),
         Section("GrzxTrade", "交易",
                 {Row("LockTrade", "交易锁定"), Row("QuitTrade", "退出交易"),
                  Row("ClearTradeAcc", "清除交易账号")}),
         Section("GrzxService", "服务",
                 {Row("ZXKF", "在线客服"), Row("TGZX", "公告中心"), Row("YHFK", "意见反馈"),
                  Row("SSGG", "实时港股")})});
    Item head = Attrs({{"ID", "GrzxHead"}, {"Title", "未登录"}});
    Item bottom = Section(
        "GrzxBottom", "设置",
        {Section("SetShow", "显示",
                 {Row("PFSZ", "换肤设置"), Row("ZDYS", "涨跌颜色"), Row("YYSZ", "语言设置")}),
         Section("SetSystem", "系统",
                 {Row("SJSZ", "刷新与锁定时间"), Row("WLZT", "网络状态"), Row("ZZSZ", "主站设置"),
                  Row("QCHC", "清除缓存"), Row("YHFK", "意见反馈"), Row("BBXX", "关于")})});
    return {center, head, bottom};
}

Item Menu(const char* id, const char* title, std::vector<Item> entries) {
    return Attrs({{"ID", id}, {"Title", title}}, std::move(entries));
}

// A tab of the trade home: buy and sell hold the order screens (by their
// IDs), the others are trade pages.
Item HomeTab(const char* id, const char* title, const char* type, const char* runTag) {
    return Attrs({{"ID", id}, {"Title", title}, {"Type", type}, {"RunTag", runTag}});
}

// An entry of a more-menu, known by its ID.
Item MoreEntry(const char* id) { return Attrs({{"ID", id}}); }

std::vector<Item> Tools() {
    return {
        Menu("StockTool", "普通交易",
             {HomeTab("Stock.buy", "买入", "Function", "1"),
              HomeTab("Stock.sell", "卖出", "Function", "2"),
              HomeTab("Cancel", "撤单", "JyURL", kCancelPage),
              HomeTab("Position", "持仓", "JyURL", kPositionsPage),
              HomeTab("Fills", "成交", "JyURL", kFillsPage),
              HomeTab("Orders", "委托", "JyURL", kOrdersPage),
              HomeTab("Query", "查询", "JyURL", kHistoryPage)}),
        Menu("CreditTool", "信用交易",
             {HomeTab("Credit.buy", "担保品买入", "Function", "61"),
              HomeTab("Credit.sell", "担保品卖出", "Function", "62"),
              HomeTab("CreditCancel", "撤单", "JyURL", kCancelPage),
              HomeTab("CreditPositions", "持仓", "JyURL", kPositionsPage)}),
        // The stock page's more-menu: the self-selected toggle, the price
        // reminder and the page's picture shared.
        Menu("GGMore", "",
             {MoreEntry("GGMORE_OPZXG"), MoreEntry("GGMORE_TJTX"), MoreEntry("GGMORE_FXDQQ"),
              MoreEntry("GGMORE_FXDQQKJ"), MoreEntry("GGMORE_FXDPYQ"), MoreEntry("GGMORE_FXDWX"),
              MoreEntry("GGMORE_FXDWB")}),
        // The more-menus of a message and of a news page.
        Menu("XXMore", "",
             {MoreEntry("XXMORE_ZZAV"), MoreEntry("XXMORE_FXDQQ"), MoreEntry("XXMORE_FXDQQKJ"),
              MoreEntry("XXMORE_FXDWX"), MoreEntry("XXMORE_FXDPYQ"), MoreEntry("XXMORE_FXDWB"),
              MoreEntry("XXMORE_SHOUCANG")}),
        Menu("ZXMore", "",
             {MoreEntry("ZXMORE_ZZAV"), MoreEntry("ZXMORE_FXDQQ"), MoreEntry("ZXMORE_FXDQQKJ"),
              MoreEntry("ZXMORE_FXDWX"), MoreEntry("ZXMORE_FXDPYQ"), MoreEntry("ZXMORE_FXDWB"),
              MoreEntry("ZXMORE_SHOUCANG")}),
        Menu("TWMore", "", {MoreEntry("TWMORE_ZZAV")}),
        Attrs(
            {{"Template", "Label"}, {"ID", "HomeTitle"}, {"Title", "样本证券"}, {"Type", "Text"}}),
        // The tab pages the layout grid opens.
        Menu("SCTool", "市场", MarketColumns("SCTool.")),
        Menu("PHTool", "排行", RankingColumns("PHTool.")),
    };
}

// The pages screens open by ID: none; the new-share calendar's trade pages
// keep their own paths.
std::vector<Item> OpenItems() { return {}; }

std::string LayoutFile() {
    XmlText xml;
    xml.Open("Root").Body().Open("UI").Body();
    xml.Open("Nav").Body();
    EmitList(xml, "Frame", FrameItems());
    EmitList(xml, "LeftSide", LeftSide());
    xml.Close();
    EmitList(xml, "Tool", Tools());
    EmitList(xml, "SecViewDef", OpenItems());
    return xml.Text();
}

// The shell settings of a first start: the black skin, the guide pages
// shown once and the day's notice asked for.
platform::Value FirstStartSettings() {
    return platform::Value(platform::Dictionary{{"schemeType", 1},
                                                {"haveSyncZXG", 0},
                                                {"showBigSize", false},
                                                {"clusterID", "200"},
                                                {"bHidePUL", 0},
                                                {"bLimitPUL", 0},
                                                {"feedbackPhone", "400-000-0000"},
                                                {"waityzmSec", 180},
                                                {"bHidePULInAccountManager", 0},
                                                {"bQueryNotice", true},
                                                {"guideViewCount", 1}});
}

}  // namespace

void WriteLayoutPack(const Output& out) {
    WriteOut(out.home + "/syscfg/UIConfig.xml", LayoutFile());
    WritePlistOut(out.home + "/controllercustomsetting.plist", FirstStartSettings());
}

}  // namespace pack
