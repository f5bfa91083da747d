// The account screens' pictures (skin group "ZavController_Resource"),
// drawn as simple vector icons: the form rows' icons (account, password,
// SMS code, mobile number), the social logins' marks, the disclaimer's
// check box, and the account drawer's background, default head photo,
// setting and log-out marks.
#include <cmath>
#include <string>
#include <vector>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

// A ring of a width around (cx, cy).
void Ring(Canvas& c, double cx, double cy, double r, double width, Colour colour) {
    std::vector<Point> points;
    for (int i = 0; i <= 48; ++i) {
        const double t = 2 * kPi * i / 48;
        points.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    c.Polyline(points, width, colour);
}

// A row icon on a 40-pixel square (20 points at 2x).
Canvas RowIcon(const std::string& name, Colour ink) {
    Canvas c(40, 40);
    if (name == "account") {  // head and shoulders
        c.FillCircle(20, 13, 7, ink);
        c.FillRoundedRect(7, 23, 26, 14, 7, ink);
    } else if (name == "passwords") {  // a padlock
        c.Polyline({{13, 19}, {13, 12}, {20, 6}, {27, 12}, {27, 19}}, 3.5, ink);
        c.FillRoundedRect(8, 18, 24, 18, 3, ink);
    } else if (name == "checkcode") {  // a shield with a tick
        c.FillPolygon({{20, 4}, {34, 9}, {32, 26}, {20, 36}, {8, 26}, {6, 9}}, ink);
        c.Polyline({{13, 20}, {18, 25}, {27, 14}}, 3.5, {255, 255, 255, 255});
    } else if (name == "phonenum") {  // a handset
        c.FillRoundedRect(11, 3, 18, 34, 4, ink);
        c.FillRect(14, 8, 12, 21, {255, 255, 255, 255});
        c.FillCircle(20, 33, 1.8, {255, 255, 255, 255});
    }
    return c;
}

// A social login's mark on a 140-pixel square (70 points at 2x): a round
// badge in the service's colour with a white sign of its own.
Canvas SocialMark(const std::string& name) {
    Canvas c(140, 140);
    const Colour white{255, 255, 255, 255};
    if (name == "qq") {
        c.FillCircle(70, 70, 64, {18, 150, 219, 255});
        c.FillCircle(70, 56, 22, white);
        c.FillRoundedRect(46, 62, 48, 40, 20, white);
    } else if (name == "sina") {
        c.FillCircle(70, 70, 64, {230, 22, 45, 255});
        Ring(c, 70, 76, 26, 9, white);
        c.FillCircle(64, 80, 8, white);
    } else if (name == "wx") {
        c.FillCircle(70, 70, 64, {9, 187, 7, 255});
        c.FillCircle(58, 62, 24, white);
        c.FillCircle(86, 80, 20, white);
    }
    return c;
}

Canvas CheckBox(bool checked, Colour accent) {
    Canvas c(40, 40);
    if (checked) {
        c.FillRoundedRect(2, 2, 36, 36, 6, accent);
        c.Polyline({{10, 20}, {17, 27}, {30, 12}}, 4, {255, 255, 255, 255});
    } else {
        c.FillRoundedRect(2, 2, 36, 36, 6, {150, 150, 150, 255});
        c.FillRoundedRect(5, 5, 30, 30, 4, {255, 255, 255, 255});
    }
    return c;
}

// The drawer's backdrop: a gradient of the skin's dark accent.
Canvas Backdrop(Colour top, Colour bottom) {
    Canvas c(64, 128);
    c.FillGradient(top, bottom);
    return c;
}

Canvas HeadPhoto() {
    Canvas c(140, 140);
    c.FillCircle(70, 70, 70, {200, 210, 222, 255});
    c.FillCircle(70, 54, 26, {255, 255, 255, 255});
    c.FillCircle(70, 132, 50, {255, 255, 255, 255});
    return c;
}

Canvas Gear() {
    Canvas c(40, 40);
    const Colour white{255, 255, 255, 255};
    for (int i = 0; i < 8; ++i) {
        const double t = kPi * i / 4;
        c.Line({20 + 10 * std::cos(t), 20 + 10 * std::sin(t)},
               {20 + 17 * std::cos(t), 20 + 17 * std::sin(t)}, 5, white);
    }
    Ring(c, 20, 20, 10, 5, white);
    return c;
}

Canvas ExitMark() {
    Canvas c(40, 40);
    const Colour white{255, 255, 255, 255};
    c.Polyline({{22, 6}, {8, 6}, {8, 34}, {22, 34}}, 3.5, white);
    c.Line({16, 20}, {34, 20}, 3.5, white);
    c.Polyline({{27, 13}, {34, 20}, {27, 27}}, 3.5, white);
    return c;
}

struct AccountSkin {
    const char* skin;
    Colour ink;
    Colour accent;
    Colour top, bottom;
};

const AccountSkin kAccountSkins[] = {
    {"white", {120, 130, 140, 255}, {75, 145, 214, 255}, {52, 92, 140, 255}, {30, 56, 92, 255}},
    {"black", {150, 156, 164, 255}, {75, 145, 214, 255}, {34, 38, 46, 255}, {18, 20, 26, 255}},
    {"red", {150, 150, 150, 255}, {220, 70, 60, 255}, {120, 30, 30, 255}, {70, 14, 14, 255}}};

}  // namespace

void WriteAccountImages(const Output& out) {
    for (const AccountSkin& s : kAccountSkins) {
        const std::string dir = out.home + "/skin/" + s.skin + "/ZavController_Resource/";
        for (const char* icon : {"account", "passwords", "checkcode", "phonenum"})
            WritePng(dir + icon + ".png", RowIcon(icon, s.ink));
        for (const char* mark : {"qq", "sina", "wx"})
            WritePng(dir + mark + ".png", SocialMark(mark));
        WritePng(dir + "check.png", CheckBox(true, s.accent));
        WritePng(dir + "uncheck.png", CheckBox(false, s.accent));
        WritePng(dir + "background.png", Backdrop(s.top, s.bottom));
        WritePng(dir + "default_head_photo.png", HeadPhoto());
        WritePng(dir + "user_setting.png", Gear());
        WritePng(dir + "tcdqzh.png", ExitMark());
    }
}

}  // namespace pack
