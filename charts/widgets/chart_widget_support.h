// Small helpers the chart widgets share: the device classes their fonts
// depend on, and the colour scheme the pages hand their charts.
#pragma once

#include <memory>

#include "chart_colour_scheme.h"
#include "device/main_screen.h"
#include "zav_core_sdk_delegate.h"

namespace charts {

// A phone whose main screen's longer side is exactly 736 points.
inline bool WidgetsOn736Phone() {
    const platform::MainScreen s = platform::GetMainScreen();
    return s.IsPhoneClass() && s.LongSide() == 736.0;
}

// The client's one chart colour scheme, as the service locator hands it out
// to the pages that host a chart; a scheme of the current style of the
// chart's own only where the locator has none (before the core made it).
inline std::shared_ptr<EZavGetData> SharedChartColours(core::ZAVCoreSDKDelegate& locator) {
    if (std::shared_ptr<EZavGetData> shared = locator.GetFxtColorData()) return shared;
    return std::make_shared<EZavGetData>(locator.GetColorStyle() == 1 ? "black" : "white");
}

}  // namespace charts
