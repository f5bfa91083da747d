// The running fund summary of the fund lists, one slot per currency (0
// renminbi, 1 US dollar, 2 Hong Kong dollar): each currency's row is added
// into it, and the totals build up over the rows of one list.
#pragma once

#include <cstdint>

namespace trade {

struct FundSummaryRecord {
    int8_t bvalueflag[3] = {};  // the currency has a row
    double ye[3] = {};          // balance
    double keyong[3] = {};      // available
    double kqzj[3] = {};        // withdrawable
    double ztzj[3] = {};        // in transit
    double djzj[3] = {};        // frozen
    double zsz[3] = {};         // market value
    double fdyk[3] = {};        // floating profit and loss
    double zzc[3] = {};         // total assets
    double xyzj[3] = {};
    double ajjz[3] = {};
    double zmjy[3] = {};
    double jhjz[3] = {};
    double gtzzc[3] = {};   // total assets as the counter reports them
    double jjzzc[3] = {};   // the fund account's total assets,
    double jjfdyk[3] = {};  // floating profit and loss
    double jjzsz[3] = {};   // and market value
    double lczzc[3] = {};   // the same of the wealth-management account
    double lcfdyk[3] = {};
    double lczsz[3] = {};
    double mzlimit[3] = {};
};

// The holder a fund list reads and writes the summary through.
class ZjgfInfoClass {
public:
    FundSummaryRecord stzjgf;
};

}  // namespace trade
