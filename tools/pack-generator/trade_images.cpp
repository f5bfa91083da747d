// The trade screens' pictures, drawn here: the order form's rows, steppers,
// price-type arrow and order buttons, the quick pop-up's panel, rows,
// steppers, limit arrows and value badges, the quick keypad's keys, the trade
// tab bar's ordinary/credit switch, the order result marks (all of
// home/skin/<scheme>/ZavJyPlugin_Resource) and the trade home grid's frame
// and icons (ZavJyCoreV2_Resource). Skin pictures have no scale suffix, so
// one pixel is one point; stretched backgrounds are plain along the
// stretched direction.
#include <cmath>
#include <string>
#include <vector>

#include "glyph_text.h"
#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

struct TradeInk {
    const char* skin;
    Colour row, rowLine;          // buy rows and the price-type button
    Colour sellRow, sellRowLine;  // sell rows
    Colour sign;                  // the price-type arrow
    Colour key, keyPressed, keyLine, keyInk;
    Colour gridFrame, gridInk;
    Colour switchOff;
    Colour buyRow, buyRowLine;       // the quick pop-up's buy rows
    Colour panel, panelLine, close;  // the quick pop-up's panel
};

const TradeInk kTradeInks[] = {
    {"white",
     {244, 246, 249},
     {222, 226, 232},
     {236, 243, 252},
     {204, 219, 240},
     {136, 136, 136},
     {255, 255, 255},
     {206, 208, 214},
     {160, 162, 168},
     {60, 60, 60},
     {232, 232, 236},
     {30, 110, 200},
     {150, 150, 150},
     {253, 242, 242},
     {240, 204, 204},
     {255, 255, 255},
     {222, 226, 232},
     {150, 150, 150}},
    {"black",
     {36, 39, 46},
     {54, 58, 66},
     {30, 40, 56},
     {46, 62, 86},
     {150, 150, 150},
     {250, 250, 250},
     {200, 202, 208},
     {150, 152, 158},
     {50, 50, 50},
     {44, 46, 52},
     {60, 140, 230},
     {150, 150, 150},
     {50, 34, 38},
     {88, 54, 60},
     {30, 32, 38},
     {54, 58, 66},
     {170, 170, 170}},
    {"red",
     {250, 242, 240},
     {232, 214, 210},
     {236, 243, 252},
     {204, 219, 240},
     {140, 120, 120},
     {255, 255, 255},
     {206, 208, 214},
     {160, 162, 168},
     {60, 60, 60},
     {236, 224, 222},
     {196, 30, 36},
     {150, 150, 150},
     {253, 238, 236},
     {238, 200, 196},
     {255, 252, 250},
     {232, 214, 210},
     {150, 130, 130}},
};

const Colour kBuyRed{228, 50, 50};
const Colour kSellBlue{63, 119, 185};
const Colour kSucceedGreen{40, 170, 90};
const Colour kCreditOrange{236, 120, 30};
const Colour kFallGreen{26, 160, 80};

void Png(const std::string& path, const Canvas& canvas) { WriteOut(path, canvas.Png()); }

// The closed outline of a rounded rectangle, for drawing it as a line.
std::vector<Point> RoundedOutline(double x, double y, double w, double h, double r) {
    std::vector<Point> points;
    const Point centres[] = {
        {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= 8; ++i) {
            const double t = -kPi / 2 + (corner + i / 8.0) * kPi / 2;
            points.push_back(
                {centres[corner].x + r * std::cos(t), centres[corner].y + r * std::sin(t)});
        }
    points.push_back(points.front());
    return points;
}

// A row background as tall as the form's rows: a plain fill between a line
// at its top and one at its foot; stretched sideways it stays the same.
Canvas RowBackground(Colour fill, Colour line) {
    Canvas c(8, 36);
    c.FillRect(0, 0, 8, 36, fill);
    c.FillRect(0, 0, 8, 1, line);
    c.FillRect(0, 35, 8, 1, line);
    return c;
}

Canvas Plain(Colour fill) {
    Canvas c(8, 8);
    c.FillRect(0, 0, 8, 8, fill);
    return c;
}

// The price-type button's arrow: a small triangle pointing down, centred in
// the button's square end.
Canvas DownArrow(Colour ink) {
    Canvas c(36, 36);
    c.FillPolygon({{12, 15}, {24, 15}, {18, 22}}, ink);
    return c;
}

// A stepper's sign, "+" or "−", in a square of the given side, its centre
// `centreY` from the top (the Hong Kong steppers keep their lower third for
// the tick or lot size written under the sign).
Canvas StepperSign(bool plus, Colour ink, int side, double centreY) {
    Canvas c(side, side);
    const double mid = side / 2.0;
    c.FillRect(mid - 8, centreY - 1.25, 16, 2.5, ink);
    if (plus) c.FillRect(mid - 1.25, centreY - 8, 2.5, 16, ink);
    return c;
}

// A keypad key: a light key over a darker foot line, as large as a key on
// a 375-point screen.
Canvas Key(Colour face, Colour line) {
    Canvas c(88, 48);
    c.FillRoundedRect(0, 0, 88, 48, 5, line);
    c.FillRoundedRect(0, 0, 88, 46, 5, face);
    return c;
}

// The delete key: a key with a backspace mark (a left-pointing tag with a
// cross) in its middle.
Canvas DeleteKey(Colour face, Colour line, Colour ink) {
    Canvas c = Key(face, line);
    c.FillPolygon({{30, 23}, {40, 13}, {60, 13}, {60, 33}, {40, 33}}, ink);
    c.Line({45, 18}, {54, 28}, 2.2, face);
    c.Line({54, 18}, {45, 28}, 2.2, face);
    return c;
}

// The tab bar's switch between ordinary and credit trading: a pill holding
// the mode's name, outlined grey for ordinary and filled for credit.
Canvas ModeSwitch(bool credit, Colour off) {
    Canvas c(60, 28);
    if (credit) {
        c.FillRoundedRect(0, 0, 60, 28, 14, kCreditOrange);
    } else {
        c.Polyline(RoundedOutline(1, 1, 58, 26, 13), 1.5, off);
    }
    DrawCentredText(c, credit ? "信用" : "普通", 30, 14, 14, credit ? kWhite : off);
    return c;
}

// The quick pop-up's panel: the skin's fill under a line along its top, and
// the close mark in its top right corner, where the panel's close area
// lies (its right-hand 178 points and top 74 keep their size).
Canvas QuickPanel(Colour fill, Colour line, Colour ink) {
    Canvas c(320, 160);
    c.FillRect(0, 0, 320, 160, fill);
    c.FillRect(0, 0, 320, 1, line);
    const double cx = 320 - 23.5, cy = 23.5, arm = 6;
    c.Line({cx - arm, cy - arm}, {cx + arm, cy + arm}, 1.8, ink);
    c.Line({cx + arm, cy - arm}, {cx - arm, cy + arm}, 1.8, ink);
    return c;
}

// The small arrows beside the limit prices: up in the rising colour, down
// in the falling one.
Canvas LimitArrow(bool up, Colour ink) {
    Canvas c(9, 12);
    if (up) {
        c.FillPolygon({{4.5, 0}, {9, 5}, {0, 5}}, ink);
        c.FillRect(3, 5, 3, 7, ink);
    } else {
        c.FillPolygon({{4.5, 12}, {9, 7}, {0, 7}}, ink);
        c.FillRect(3, 0, 3, 7, ink);
    }
    return c;
}

// The order value's badge: a rounded block of the side's colour whose
// corners lie inside the badge's caps (top 8, left 66, bottom 38, right 64).
Canvas ValueBadge(Colour fill) {
    Canvas c(132, 48);
    c.FillRoundedRect(0, 0, 132, 48, 8, fill);
    return c;
}

// The result marks of an order: a tick in a green disc, a cross in a red one.
Canvas ResultMark(bool succeeded) {
    Canvas c(24, 24);
    c.FillCircle(12, 12, 11.5, succeeded ? kSucceedGreen : kBuyRed);
    if (succeeded) {
        c.Polyline({{6.5, 12.5}, {10.5, 16.5}, {17.5, 8}}, 2.4, kWhite);
    } else {
        c.Line({8, 8}, {16, 16}, 2.4, kWhite);
        c.Line({16, 8}, {8, 16}, 2.4, kWhite);
    }
    return c;
}

// The grid's cell frame: a thin line around a clear middle.
Canvas GridFrame(Colour line) {
    Canvas c(48, 48);
    c.FillRect(0, 0, 48, 1, line);
    c.FillRect(0, 47, 48, 1, line);
    c.FillRect(0, 0, 1, 48, line);
    c.FillRect(47, 0, 1, 48, line);
    return c;
}

// The trade home grid's icons on a 32-point square: buy and sell (an arrow
// into or out of a tray), cancel (a sheet crossed out), positions (stacked
// bars), fills (a sheet with a tick), transfer (two opposite arrows), the
// tool page (a house) and the password (a padlock).
Canvas TradeGridIcon(const std::string& name, Colour ink) {
    Canvas c(32, 32);
    auto tray = [&] {
        c.FillRect(5, 24, 22, 3, ink);
        c.FillRect(5, 18, 3, 9, ink);
        c.FillRect(24, 18, 3, 9, ink);
    };
    auto sheet = [&] { c.Polyline(RoundedOutline(8, 5, 16, 22, 2.5), 2.5, ink); };
    if (name == "jy_buy") {
        tray();
        c.FillRect(14.5, 3, 3, 12, kBuyRed);
        c.FillPolygon({{9, 13}, {23, 13}, {16, 21}}, kBuyRed);
    } else if (name == "jy_sell") {
        tray();
        c.FillRect(14.5, 10, 3, 12, kSellBlue);
        c.FillPolygon({{9, 11}, {23, 11}, {16, 3}}, kSellBlue);
    } else if (name == "jy_cd") {
        sheet();
        c.Line({11, 11}, {21, 21}, 2.5, ink);
        c.Line({21, 11}, {11, 21}, 2.5, ink);
    } else if (name == "jy_cc") {
        c.FillRect(6, 18, 5, 9, ink);
        c.FillRect(13.5, 12, 5, 15, ink);
        c.FillRect(21, 6, 5, 21, ink);
    } else if (name == "jy_cj") {
        sheet();
        c.Polyline({{11.5, 16}, {15, 19.5}, {21, 12}}, 2.5, ink);
    } else if (name == "jy_yzzz") {
        c.FillRect(6, 9, 16, 3, ink);
        c.FillPolygon({{20, 5}, {27, 10.5}, {20, 16}}, ink);
        c.FillRect(10, 20, 16, 3, ink);
        c.FillPolygon({{12, 16}, {5, 21.5}, {12, 27}}, ink);
    } else if (name == "jy_home") {
        c.FillPolygon({{16, 4}, {29, 16}, {3, 16}}, ink);
        c.FillRect(7, 15, 18, 13, ink);
    } else {
        c.FillRoundedRect(7, 14, 18, 14, 2, ink);
        c.Polyline({{11, 15}, {11, 10}, {13, 6.5}, {16, 5.5}, {19, 6.5}, {21, 10}, {21, 15}}, 2.5,
                   ink);
    }
    return c;
}

}  // namespace

void WriteTradeImages(const Output& out) {
    for (const TradeInk& s : kTradeInks) {
        const std::string plugin = out.home + "/skin/" + s.skin + "/ZavJyPlugin_Resource/";
        Png(plugin + "JYbg_type2.png", RowBackground(s.row, s.rowLine));
        Png(plugin + "bgsell_quick.png", RowBackground(s.sellRow, s.sellRowLine));
        Png(plugin + "drag_type2.png", DownArrow(s.sign));
        Png(plugin + "add_type2.png", StepperSign(true, kBuyRed, 24, 12));
        Png(plugin + "jian_type2.png", StepperSign(false, kBuyRed, 24, 12));
        Png(plugin + "addsell_quick.png", StepperSign(true, kSellBlue, 24, 12));
        Png(plugin + "downsell_quick.png", StepperSign(false, kSellBlue, 24, 12));
        Png(plugin + "GGTup_type2.png", StepperSign(true, kBuyRed, 36, 12));
        Png(plugin + "GGTdown_type2.png", StepperSign(false, kBuyRed, 36, 12));
        Png(plugin + "GGTup_type2_Sell.png", StepperSign(true, kSellBlue, 36, 12));
        Png(plugin + "GGTdown_type2_Sell.png", StepperSign(false, kSellBlue, 36, 12));
        Png(plugin + "buy_back_type2.png", Plain(kBuyRed));
        Png(plugin + "sure_blue.png", Plain(kSellBlue));
        Png(plugin + "Buybtn_quick.png", Plain(kBuyRed));
        Png(plugin + "Sellbtn_quick.png", Plain(kSellBlue));
        Png(plugin + "inputmune_quick.png", Plain({214, 216, 222}));
        Png(plugin + "inputBtn_quick.png", Key(s.key, s.keyLine));
        Png(plugin + "inputBtnP_quick.png", Key(s.keyPressed, s.keyLine));
        Png(plugin + "inputdel_quick.png", DeleteKey(s.key, s.keyLine, s.keyInk));
        Png(plugin + "inputdelP_quick.png", DeleteKey(s.keyPressed, s.keyLine, s.keyInk));
        Png(plugin + "Switchoff_quick.png", ModeSwitch(false, s.switchOff));
        Png(plugin + "Switchon_quick.png", ModeSwitch(true, s.switchOff));
        Png(plugin + "bg_quick.png", QuickPanel(s.panel, s.panelLine, s.close));
        Png(plugin + "feild_quick.png", RowBackground(s.buyRow, s.buyRowLine));
        Png(plugin + "add_quick.png", StepperSign(true, kBuyRed, 24, 12));
        Png(plugin + "cut_quick.png", StepperSign(false, kBuyRed, 24, 12));
        Png(plugin + "up_quick.png", LimitArrow(true, kBuyRed));
        Png(plugin + "down_quick.png", LimitArrow(false, kFallGreen));
        Png(plugin + "orangecell_quick.png", ValueBadge(kCreditOrange));
        Png(plugin + "blue_quick.png", ValueBadge(kSellBlue));
        Png(plugin + "succeedHook_type2.png", ResultMark(true));
        Png(plugin + "failHook_type2.png", ResultMark(false));

        const std::string core = out.home + "/skin/" + s.skin + "/ZavJyCoreV2_Resource/";
        Png(core + "gridcellframe.png", GridFrame(s.gridFrame));
        for (const char* icon :
             {"jy_buy", "jy_sell", "jy_cd", "jy_cc", "jy_cj", "jy_yzzz", "jy_home", "jy_mm"})
            Png(core + icon + ".png", TradeGridIcon(icon, s.gridInk));
    }
}

}  // namespace pack
