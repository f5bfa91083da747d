// The pack's pictures, drawn here as simple vector icons: the skin images of
// home/skin/<scheme>/<group>/<name>.png (navigation bar, column editor, tab
// icons) and the bundle's tab icons, bar backgrounds, bar buttons and
// launch images.
#include <cmath>
#include <string>
#include <vector>

#include "pack_writer.h"
#include "png_canvas.h"
#include "skin_inks.h"

namespace pack {
namespace {

const Colour kDeleteRed{228, 50, 50};

// Icons are drawn at twice their point size.
constexpr int kBarIcon = 80;
constexpr int kTabIcon = 60;

Canvas BackChevron(Colour ink) {
    Canvas c(kBarIcon, kBarIcon);
    c.Polyline({{48, 20}, {28, 40}, {48, 60}}, 6, ink);
    return c;
}

// The column editor's delete badge: a 20-point button over a tile's
// top-left corner holds it; the red disc keeps to its middle 14 points, off
// the centred title of the narrowest tiles. f pixels a point.
Canvas DeleteBadge(int f) {
    Canvas c(20 * f, 20 * f);
    c.FillCircle(10.0 * f, 10.0 * f, 7.0 * f, kDeleteRed);
    c.FillRect(6.5 * f, 9.25 * f, 7.0 * f, 1.5 * f, kWhite);
    return c;
}

// The column menu's "more" button: a plus beside a thin divider; "more40"
// is the narrower one of 320-point screens.
Canvas MoreButton(int width, Colour ink) {
    Canvas c(width, 72);
    c.FillRect(0, 16, 2, 40, ink);
    const int mid = width / 2;
    c.FillRect(mid - 14, 34, 28, 4, ink);
    c.FillRect(mid - 2, 22, 4, 28, ink);
    return c;
}

// The overview's section heads: the open/close arrow, a triangle pointing
// down (the page turns it a quarter back for a closed section), and the
// "more" mark, three dots across the middle of a 30 x 44 point button.
Canvas SectionArrow(Colour ink) {
    Canvas c(20, 20);
    c.FillPolygon({{2, 5}, {18, 5}, {10, 16}}, ink);
    return c;
}

// The new-share rows' arrow to the calendar: a thin chevron pointing right.
Canvas ForwardChevron(Colour ink) {
    Canvas c(32, 32);
    c.Polyline({{12, 6}, {22, 16}, {12, 26}}, 3, ink);
    return c;
}

// The reminder row's icons: a bell ("remind"), and the bell struck through
// in red once the security has a reminder ("disable_remind").
Canvas BellIcon(Colour ink, bool struck) {
    Canvas c(40, 40);
    c.FillCircle(20, 7, 2.5, ink);
    c.FillCircle(20, 17, 9, ink);
    c.FillRect(11, 17, 18, 9, ink);
    c.FillPolygon({{6, 30}, {34, 30}, {30, 25}, {10, 25}}, ink);
    c.FillCircle(20, 33, 3, ink);
    if (struck) c.Line({7, 5}, {33, 35}, 3, kDeleteRed);
    return c;
}

Canvas MoreDots(Colour ink) {
    Canvas c(60, 88);
    for (int i = 0; i < 3; ++i) c.FillCircle(14 + 16 * i, 44, 4, ink);
    return c;
}

// The tab icons: quotes (a rising line over bars), self-selected (a star),
// overview (a ring with a segment), trade (up and down arrows), more
// (three dots), a page of its own (a page with a folded corner). Drawn on
// the 60-pixel grid of the @2x icon, times f for other scales.
Canvas TabIcon(const std::string& name, Colour ink, double f = 1) {
    Canvas c(int(kTabIcon * f), int(kTabIcon * f));
    auto P = [f](double x, double y) { return Point{x * f, y * f}; };
    auto Rect = [&](double x, double y, double w, double h) {
        c.FillRect(x * f, y * f, w * f, h * f, ink);
    };
    if (name == "tab_hq") {
        Rect(10, 38, 8, 14);
        Rect(26, 30, 8, 22);
        Rect(42, 22, 8, 30);
        c.Polyline({P(8, 28), P(22, 18), P(32, 22), P(52, 8)}, 4 * f, ink);
    } else if (name == "tab_zxg") {
        std::vector<Point> star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 26 : 11;
            const double t = -3.14159265358979323846 / 2 + i * 3.14159265358979323846 / 5;
            star.push_back(P(30 + r * std::cos(t), 32 + r * std::sin(t)));
        }
        c.FillPolygon(star, ink);
    } else if (name == "tab_gl") {
        std::vector<Point> ring;
        for (int i = 0; i <= 48; ++i) {
            const double t = 2 * 3.14159265358979323846 * i / 48;
            ring.push_back(P(30 + 22 * std::cos(t), 30 + 22 * std::sin(t)));
        }
        c.Polyline(ring, 6 * f, ink);
        c.FillPolygon({P(30, 30), P(30, 8), P(52, 30)}, ink);
    } else if (name == "tab_jy") {
        c.FillPolygon({P(18, 6), P(30, 22), P(22, 22), P(22, 52), P(14, 52), P(14, 22), P(6, 22)},
                      ink);
        c.FillPolygon({P(42, 54), P(30, 38), P(38, 38), P(38, 8), P(46, 8), P(46, 38), P(54, 38)},
                      ink);
    } else if (name == "tab_self") {
        c.Polyline({P(14, 6), P(38, 6), P(48, 16), P(48, 54), P(14, 54), P(14, 6)}, 4 * f, ink);
        c.FillPolygon({P(38, 6), P(48, 16), P(38, 16)}, ink);
        Rect(20, 26, 22, 3);
        Rect(20, 35, 22, 3);
        Rect(20, 44, 14, 3);
    } else {
        for (double x : {12.0, 30.0, 48.0}) c.FillCircle(x * f, 30 * f, 6 * f, ink);
    }
    return c;
}

// The navigation bar's buttons on the 80-pixel grid: the account (a head
// over shoulders), find (a magnifier), more (three dots), refresh (an open
// ring with an arrow head).
Canvas NavIcon(const std::string& name, Colour ink) {
    Canvas c(kBarIcon, kBarIcon);
    if (name == "grzx") {
        c.FillCircle(40, 26, 13, ink);
        std::vector<Point> shoulders;
        for (int i = 0; i <= 24; ++i) {
            const double t = kPi + kPi * i / 24;
            shoulders.push_back({40 + 26 * std::cos(t), 70 + 26 * std::sin(t)});
        }
        c.FillPolygon(shoulders, ink);
    } else if (name == "find") {
        std::vector<Point> ring;
        for (int i = 0; i <= 48; ++i) {
            const double t = 2 * kPi * i / 48;
            ring.push_back({34 + 20 * std::cos(t), 34 + 20 * std::sin(t)});
        }
        c.Polyline(ring, 7, ink);
        c.Line({49, 49}, {70, 70}, 9, ink);
    } else if (name == "rfresh") {
        std::vector<Point> arc;
        for (int i = 0; i <= 40; ++i) {
            const double t = -kPi / 3 + 5 * kPi / 3 * i / 40;
            arc.push_back({40 + 24 * std::cos(t), 40 + 24 * std::sin(t)});
        }
        c.Polyline(arc, 7, ink);
        c.FillPolygon({{52, 8}, {66, 22}, {48, 28}}, ink);
    } else {
        for (double x : {16.0, 40.0, 64.0}) c.FillCircle(x, 40, 7, ink);
    }
    return c;
}

// The find page's feature icons: a news sheet, a calendar, a school cap,
// a play button, rising bars and a wrench-like tool ring.
Canvas FeatureIcon(const std::string& name, Colour ink, Colour accent) {
    Canvas c(96, 96);
    if (name == "find_news") {
        c.FillRoundedRect(18, 12, 60, 72, 8, ink);
        for (int i = 0; i < 4; ++i) c.FillRect(28, 26 + i * 14, 40, 5, accent);
    } else if (name == "find_calendar") {
        c.FillRoundedRect(14, 18, 68, 64, 8, ink);
        c.FillRect(14, 18, 68, 14, accent);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k) c.FillRect(22 + k * 15, 40 + r * 13, 9, 8, accent);
    } else if (name == "find_school") {
        c.FillPolygon({{48, 16}, {88, 36}, {48, 56}, {8, 36}}, ink);
        c.FillRect(28, 46, 40, 24, ink);
        c.FillRect(80, 36, 4, 30, accent);
    } else if (name == "find_live") {
        c.FillCircle(48, 48, 36, ink);
        c.FillPolygon({{38, 30}, {66, 48}, {38, 66}}, accent);
    } else if (name == "find_data") {
        c.FillRect(16, 56, 14, 26, ink);
        c.FillRect(41, 38, 14, 44, ink);
        c.FillRect(66, 20, 14, 62, ink);
    } else {
        c.FillCircle(48, 48, 34, ink);
        c.FillCircle(48, 48, 16, accent);
    }
    return c;
}

Canvas BarBackground(Colour fill, Colour line, int width, int height) {
    Canvas c(width, height);
    c.FillGradient(fill, fill);
    c.FillRect(0, 0, width, 2, line);
    return c;
}

Canvas BarButton(Colour fill, bool back) {
    Canvas c(back ? 70 : 60, 60);
    c.FillRoundedRect(back ? 10 : 0, 0, 60, 60, 10, fill);
    if (back) c.FillPolygon({{0, 30}, {14, 16}, {14, 44}}, fill);
    return c;
}

// A launch image: a dark blue gradient with a rising chart line in a ring.
Canvas LaunchImage(int width, int height) {
    Canvas c(width, height);
    c.FillGradient({18, 40, 86}, {6, 16, 40});
    const double cx = width / 2.0, cy = height * 0.4, r = width * 0.18;
    c.FillCircle(cx, cy, r, {255, 255, 255, 40});
    c.FillCircle(cx, cy, r * 0.92, {18, 40, 86, 255});
    c.Polyline({{cx - r * 0.6, cy + r * 0.3},
                {cx - r * 0.2, cy - r * 0.05},
                {cx + r * 0.1, cy + r * 0.15},
                {cx + r * 0.6, cy - r * 0.4}},
               r * 0.08, {228, 70, 60});
    return c;
}

// The picture beside a pushed message's banner title (16 points): a
// letter, a rounded card in the skin's accent with its white flap.
Canvas StatusImage(Colour accent) {
    Canvas c(32, 32);
    c.FillRoundedRect(2, 7, 28, 19, 3, accent);
    c.Polyline({{5, 10}, {16, 19}, {27, 10}}, 2.5, kWhite);
    return c;
}

// The pull-to-refresh arrow of the quote lists (30 by 55 points): a shaft
// with its head pointing down, grey for the white skin ("whiteArrow") and
// light for the black one ("blackArrow").
Canvas PullArrow(Colour ink) {
    Canvas c(60, 110);
    c.FillRect(27, 8, 6, 72, ink);
    c.FillPolygon({{12, 70}, {48, 70}, {30, 100}}, ink);
    return c;
}

}  // namespace

void WriteImagePack(const Output& out) {
    for (const SkinInk& s : kSkins) {
        const std::string skin = out.home + "/skin/" + s.skin + "/";
        WritePng(skin + "NavBar/back.png", BackChevron(s.ink));
        WritePng(skin + "NavBar/back_p.png", BackChevron(s.accent));
        for (const char* nav : {"grzx", "find", "more", "rfresh"}) {
            WritePng(skin + "NavBar/" + nav + ".png", NavIcon(nav, s.ink));
            WritePng(skin + "NavBar/" + nav + "_p.png", NavIcon(nav, s.accent));
        }
        WritePng(skin + "ZavController_Resource/delete.png", DeleteBadge(1));
        WritePng(skin + "ZavController_Resource/delete@2x.png", DeleteBadge(2));
        WritePng(skin + "ZavController_Resource/more.png", MoreButton(88, s.ink));
        WritePng(skin + "ZavController_Resource/more40.png", MoreButton(80, s.ink));
        WritePng(skin + "ZavController_Resource/img_arrow_zk.png", SectionArrow(s.ink));
        WritePng(skin + "ZavController_Resource/img_hqscbar_more.png", MoreDots(s.ink));
        WritePng(skin + "ZavController_Resource/status_image.png", StatusImage(s.accent));
        WritePng(skin + "ZavCore/xgrl_arrow.png", ForwardChevron(s.ink));
        WritePng(skin + "remind.png", BellIcon(s.ink, false));
        WritePng(skin + "disable_remind.png", BellIcon(s.ink, true));
        if (std::string(s.skin) != "red")
            for (const char* icon : {"find_news", "find_calendar", "find_school", "find_live",
                                     "find_data", "find_tools"})
                WritePng(out.home + "/webApp/app/jquery_mobile/" + s.skin + "/" + icon + ".png",
                         FeatureIcon(icon, s.accent,
                                     s.skin == std::string("white") ? Colour{255, 255, 255}
                                                                    : Colour{28, 30, 36}));
        for (const char* tab : {"tab_hq", "tab_zxg", "tab_gl", "tab_jy", "tab_more"}) {
            WritePng(skin + "TabBar/" + tab + ".png", TabIcon(tab, s.ink));
            WritePng(skin + "TabBar/" + tab + "_sel.png", TabIcon(tab, s.accent));
        }
    }
    const std::string bundle = out.bundle + "/";
    // The tab bar: 0 for the black skin, 1 for the white; the navigation
    // bar likewise (0 for the dark skins, 1 for the white one), both dark
    // enough for the bar's white titles and buttons.
    WritePng(bundle + "tab_back_0.png", BarBackground({28, 30, 36}, {48, 50, 56}, 640, 100));
    WritePng(bundle + "tab_back_1.png", BarBackground({250, 250, 250}, {224, 224, 224}, 640, 100));
    WritePng(bundle + "nav_bg_image_0.png", BarBackground({28, 30, 36}, {28, 30, 36}, 640, 88));
    WritePng(bundle + "nav_bg_image_1.png", BarBackground({36, 110, 190}, {36, 110, 190}, 640, 88));
    // (The tab bar's backgrounds at @2x and @3x come with the frame's
    // images.) The main tab bar's icons by name (the frame items' images and the
    // icon of a page without one), grey on every bar with the selected form
    // in the accent, at both screen scales.
    const Colour kTabInk{142, 142, 147};
    const Colour kTabAccent{30, 110, 200};
    for (const char* tab : {"tab_hq", "tab_zxg", "tab_gl", "tab_jy", "tab_more", "tab_self"}) {
        for (const auto& [suffix, f] : {std::pair{"@2x", 1.0}, std::pair{"@3x", 1.5}}) {
            WritePng(bundle + tab + suffix + ".png", TabIcon(tab, kTabInk, f));
            WritePng(bundle + tab + "_sel" + suffix + ".png", TabIcon(tab, kTabAccent, f));
        }
    }
    WritePng(bundle + "whiteArrow@2x.png", PullArrow({120, 120, 120}));
    WritePng(bundle + "blackArrow@2x.png", PullArrow({200, 200, 200}));
    WritePng(bundle + "bar_button_item.png", BarButton({255, 255, 255, 60}, false));
    WritePng(bundle + "bar_button_item_s.png", BarButton({255, 255, 255, 120}, false));
    // The back button of pages that draw their own (the information text),
    // 20 points square, and the stock page's small triangle beside its
    // minute tab, pointing down.
    for (const auto& [name, ink] : {std::pair{"navbar_back@2x.png", Colour{128, 128, 128}},
                                    std::pair{"navbar_back_p@2x.png", Colour{30, 110, 200}}}) {
        Canvas back(40, 40);
        back.Polyline({{25, 9}, {14, 20}, {25, 31}}, 4, ink);
        WritePng(bundle + name, back);
    }
    Canvas triangle(12, 8);
    triangle.FillPolygon({{0, 0}, {12, 0}, {6, 8}}, {128, 128, 128});
    WritePng(bundle + "vtria@2x.png", triangle);
    WritePng(bundle + "back_bar_button.png", BarButton({255, 255, 255, 60}, true));
    WritePng(bundle + "back_bar_button_s.png", BarButton({255, 255, 255, 120}, true));
    const struct {
        const char* name;
        int width, height;
    } launches[] = {{"Default@2x", 640, 960},
                    {"Default-568h@2x", 640, 1136},
                    {"Default-375w-667h@2x", 750, 1334},
                    {"Default-414w-736h@3x", 1242, 2208}};
    for (const auto& l : launches)
        WritePng(bundle + l.name + ".png", LaunchImage(l.width, l.height));
}

}  // namespace pack
