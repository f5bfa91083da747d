// The market tables of home/config: fixed blocks, stock-page quote fields,
// industries, stock-page tab menus, quote zones, column sets, indicator
// parameters, the market list and daylight dates, and the bundle's trading
// times timecfg.ini. Securities and industries are invented.
#include <cstdio>
#include <string>
#include <vector>

#include "pack_writer.h"
#include "securities.h"
#include "text/text_encoding.h"
#include "trading_times.h"

namespace pack {
namespace {

// The pack's code of member n of the Shanghai (setcode 1) or Shenzhen group.
std::string SampleCode(int setcode, int n) {
    return tools::PackCode(
        setcode == 1 ? tools::PackGroup::kPackShanghai : tools::PackGroup::kPackShenzhen, n);
}

std::string FixBlocks() {
    XmlText xml;
    xml.Open("Nodes").Body();
    const char* blocks[] = {"ZXBK", "HOTBK", "SAMPLEBK"};
    for (int b = 0; b < 3; ++b) {
        xml.Open(blocks[b]).Body();
        for (int i = 1; i <= 6; ++i) {
            int setcode = (i + b) % 2;
            xml.Open("ITEM").Attr("code", SampleCode(setcode, b * 10 + i)).Attr("setcode", setcode);
            xml.Close();
        }
        xml.Close();
    }
    return xml.Text();
}

std::string BreedFields() {
    struct Field {
        const char* name;
        int colID, width;
    };
    // Column ids of the quote fields: 6 latest, 12 change, 14 change
    // percentage, 9 volume, 10 amount, 36 turnover rate, 3 open, 2 previous
    // close, 4 high, 5 low.
    const Field fields[] = {{"最新", 6, 5},    {"涨跌", 12, 5},   {"涨幅", 14, 5}, {"成交量", 9, 6},
                            {"成交额", 10, 6}, {"换手率", 36, 5}, {"今开", 3, 5},  {"昨收", 2, 5},
                            {"最高", 4, 5},    {"最低", 5, 5}};
    XmlText xml;
    xml.Open("Nodes").Body();
    for (const char* breed : {"ABGG", "HKGG", "JYSZS", "JYSJJ", "MAINQH"}) {
        xml.Open("NodesLx").Attr("ID", breed).Body();
        int pos = 0;
        for (const Field& f : fields) {
            xml.Open("Item").Attr("Name", f.name).Attr("ColID", f.colID).Attr("Width", f.width);
            xml.Attr("Pos", pos++).Close();
        }
        xml.Close();
    }
    return xml.Text();
}

std::string Industries() {
    XmlText xml;
    xml.Open("Nodes").Body().Open("ConstNodes").Body();
    for (const tools::IndustryRow& industry : tools::Industries())
        xml.Open("Node")
            .Attr("ID", industry.id)
            .Attr("Name", industry.name)
            .Attr("BKCode", industry.code)
            .Close();
    return xml.Text();
}

std::string BreedMenu() {
    XmlText xml;
    xml.Open("Nodes").Body();
    // Chart tabs by the page's chart keys; a ShowType 2 tab is not shown.
    xml.Open("FxNodes").Body();
    xml.Open("Menu").Attr("Name", "分时").Attr("ShowType", 1).Attr("Action", "LAB_ZST").Close();
    xml.Open("Menu").Attr("Name", "五日").Attr("ShowType", 1);
    xml.Attr("Action", "LAB_FXT_DUORZST").Close();
    xml.Open("Menu").Attr("Name", "日K").Attr("ShowType", 3).Attr("Action", "LAB_FXT").Close();
    xml.Open("Menu").Attr("Name", "周K").Attr("ShowType", 3).Attr("Action", "LAB_FXT_Z").Close();
    xml.Open("Menu").Attr("Name", "月K").Attr("ShowType", 3).Attr("Action", "LAB_FXT_Y").Close();
    xml.Open("Menu").Attr("Name", "五分钟").Attr("ShowType", 2).Attr("Action", "min5").Close();
    xml.Close();
    // The first information tab is the page's own list of news (type 1).
    // The profile and finance tabs are the web application's pages of the
    // security's F10 sections: a typed page of the first group is named
    // under webApp/app, one of the other groups under its mainhtml folder.
    xml.Open("Cw1Nodes").Body();
    xml.Open("Menu").Attr("Name", "新闻").Attr("TypeID", 1).Close();
    xml.Open("Menu").Attr("Name", "资讯").Attr("OemAction", "NewsList").Close();
    xml.Open("Menu").Attr("Name", "简况").Attr("TypeID", 1);
    xml.Attr("Webpage", "mainhtml/f10/brief.html").Close();
    xml.Close();
    xml.Open("Cw2Nodes").Body();
    xml.Open("Menu").Attr("Name", "财务").Attr("TypeID", 2);
    xml.Attr("Webpage", "f10/finance.html").Close();
    xml.Close();
    // The peers tab: the stock page's own list of its security (the server
    // answers its domain with the A shares of the security's industry), ten
    // rows of name, price and change, the leading first.
    xml.Open("Cw3Nodes").Body();
    xml.Open("Menu").Attr("Name", "同行").Attr("Action", "LAB_CFG_ZFB").Attr("ReqNum", 10).Close();
    xml.Open("Menu").Attr("Name", "公告").Attr("Webpage", "ggzx/notice.html").Close();
    return xml.Text();
}

std::string Zones() {
    XmlText xml;
    xml.Open("ProfileOfSystem").Body();
    xml.Open("Zone").Attr("ID", "hs_zs").Attr("type", "zst").Attr("name", "notitle");
    xml.Attr("NoToolBar", 1).Body().Open("StkInfo").Body();
    for (const tools::SecurityRow& s : tools::Securities()) {
        if (!s.index) continue;
        xml.Open("Node").Attr("Code", s.code).Attr("Name", s.name).Attr("SetCode", s.market);
        xml.Close();
    }
    // The index tiles show the latest price and its change.
    xml.Close().Open("ShowCont").Body();
    xml.Open("Node").Attr("Name", "最新").Attr("Width", 80).Attr("ColID", 6).Close();
    xml.Open("Node").Attr("Name", "涨幅").Attr("Width", 80).Attr("ColID", 14).Close();
    xml.Close().Close();
    xml.Open("Zone").Attr("ID", "hs_lzbk").Attr("type", "lzbk").Attr("name", "领涨板块");
    xml.Attr("blocktype", 2).Attr("shownum", 6).Attr("NoMoreBtn", 1).Close();
    // The quota and new-share zones have no list to open.
    xml.Open("Zone").Attr("ID", "hs_hgt").Attr("type", "hgted").Attr("name", "互联额度");
    xml.Attr("NoMoreBtn", 1).Close();
    xml.Open("Zone").Attr("ID", "hs_sj_xgrl").Attr("type", "xgrl").Attr("name", "新股日历");
    xml.Attr("NoMoreBtn", 1).Close();
    xml.Open("Zone").Attr("ID", "gg_sj_xgrl").Attr("type", "xgrl").Attr("name", "港股新股");
    xml.Attr("NoMoreBtn", 1).Close();
    // Gainers sort by the change percentage (id 14) descending (1), losers
    // by it ascending (2), the turnover list by the turnover rate (id 36)
    // descending. The overview shows five of each; the ranking pages (a
    // list a page, of one market: 1 Shanghai, 0 Shenzhen) show twenty. A
    // list's ID ("<market group>_gg_<list>") tells the tile how to ask.
    const struct {
        const char* id;
        const char* name;
        int sortColID, sort;
        const char* lastTitle;
        int lastColID;
        int shown, domain;
    } rankings[] = {{"hs_gg_zfb", "涨幅榜", 14, 1, "涨幅", 14, 5, 1},
                    {"hs_gg_dfb", "跌幅榜", 14, 2, "涨幅", 14, 5, 1},
                    {"hs_gg_hslb", "换手率榜", 36, 1, "换手率", 36, 5, 1},
                    {"sha_gg_zfb", "沪A涨幅榜", 14, 1, "涨幅", 14, 20, 1},
                    {"sha_gg_dfb", "沪A跌幅榜", 14, 2, "涨幅", 14, 20, 1},
                    {"sza_gg_zfb", "深A涨幅榜", 14, 1, "涨幅", 14, 20, 0},
                    {"sza_gg_dfb", "深A跌幅榜", 14, 2, "涨幅", 14, 20, 0}};
    for (const auto& r : rankings) {
        xml.Open("Zone").Attr("ID", r.id).Attr("type", "list").Attr("showtype", "grid");
        xml.Attr("name", r.name).Attr("Domain", r.domain).Attr("HostType", 0);
        xml.Attr("SortColID", r.sortColID);
        xml.Attr("SortType", r.sort).Attr("shownum", r.shown).Attr("ColType", "HSGRID").Body();
        xml.Open("ShowCont").Body();
        xml.Open("Node").Attr("Name", "名称").Attr("Width", 100).Attr("ColID", 0).Close();
        xml.Open("Node").Attr("Name", "最新").Attr("Width", 80).Attr("ColID", 6).Close();
        xml.Open("Node").Attr("Name", r.lastTitle).Attr("Width", 80).Attr("ColID", r.lastColID);
        xml.Close();
        xml.Close().Close();
    }
    return xml.Text();
}

std::string ColumnSets() {
    struct Column {
        const char* name;
        int width, colID;
    };
    struct Set {
        const char* id;
        int sort;
        const char* mask;
        bool scroll;
        std::vector<Column> columns;
    };
    // Masks: the field bits the columns need (0 previous close, 1 open, 4
    // latest, 5 volume, 7 amount, 27 turnover rate) and bit 31, the
    // decimals of the prices.
    const Set sets[] = {
        {"ZXG", 14, "2147483665", false, {{"名称", 100, 0}, {"最新", 80, 6}, {"涨幅", 80, 14}}},
        {"HSGRID",
         14,
         "2147483665",
         false,
         {{"名称", 100, 0}, {"最新", 80, 6}, {"涨幅", 80, 14}, {"", 0, 0}}},
        {"HSSCROLL",
         14,
         "2147483697",
         true,
         {{"名称", 100, 0},
          {"最新", 70, 6},
          {"涨跌", 70, 12},
          {"涨幅", 70, 14},
          {"成交量", 90, 9}}},
        {"HKGRID",
         14,
         "2147483665",
         false,
         {{"名称", 100, 0}, {"最新", 70, 6}, {"涨跌", 70, 12}, {"涨幅", 70, 14}}},
        // The index list of the quote home page.
        {"ZavHsZS",
         14,
         "2147483793",
         true,
         {{"名称", 100, 0},
          {"最新", 80, 6},
          {"涨跌", 70, 12},
          {"涨幅", 70, 14},
          {"成交额", 90, 10}}},
        // The stock page's own lists of its security: by change, and the
        // turnover list.
        {"ZavCfgZS",
         14,
         "2147483665",
         false,
         {{"名称", 100, 0}, {"最新", 80, 6}, {"涨幅", 80, 14}}},
        {"ZavCfgHs",
         36,
         "2281701393",
         false,
         {{"名称", 100, 0}, {"最新", 80, 6}, {"换手率", 80, 36}}},
        // The recently viewed securities.
        {"HK", 14, "2147483665", false, {{"名称", 100, 0}, {"现价", 80, 6}, {"涨幅", 80, 14}}},
        // The combined quote page's set when its opener names none.
        {"OtherDyna",
         14,
         "2147483699",
         true,
         {{"名称", 100, 0},
          {"最新", 70, 6},
          {"涨幅", 70, 14},
          {"昨收", 70, 2},
          {"今开", 70, 3},
          {"成交量", 90, 9}}},
    };
    XmlText xml;
    xml.Open("Domains").Body();
    for (const Set& s : sets) {
        xml.Open("NodesCol").Attr("ID", s.id).Attr("SortColID", s.sort).Attr("Mask", s.mask);
        xml.Attr("Scrollflag", s.scroll ? "YES" : "NO").Body();
        for (const Column& c : s.columns)
            xml.Open("Node")
                .Attr("Name", c.name)
                .Attr("Width", c.width)
                .Attr("ColID", c.colID)
                .Close();
        xml.Close();
    }
    return xml.Text();
}

std::string Indicators() {
    struct Indicator {
        const char* classification;
        const char* name;
        int index;
        int params[4];
        int maxes[4];
        int mins[4];
    };
    // The type numbers are the charts': indicator k of the K-line chart's
    // indicator pane (1 MACD to 21 SAR) has type k - 1, and type 22 holds
    // the periods of the three price averages (and a fourth, unused).
    const Indicator indicators[] = {
        {"趋势", "MACD", 0, {12, 26, 9, 0}, {200, 200, 200, 0}, {2, 2, 2, 0}},
        {"摆动", "KDJ", 1, {9, 3, 3, 0}, {100, 100, 100, 0}, {1, 1, 1, 0}},
        {"摆动", "RSI", 2, {6, 12, 24, 0}, {100, 100, 100, 0}, {1, 1, 1, 0}},
        {"摆动", "BIAS", 3, {6, 12, 24, 0}, {100, 100, 100, 0}, {1, 1, 1, 0}},
        {"趋势", "DMA", 4, {10, 50, 10, 0}, {250, 250, 250, 0}, {1, 1, 1, 0}},
        {"量能", "OBV", 5, {30, 0, 0, 0}, {250, 0, 0, 0}, {1, 0, 0, 0}},
        {"摆动", "ROC", 6, {12, 6, 0, 0}, {120, 120, 0, 0}, {1, 1, 0, 0}},
        {"摆动", "MTM", 7, {12, 6, 0, 0}, {120, 120, 0, 0}, {1, 1, 0, 0}},
        {"量能", "CR", 8, {26, 10, 20, 0}, {250, 250, 250, 0}, {1, 1, 1, 0}},
        {"趋势", "DMI", 9, {14, 6, 0, 0}, {100, 100, 0, 0}, {2, 1, 0, 0}},
        {"量能", "BRAR", 10, {26, 0, 0, 0}, {120, 0, 0, 0}, {1, 0, 0, 0}},
        {"量能", "VR", 11, {26, 6, 0, 0}, {120, 120, 0, 0}, {1, 1, 0, 0}},
        {"趋势", "TRIX", 12, {12, 9, 0, 0}, {120, 120, 0, 0}, {1, 1, 0, 0}},
        {"量能", "EMV", 13, {14, 9, 0, 0}, {120, 120, 0, 0}, {1, 1, 0, 0}},
        {"摆动", "WR", 14, {10, 6, 0, 0}, {100, 100, 0, 0}, {1, 1, 0, 0}},
        {"摆动", "CCI", 15, {14, 0, 0, 0}, {100, 0, 0, 0}, {1, 0, 0, 0}},
        {"摆动", "PSY", 16, {12, 6, 0, 0}, {100, 100, 0, 0}, {1, 1, 0, 0}},
        {"趋势", "DPO", 17, {20, 6, 0, 0}, {100, 100, 0, 0}, {1, 1, 0, 0}},
        {"趋势", "BOLL", 18, {20, 0, 0, 0}, {100, 0, 0, 0}, {5, 0, 0, 0}},
        {"摆动", "ASI", 19, {6, 0, 0, 0}, {100, 0, 0, 0}, {1, 0, 0, 0}},
        {"趋势", "SAR", 20, {10, 2, 2, 20}, {100, 20, 20, 100}, {1, 1, 1, 1}},
        {"趋势", "MA", 22, {5, 10, 20, 60}, {250, 250, 250, 250}, {1, 1, 1, 1}},
    };
    XmlText xml;
    xml.Open("Root").Body();
    for (const char* cls : {"趋势", "摆动", "量能"}) {
        xml.Open("Classification").Attr("name", cls).Body();
        for (const Indicator& ind : indicators) {
            if (std::string_view(ind.classification) != cls) continue;
            xml.Open("ITEM").Attr("name", ind.name).Attr("index", ind.index);
            for (int i = 0; i < 4; ++i) {
                std::string n = std::to_string(i + 1);
                xml.Attr("param" + n, ind.params[i]).Attr("max" + n, ind.maxes[i]);
                xml.Attr("min" + n, ind.mins[i]);
            }
            xml.Close();
        }
        xml.Close();
    }
    return xml.Text();
}

std::string BigMarkets() {
    XmlText xml;
    xml.Open("bigmarket").Body();
    for (const tools::TableMarket& m : tools::kTableMarkets)
        xml.Open("a").Attr("setcode", m.setcode).Attr("jc", m.jc).Close();
    return xml.Text();
}

std::string DaylightRule(int buildDate) {
    DaylightDates dates = DaylightDatesOf(buildDate / 10000);
    XmlText xml;
    xml.Open("date").Body().Open("a").Attr("summer", dates.summer).Attr("winter", dates.winter);
    xml.Close();
    return xml.Text();
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The day of the month of the n-th Sunday of a month.
int NthSunday(int year, int month, int n) {
    // 1970-01-01 was a Thursday: weekday 0 is Sunday.
    const int weekday = static_cast<int>(((DaysFromCivil(year, month, 1) + 4) % 7 + 7) % 7);
    return 1 + (7 - weekday) % 7 + 7 * (n - 1);
}

}  // namespace

// Summer time of the US market's sessions: from the second Sunday of March
// to the first Sunday of November of the year.
DaylightDates DaylightDatesOf(int year) {
    return {year * 10000 + 300 + NthSunday(year, 3, 2),
            year * 10000 + 1100 + NthSunday(year, 11, 1)};
}

void WriteMarketPack(const Output& out) {
    std::string config = out.home + "/config/";
    WriteOut(config + "fixblock.xml", FixBlocks());
    WriteOut(config + "breedhq.xml", BreedFields());
    WriteOut(config + "breedconst.xml", Industries());
    for (const char* breed : {"ABGG", "HKGG", "JYSZS", "JYSJJ", "MAINQH"})
        WriteOut(config + "breedlable_" + breed + ".xml", BreedMenu());
    WriteOut(config + "hqzoneinfo.xml", Zones());
    WriteOut(config + "domaincol.xml", ColumnSets());
    WriteOut(config + "zbparam.xml", Indicators());
    WriteOut(config + "bigMarket.xml", BigMarkets());
    WriteOut(config + "mgrule.xml", DaylightRule(out.buildDate));
    platform::TextConversion gb = platform::Utf8ToGb18030(tools::kTradingTimes);
    WriteOut(out.bundle + "/timecfg.ini", gb.text);
}

}  // namespace pack
