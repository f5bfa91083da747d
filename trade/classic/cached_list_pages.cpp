#include "cached_list_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace trade {

namespace {

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Walks records [start-1, count) of a list, at most reqLines of them,
// turning each into a row.
template <class Record, class MakeRow>
std::string Page(const std::vector<Record>& list, size_t count, std::vector<CachedRow>& rows,
                 ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                 int8_t& sucflag, MakeRow makeRow) {
    count = std::min(count, list.size());
    rownum = int32_t(std::min<size_t>(count, INT32_MAX));
    sucflag = 1;
    start = std::max(start, 1);
    if (reqLines < 1 || rownum < start) return "";
    int32_t added = 0;
    for (size_t i = size_t(start - 1); i < count && added < reqLines; ++i) {
        CachedRow row = makeRow(list[i]);
        if (parse != nullptr && parse->measure) {
            const size_t columns = std::min(parse->maxwidth.size(), row.cells.size());
            for (size_t k = 0; k < columns; ++k) {
                const double width = parse->measure(row.cells[k]);
                if (width > parse->maxwidth[k])
                    parse->maxwidth[k] = int32_t(std::min<double>(width, INT32_MAX));
            }
        }
        rows.push_back(std::move(row));
        ++added;
    }
    return "";
}

CachedRow CompanyRow(const JjgsInfo& company) {
    return {{company.jjgsdm, company.jjgsmc}, GetUIColorFromJjbs(company.njjbs)};
}

CachedRow FundAccountRow(const JjZhInfo& account) {
    return {{account.jjgsdm, account.jjgsmc, account.jjzh, account.khmc, account.zjhm},
            core::Colour::Black()};
}

CachedRow FundRow(const JjdmInfo& fund) {
    return {{fund.jjdm, fund.jjmc, fund.jjgsdm, Fixed(fund.jjjz, 3), fund.jjjyzt,
             Fixed(fund.grzdsgje, 3), Fixed(fund.frzdsgje, 3), Fixed(fund.zdcyfe, 3),
             Fixed(fund.zgshfe, 2)},
            GetUIColorFromJjbs(fund.njjbs)};
}

}  // namespace

std::string GetGdCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                           ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                           int8_t& sucflag) {
    const GdInfo& info = state.gdinfos;
    const size_t count = size_t(std::max<int16_t>(info.m_gdcount, 0));
    return Page(info.gddms, count, rows, parse, start, reqLines, rownum, sucflag,
                [&](const GdmxInfo& account) {
                    const std::string zjzh = account.zjzh.empty() || account.zjzh == "0"
                                                 ? state.GetZjzh()
                                                 : account.zjzh;
                    return CachedRow{{account.gddm + info.GetMainGdStr(account.gddm), account.gdmc,
                                      account.GetWtTypeStr(), zjzh},
                                     core::Colour::Black()};
                });
}

std::string GetJjgsCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag) {
    const auto& list = state.jjinfos.jjgsinfo;
    return Page(list, list.size(), rows, parse, start, reqLines, rownum, sucflag, CompanyRow);
}

std::string GetJjzhCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag) {
    const auto& list = state.jjinfos.jjzhinfo;
    return Page(list, list.size(), rows, parse, start, reqLines, rownum, sucflag, FundAccountRow);
}

std::string GetJjdmCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag) {
    const auto& list = state.jjinfos.jjdminfo;
    return Page(list, list.size(), rows, parse, start, reqLines, rownum, sucflag, FundRow);
}

std::string GetLcgsCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag) {
    const auto& list = state.lcinfos.jjgsinfo;
    return Page(list, list.size(), rows, parse, start, reqLines, rownum, sucflag, CompanyRow);
}

std::string GetLczhCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag) {
    const auto& list = state.lcinfos.jjzhinfo;
    return Page(list, list.size(), rows, parse, start, reqLines, rownum, sucflag, FundAccountRow);
}

std::string GetLcdmCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag) {
    const auto& list = state.lcinfos.jjdminfo;
    return Page(list, list.size(), rows, parse, start, reqLines, rownum, sucflag, FundRow);
}

std::string GetCachePage(CachedListPage page, const ClientInfo& state, std::vector<CachedRow>& rows,
                         ParseRecv* parser, int32_t start, int32_t reqLines, int32_t& rownum,
                         int8_t& sucflag) {
    if (parser == nullptr) return page(state, rows, nullptr, start, reqLines, rownum, sucflag);
    ColumnWidths widths;
    widths.measure = [](std::string_view text) { return double(TextWidth20(text)); };
    for (const RecvField& column : parser->sFieldColstr) widths.maxwidth.push_back(column.maxwidth);
    std::string result = page(state, rows, &widths, start, reqLines, rownum, sucflag);
    for (size_t k = 0; k < widths.maxwidth.size() && k < parser->sFieldColstr.size(); ++k)
        parser->sFieldColstr[k].maxwidth = widths.maxwidth[k];
    return result;
}

}  // namespace trade
