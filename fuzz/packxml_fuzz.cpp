// The configuration pack's XML loaders on any bytes: the first byte chooses
// the file (market tables, tab menus, zones, column sets, indicators, skin
// colours, colour sets, sizes, the charts' colour styles), the rest is its
// content. Every loader must end without reading past a buffer, whatever
// the file holds. The skins' colour sets are read by the skin tables and by
// the charts' colours alike.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chart_colour_data.h"
#include "colour_info.h"
#include "colour_nodes.h"
#include "colour_set.h"
#include "market_tables.h"
#include "multi_hq_xml_util.h"
#include "pack_scratch.h"
#include "position_info.h"
#include "size_set.h"
#include "timecfg_info.h"
#include "zbxx_info.h"
#include "zone_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 11) {
        case 0: {
            packscratch::Write(packscratch::Home("config/fixblock.xml"), content);
            core::MarketTables::LoadFixBlockFromXML("ZXBK");
            break;
        }
        case 1: {
            packscratch::Write(packscratch::Home("config/breedhq.xml"), content);
            packscratch::Write(packscratch::Home("config/breedconst.xml"), content);
            core::MarketTables tables;
            tables.LoadPzxx();
            tables.InitHyDict();
            break;
        }
        case 2: {
            packscratch::Write(packscratch::Home("config/breedlable_X.xml"), content);
            core::MarketTables tables;
            tables.GetBreedsArr("home/config/breedlable_X.xml");
            break;
        }
        case 3: {
            packscratch::Write(packscratch::Home("config/hqzoneinfo.xml"), content);
            core::ZoneDictionary zones;
            zones.LoadScxxDict();
            break;
        }
        case 4: {
            packscratch::Write(packscratch::Home("config/domaincol.xml"), content);
            core::MultiHqXmlUtil util;
            for (const auto& set : util.multiHqXmlArray) util.getColWidthArrayWithID(set->nodeName);
            break;
        }
        case 5: {
            packscratch::Write(packscratch::Home("config/zbparam.xml"), content);
            core::ZbxxInfo info;
            info.loadZbxxFromFile();
            break;
        }
        case 6: {
            packscratch::Write(packscratch::Home("skin/white/color_set.xml"), content);
            core::ColourInfo info;
            info.GetUpDownColor("ZXGrid_PriceColor", 0);
            const core::EZavGetData chart("white");
            chart.GetUpDownColor("GGK_PriceColor", 1);
            break;
        }
        case 7: {
            packscratch::Write(packscratch::Home("skin/black/color_set.xml"), content);
            core::ZavColorSet sets;
            sets.GetColor("TOPBAR", "BackColor", 1);
            const core::EZavGetData chart("black");
            chart.GetUpDownColor("GGK_PriceColor", -1);
            break;
        }
        case 8: {
            packscratch::Write(packscratch::Home("syscfg/size_set.xml"), content);
            core::PositionInfo pos;
            core::ZavSizeSet sizes;
            sizes.GetSize("ZXGrid", "Height");
            break;
        }
        case 10: {
            // The colour styles: the bundle's copy for the trade pages, the
            // installed one for the charts, which then read the skins'
            // colour sets beside it.
            packscratch::Write(packscratch::Bundle("colorset.xml"), content);
            packscratch::Write(packscratch::Home("config/colorset.xml"), content);
            for (const char* scheme : {"white", "black"}) {
                if (const auto nodes =
                        core::ReadColourNodes(packscratch::Bundle("colorset.xml"), scheme)) {
                    for (const core::ColourNode& node : *nodes)
                        if (node.name.size() > content.size()) __builtin_trap();
                }
                const core::EZavGetData chart(scheme);
                chart.GetUpDownColor("GGK_PriceColor", 0);
                chart.GetColorValue_a("Default_PriceColor");
            }
            break;
        }
        default: {
            packscratch::Write(packscratch::Home("config/bigMarket.xml"), content);
            packscratch::Write(packscratch::Home("config/mgrule.xml"), content);
            core::timecfgInfo info;
            info.loadTimeCfgFromFile();
            break;
        }
    }
    return 0;
}
