// The pictures of the chat's message bubbles, into the chat resource
// bundle: the received bubble (white, its tail at the left near the top),
// the sent bubble (green, its tail at the right) and the three frames of
// the voice bubble's speaker (one, two and three sound waves).
#include <cmath>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {

namespace {

constexpr double kBubbleWidth = 44;
constexpr double kBubbleHeight = 50;

Canvas Bubble(bool sent, Colour fill, Colour edge, double s) {
    Canvas c(int(kBubbleWidth * s), int(kBubbleHeight * s));
    const double body = 6 * s;  // the tail's room
    const double x = sent ? 0 : body;
    const double w = kBubbleWidth * s - body;
    const double tip = sent ? kBubbleWidth * s : 0;
    const double base = sent ? kBubbleWidth * s - body - 1 : body + 1;
    c.FillRoundedRect(x, 0, w, kBubbleHeight * s, 6 * s, edge);
    c.FillRoundedRect(x + s, s, w - 2 * s, kBubbleHeight * s - 2 * s, 5 * s, fill);
    c.FillPolygon({{base, 12 * s}, {tip, 17 * s}, {base, 22 * s}}, fill);
    return c;
}

Canvas Speaker(int waves, double s) {
    const Colour ink{120, 124, 130};
    Canvas c(int(20 * s), int(20 * s));
    c.FillPolygon({{3 * s, 7 * s},
                   {6 * s, 7 * s},
                   {10 * s, 3 * s},
                   {10 * s, 17 * s},
                   {6 * s, 13 * s},
                   {3 * s, 13 * s}},
                  ink);
    for (int wave = 1; wave <= waves; ++wave) {
        const double r = (2.5 + 2.5 * wave) * s;
        std::vector<Point> arc;
        for (int i = -4; i <= 4; ++i) {
            const double a = i * 0.18;
            arc.push_back({10 * s + r * std::cos(a), 10 * s + r * std::sin(a)});
        }
        c.Polyline(arc, 1.5 * s, ink);
    }
    return c;
}

}  // namespace

void WriteChatBubbleImages(const Output& out) {
    const std::string folder = out.bundle + "/zavKwCore.bundle/Contents/Resources/";
    for (const int scale : {1, 2}) {
        const std::string suffix = scale == 1 ? ".png" : "@2x.png";
        WriteOut(folder + "chatfrom_bg_normal_white" + suffix,
                 Bubble(false, {255, 255, 255}, {214, 214, 218}, scale).Png());
        WriteOut(folder + "chatto_bg_normal_green" + suffix,
                 Bubble(true, {158, 234, 106}, {130, 200, 90}, scale).Png());
        for (int waves = 1; waves <= 3; ++waves)
            WriteOut(folder + "chat_animation_white" + std::to_string(waves) + suffix,
                     Speaker(waves, scale).Png());
    }
}

}  // namespace pack
