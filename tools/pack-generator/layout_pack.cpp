// The shell's files: the UI layout home/syscfg/UIConfig.xml (the tabs of the
// main frame, the personal centre, the tool menus and the pages opened by
// ID) and the shell settings home/controllercustomsetting.plist with the
// values of a first start.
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
    for (const auto& [name, value] : item.attrs) xml.Attr(name, value);
    for (const Item& child : item.children) Emit(xml, child);
    xml.Close();
}

void EmitList(XmlText& xml, const char* element, const std::vector<Item>& items) {
    xml.Open(element).Body();
    for (const Item& item : items) Emit(xml, item);
    xml.Close();
}

// A quote column of the quote tab's market list: the overview page of its zones.
Item Market(const char* id, const char* title, const char* zones) {
    return {{{"ID", id}, {"Title", title}, {"RunTag", "HqZones"}, {"Zones", zones}}, {}};
}

Item Leaf(const char* templ, const char* id, const char* title, const char* runTag = "",
          const char* type = "") {
    return {{{"Template", templ}, {"ID", id}, {"Title", title}, {"RunTag", runTag}, {"Type", type}},
            {}};
}

// An entry of a trade menu: its template, type, run tag, run parameters and
// icon (an image of the trade skin group).
Item Entry(const char* templ, const char* id, const char* title, const char* type,
           const char* runTag, const char* runParam = "", const char* image = "") {
    return {{{"Template", templ},
             {"ID", id},
             {"Title", title},
             {"Type", type},
             {"RunTag", runTag},
             {"RunParam", runParam},
             {"Image", image}},
            {}};
}

Item Group(const char* templ, const char* id, const char* title, const char* runParam,
           std::vector<Item> children) {
    return {{{"Template", templ}, {"ID", id}, {"Title", title}, {"RunParam", runParam}},
            std::move(children)};
}

// The home menu of normal trading: a grid of the daily functions, a titled
// list with collapsible query and fund groups, and an untitled list.
Item StockTradeMenu() {
    Item menu = Leaf("Trade.Stock", "Trade.Stock", "普通交易");
    menu.children = {
        Group("Grid", "StockGrid", "常用", "ColNum:4",
              {Entry("", "StockBuy", "买入", "Native", "buy", "", "jy_buy"),
               Entry("", "StockSell", "卖出", "Native", "sell", "", "jy_sell"),
               Entry("", "StockCancel", "撤单", "JyURL", "jyhtml/works/cd.html", "", "jy_cd"),
               Entry("", "StockPosition", "持仓", "JyURL", "jyhtml/works/cc.html", "", "jy_cc"),
               Entry("", "StockFills", "当日成交", "JyURL", "jyhtml/works/drcj.html", "", "jy_cj"),
               Entry("", "StockTransfer", "银证转账", "Native", "TM_YZZZ", "", "jy_yzzz"),
               Entry("", "StockHome", "交易主页", "Tool", "StockTool", "", "jy_home"),
               Entry("", "StockPassword", "修改密码", "Native", "TM_XGMM", "", "jy_mm")}),
        Group("ListView", "StockMore", "更多业务", "ShowTitle:1",
              {Group("ChildGridView", "StockQuery", "查询", "ColNum:3",
                     {Entry("", "QueryOrders", "当日委托", "JyURL", "jyhtml/works/drwt.html"),
                      Entry("", "QueryFills", "当日成交", "JyURL", "jyhtml/works/drcj.html"),
                      Entry("", "QueryHistory", "历史委托", "JyURL", "jyhtml/works/lswt.html"),
                      Entry("", "QueryFunds", "资金流水", "JyURL", "jyhtml/works/zjls.html")}),
               Group("ChildGridView", "StockFunds", "资金", "",
                     {Entry("", "FundsBank", "银行余额", "Native", "TM_YHYE"),
                      Entry("", "FundsPassword", "修改资金密码", "Native", "TM_XGZJMM"),
                      Entry("", "FundsMultiBank", "多银行转账", "Native", "TM_DYHYZZZ")}),
               Entry("", "StockRisk", "风险测评", "JyURL", "jyhtml/works/kfsjj/jjfxcslcp.html")}),
        Group("ListView", "StockOther", "其他", "",
              {Entry("", "StockNews", "交易公告", "NetURL", "https://www.example.com/notice")}),
    };
    return menu;
}

// The home menu of credit trading.
Item CreditTradeMenu() {
    Item menu = Leaf("Trade.Credit", "Trade.Credit", "融资融券");
    menu.children = {
        Group(
            "Grid", "CreditGrid", "常用", "ColNum:4",
            {Entry("", "CreditDBPMR", "担保品买入", "Native", "TM_DBPMR", "", "jy_buy"),
             Entry("", "CreditDBPMC", "担保品卖出", "Native", "TM_DBPMC", "", "jy_sell"),
             Entry("", "CreditRZMR", "融资买入", "Native", "TM_RZMR", "", "jy_buy"),
             Entry("", "CreditRQMC", "融券卖出", "Native", "TM_RQMC", "", "jy_sell"),
             Entry("", "CreditCancelEntry", "撤单", "JyURL", "jyhtml/works/cd.html", "", "jy_cd"),
             Entry("", "CreditHome", "信用主页", "Tool", "CreditTool", "Funid:TM_DBPMR", "jy_home"),
             Entry("", "CreditTransfer", "银证转账", "Native", "TM_YZZZ", "", "jy_yzzz")}),
        Group("ListView", "CreditMore", "", "",
              {Entry("", "CreditRisk", "风险测评", "JyURL", "jyhtml/works/kfsjj/jjfxcslcp.html")}),
    };
    return menu;
}

// The five positions of a page's navigation bar: outer left, inner left,
// title, inner right, outer right.
const char kFrameTool[] = "Grzx,,HomeTitle,,Find";

std::vector<Item> FrameItems() {
    Item quotes{{{"Template", "FrameSec"},
                 {"ID", "HQ"},
                 {"Title", "行情"},
                 {"Image", "tab_hq"},
                 {"Tool", kFrameTool}},
                {}};
    quotes.children.push_back(
        {{{"Template", "Tab"}, {"ID", "SC"}, {"Title", "市场"}},
         {Market("HS", "沪深", "hs_zs,hs_lzbk,hs_hgt,hs_sj_xgrl,hs_gg_zfb,hs_gg_dfb,hs_gg_hslb"),
          Market("HGT", "互联", "hs_hgt"), Market("XGRL", "新股", "hs_sj_xgrl"),
          Market("GG", "港股", "gg_sj_xgrl")}});
    quotes.children.push_back(Leaf("HqZones", "HQList", "排行", "", "HSSCROLL"));

    Item selfSelected{{{"Template", "FrameSec"},
                       {"ID", "ZXG"},
                       {"Title", "自选"},
                       {"Image", "tab_zxg"},
                       {"Tool", kFrameTool}},
                      {Leaf("ZXG", "ZXGList", "自选股"), Leaf("Tab", "ZXGTabs", "自选资讯")}};
    selfSelected.children[1].children = {Leaf("LocalURL", "ZXGNews", "资讯", "news.html"),
                                         Leaf("LocalURL", "ZXGNotice", "公告", "notice.html")};

    Item overview{
        {{"Template", "FrameSec"},
         {"ID", "GL"},
         {"Title", "概览"},
         {"Image", "tab_gl"},
         {"Tool", kFrameTool}},
        {Leaf("LocalURL", "GLPage", "市场概览", "overview.html"), Leaf("FIND", "GLFind", "发现")}};

    Item trade{{{"Template", "FrameSec"},
                {"ID", "Trade"},
                {"Title", "交易"},
                {"Image", "tab_jy"},
                {"Tool", ",,HomeTitle,,"}},
               {StockTradeMenu(), CreditTradeMenu(), Leaf("Trade.QQ", "Trade.QQ", "期权交易"),
                Leaf("Trade.QH", "Trade.QH", "期货交易"), Leaf("Trade.GG", "Trade.GG", "港股通")}};

    // The settings page of the last tab: its children are the sections,
    // theirs the rows, each known by its row code.
    Item more{
        {{"Template", "ViewLayout"}, {"ID", "More"}, {"Title", "更多"}, {"Image", "tab_more"}},
        {Group("", "MoreShow", "显示", "",
               {Leaf("", "PFSZ", "换肤设置"), Leaf("", "ZDYS", "涨跌颜色"),
                Leaf("", "YYSZ", "语言设置")}),
         Group("", "MoreSystem", "系统", "",
               {Leaf("", "SJSZ", "刷新与锁定时间"), Leaf("", "WLZT", "网络状态"),
                Leaf("", "QCHC", "清除缓存")}),
         Group("", "MoreAbout", "关于", "",
               {Leaf("LocalURL", "MoreHelp", "帮助", "help.html", "LocalURL"),
                Leaf("", "BBXX", "关于")})}};
    return {quotes, selfSelected, overview, trade, more};
}

std::vector<Item> LeftSide() {
    Item center{{{"ID", "GrzxCenter"}, {"Title", "个人中心"}},
                {Leaf("", "GrzxAccount", "我的账户", "AccountVC", "Native"),
                 Leaf("", "GrzxMessage", "我的消息", "MessageVC", "Native"),
                 Leaf("", "GrzxHelp", "帮助中心", "help.html", "LocalURL")}};
    Item head{{{"ID", "GrzxHead"}, {"Title", "未登录"}, {"Image", "head_default"}}, {}};
    Item bottom{{{"ID", "GrzxBottom"}, {"Title", "设置"}},
                {Leaf("", "SetSkin", "皮肤设置", "SkinVC", "Native"),
                 Leaf("", "SetFont", "字体设置", "FontVC", "Native"),
                 Leaf("", "SetAbout", "关于", "about.html", "LocalURL")}};
    return {center, head, bottom};
}

Item Menu(const char* id, std::vector<Item> entries) { return {{{"ID", id}}, std::move(entries)}; }

std::vector<Item> Tools() {
    return {
        // The tabs of the trade home: buy and sell hold the order screens,
        // the others are trade pages.
        Menu("StockTool", {Leaf("", "Stock.buy", "买入", "1", "Function"),
                           Leaf("", "Stock.sell", "卖出", "2", "Function"),
                           Leaf("", "Cancel", "撤单", "jyhtml/works/cd.html", "JyURL"),
                           Leaf("", "Position", "持仓", "jyhtml/works/cc.html", "JyURL"),
                           Leaf("", "Query", "查询", "jyhtml/works/drwt.html", "JyURL")}),
        Menu("CreditTool", {Leaf("", "Credit.buy", "担保品买入", "61", "Function"),
                            Leaf("", "Credit.sell", "担保品卖出", "62", "Function"),
                            Leaf("", "CreditCancel", "撤单", "jyhtml/works/cd.html", "JyURL")}),
        Menu("GGMore",
             {Leaf("", "GGAddZXG", "加自选", "AddZXG"), Leaf("", "GGShare", "分享", "Share")}),
        Menu("XXMore", {Leaf("", "XXDelete", "删除", "Delete")}),
        Menu("ZXMore", {Leaf("", "ZXFont", "字体", "Font"), Leaf("", "ZXShare", "分享", "Share")}),
        Menu("TWMore", {Leaf("", "TWFont", "字体", "Font")}),
        {{{"Template", "Label"}, {"ID", "HomeTitle"}, {"Title", "样本证券"}, {"Type", "Text"}}, {}},
    };
}

std::vector<Item> OpenItems() {
    return {Leaf("LocalURL", "Notice", "公告", "notice.html", "LocalURL"),
            Leaf("LocalURL", "About", "关于", "about.html", "LocalURL"),
            Leaf("Native", "Search", "搜索", "SearchVC", "Native")};
}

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
