// What the trade security pickers read from the pack: their pictures in the
// trade core's skin group (search frame, magnifier, Hong Kong mark, add to
// the self-selected list, the two sell buttons) and the sample broker's
// credit-buy lists under the web application (collateral and short-sell
// targets, taken from the securities the loopback server quotes).
#include <string>

#include "pack_writer.h"
#include "png_canvas.h"
#include "securities.h"

namespace pack {
namespace {

constexpr int kSampleBrokerId = 88;

void WritePicture(const std::string& path, const Canvas& canvas) { WriteOut(path, canvas.Png()); }

// The pictures are read at one pixel a point (the skin folders carry no
// scale suffix).

// The line under the search text (stretched to the bar's width); the bar's
// colour shows through the rest.
Canvas SearchFrame(Colour line) {
    Canvas c(60, 32);
    c.FillRect(0, 31, 60, 1, line);
    return c;
}

// A magnifier of 16 points.
Canvas Magnifier(Colour ink, Colour back) {
    Canvas c(16, 16);
    c.FillCircle(6.5, 6.5, 5.5, ink);
    c.FillCircle(6.5, 6.5, 3.8, back);
    c.Line({10, 10}, {15, 15}, 2, ink);
    return c;
}

// The Hong Kong mark: a small red plate with an "H", shown at half size.
Canvas HongKongMark() {
    Canvas c(32, 20);
    c.FillRoundedRect(0, 0, 32, 20, 4, {214, 60, 50});
    c.FillRect(10, 4, 3, 12, {255, 255, 255});
    c.FillRect(19, 4, 3, 12, {255, 255, 255});
    c.FillRect(10, 9, 12, 2, {255, 255, 255});
    return c;
}

// A white plus on a disc, 20 points.
Canvas AddMark(Colour ink) {
    Canvas c(20, 20);
    c.FillCircle(10, 10, 9, ink);
    c.Line({10, 5}, {10, 15}, 2, {255, 255, 255});
    c.Line({5, 10}, {15, 10}, 2, {255, 255, 255});
    return c;
}

Canvas SellButton(Colour fill) {
    Canvas c(60, 24);
    c.FillRoundedRect(0, 0, 60, 24, 4, fill);
    return c;
}

std::string ListFile(bool shortSell) {
    std::string rows;
    int n = 0;
    for (const tools::SecurityRow& s : tools::Securities()) {
        if (s.index || s.market == tools::kSetHongKong) continue;
        if ((n++ % 2 == 0) == shortSell) continue;
        if (n > 40) break;
        rows +=
            ",\n [\"" + s.code + "\", \"" + s.name + "\", \"" + std::to_string(s.market) + "\"]";
    }
    return "[\"0\", \"\", [[140, \"证券代码\"], [141, \"证券名称\"], [125, \"市场\"]]" + rows +
           "\n]\n";
}

}  // namespace

void WriteTradeSearchPack(const Output& out) {
    for (const char* skin : {"white", "black", "red"}) {
        const bool dark = std::string(skin) == "black";
        const std::string group = out.home + "/skin/" + skin + "/ZavJyCoreV2_Resource/";
        const Colour line = dark ? Colour{90, 92, 98} : Colour{200, 200, 204};
        const Colour back = dark ? Colour{24, 25, 29} : Colour{255, 255, 255};
        WritePicture(group + "search_frame.png", SearchFrame(line));
        WritePicture(group + "search.png", Magnifier({150, 150, 150}, back));
        WritePicture(group + "mkthk.png", HongKongMark());
        WritePicture(group + "zxg_add.png", AddMark({214, 60, 50}));
        WritePicture(group + "sure1.png", SellButton({40, 110, 210}));
        WritePicture(group + "sure2.png", SellButton({230, 140, 30}));
    }
    const std::string folder =
        out.home + "/webApp/app/jydata/data" + std::to_string(kSampleBrokerId) + "/";
    WriteOut(folder + "xyjydbpcx.json", ListFile(false));
    WriteOut(folder + "xyjyptcx.json", ListFile(true));
}

}  // namespace pack
