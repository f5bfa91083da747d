// The charts' names for the chart colour scheme. The scheme itself belongs to
// the quote side's root object (core), which creates the one instance that
// every chart shares and re-colours it on a skin switch or a red/green
// reversal.
#pragma once

#include "chart_colour_data.h"

namespace charts {

using core::EZavColorRef;
using core::EZavGetData;
using core::kChartColourFields;
using core::kDefaultColourNames;
using core::tagEZAVCLRCFG;

}  // namespace charts
