// Table rows built from the client state's cached shareholder, fund and
// wealth-management lists, shaped like the rows a trade list screen builds
// from a parsed reply, so that a list can be shown without a request.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "parse_recv.h"
#include "skin/colour.h"
#include "trade_client_state.h"

namespace trade {

// One row: its text cells, then the row's colour.
struct CachedRow {
    std::vector<std::string> cells;
    core::Colour colour;
};

// The column widths a list screen keeps for a parsed reply: each cell's
// text measured by the screen's function (system font, size 20) widens its
// column when wider. Columns beyond the widths or the cells stay as they are.
struct ColumnWidths {
    std::vector<int32_t> maxwidth;
    std::function<double(std::string_view)> measure;
};

// The page of a cached list: rows from record `start` (from 1) on, at most
// `reqLines` of them. `rownum` becomes the list's length, `sucflag` 1; the
// result is always the empty text. A start below 1 reads from the first
// record.
using CachedListPage = std::string (*)(const ClientInfo& state, std::vector<CachedRow>& rows,
                                       ColumnWidths* parse, int32_t start, int32_t reqLines,
                                       int32_t& rownum, int8_t& sucflag);

std::string GetGdCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                           ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                           int8_t& sucflag);
std::string GetJjgsCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag);
std::string GetJjzhCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag);
std::string GetJjdmCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag);
std::string GetLcgsCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag);
std::string GetLczhCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag);
std::string GetLcdmCacheInfo(const ClientInfo& state, std::vector<CachedRow>& rows,
                             ColumnWidths* parse, int32_t start, int32_t reqLines, int32_t& rownum,
                             int8_t& sucflag);

// Runs a page with a parsed reply's columns as the widths: each column's
// maxwidth goes in and comes back widened by the cells, measured as the
// reply's own cells are. A null parser widens nothing.
std::string GetCachePage(CachedListPage page, const ClientInfo& state, std::vector<CachedRow>& rows,
                         ParseRecv* parser, int32_t start, int32_t reqLines, int32_t& rownum,
                         int8_t& sucflag);

}  // namespace trade
