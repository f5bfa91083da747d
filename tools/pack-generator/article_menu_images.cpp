// The article pages' pictures: the menu icons of the skin group
// ZavController_Resource ("setfont", "share2qq", "qzone", "friends",
// "wechart", "weibo", "favorite"), simple marks on a 40 x 44 canvas (the
// 20 x 22 icon at 2x) in each skin's ink; the text-size button's two states
// of the application's resources ("zx_small", "zx_big": a small and a large
// "A" on a 54 x 27 button); and the application's icon "icon.png" that the
// share targets show as their preview.
#include <string>

#include "glyph_text.h"
#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

struct MenuSkin {
    const char* skin;
    Colour ink;
};

const MenuSkin kMenuSkins[] = {
    {"white", {90, 95, 105}}, {"black", {200, 205, 215}}, {"red", {200, 205, 215}}};

Canvas FontIcon(Colour ink) {
    Canvas c(40, 44);
    c.Polyline({{4, 36}, {13, 10}, {22, 36}}, 3, ink);
    c.Line({8, 27}, {18, 27}, 3, ink);
    c.Polyline({{24, 36}, {30, 20}, {36, 36}}, 2.5, ink);
    return c;
}

Canvas BubbleIcon(Colour ink, const char* text) {
    Canvas c(40, 44);
    c.FillRoundedRect(2, 6, 36, 26, 8, ink);
    c.FillPolygon({{10, 30}, {20, 30}, {8, 40}}, ink);
    DrawCentredText(c, text, 20, 19, 14, {255, 255, 255});
    return c;
}

Canvas StarIcon(Colour ink) {
    Canvas c(40, 44);
    c.FillPolygon({{20, 4},
                   {25, 16},
                   {38, 17},
                   {28, 26},
                   {31, 39},
                   {20, 32},
                   {9, 39},
                   {12, 26},
                   {2, 17},
                   {15, 16}},
                  ink);
    return c;
}

Canvas CircleIcon(Colour ink, const char* text) {
    Canvas c(40, 44);
    c.FillCircle(20, 22, 17, ink);
    DrawCentredText(c, text, 20, 22, 14, {255, 255, 255});
    return c;
}

Canvas FontButton(int scale, bool big) {
    const double s = scale;
    Canvas c(54 * scale, 27 * scale);
    const Colour ink{255, 255, 255};
    c.FillRoundedRect(1 * s, 1 * s, 52 * s, 25 * s, 5 * s, {60, 110, 170});
    DrawCentredText(c, big ? "A+" : "A-", 27 * s, 13.5 * s, (big ? 18 : 13) * s, ink);
    return c;
}

Canvas ArticleAppIcon() {
    Canvas c(120, 120);
    c.FillRoundedRect(0, 0, 120, 120, 26, {40, 100, 180});
    c.Polyline({{20, 86}, {46, 58}, {66, 72}, {100, 34}}, 9, {255, 255, 255});
    return c;
}

}  // namespace

void WriteArticleMenuImages(const Output& out) {
    for (const MenuSkin& s : kMenuSkins) {
        const std::string group = out.home + "/skin/" + s.skin + "/ZavController_Resource/";
        WriteOut(group + "setfont.png", FontIcon(s.ink).Png());
        WriteOut(group + "share2qq.png", BubbleIcon(s.ink, "Q").Png());
        WriteOut(group + "qzone.png", StarIcon(s.ink).Png());
        WriteOut(group + "friends.png", CircleIcon(s.ink, "O").Png());
        WriteOut(group + "wechart.png", BubbleIcon(s.ink, "W").Png());
        WriteOut(group + "weibo.png", CircleIcon(s.ink, "B").Png());
        WriteOut(group + "favorite.png", StarIcon(s.ink).Png());
    }
    for (const int scale : {1, 2, 3}) {
        const std::string suffix = scale == 1 ? ".png" : "@" + std::to_string(scale) + "x.png";
        WriteOut(out.bundle + "/zx_small" + suffix, FontButton(scale, false).Png());
        WriteOut(out.bundle + "/zx_big" + suffix, FontButton(scale, true).Png());
    }
    WriteOut(out.bundle + "/icon.png", ArticleAppIcon().Png());
}

}  // namespace pack
