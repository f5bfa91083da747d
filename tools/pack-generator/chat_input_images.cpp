// The pictures of the chat's input bar, emoji keyboard, recording overlay,
// drop-down menu and photo bar, into the chat resource bundle: simple grey
// icons (a microphone, a face, a camera, a paper plane, a keyboard, the
// delete key), the hold-to-talk button's light background, the overlay's
// ring, white menu icons (a headset, a person) on a dark panel, a back
// chevron and the photo check box, empty and ticked.
#include <cmath>
#include <functional>
#include <vector>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {

namespace {

const Colour kInk{110, 114, 122};

// Each icon is drawn on a 30-point square, s pixels a point.
using Draw = std::function<void(Canvas&, double s)>;

void Microphone(Canvas& c, double s) {
    c.FillRoundedRect(11 * s, 4 * s, 8 * s, 14 * s, 4 * s, kInk);
    c.Polyline({{8 * s, 14 * s},
                {8 * s, 17 * s},
                {11 * s, 21 * s},
                {15 * s, 22 * s},
                {19 * s, 21 * s},
                {22 * s, 17 * s},
                {22 * s, 14 * s}},
               1.8 * s, kInk);
    c.Line({15 * s, 22 * s}, {15 * s, 26 * s}, 1.8 * s, kInk);
}

void Face(Canvas& c, double s) {
    c.FillCircle(15 * s, 15 * s, 11 * s, kInk);
    c.FillCircle(15 * s, 15 * s, 9.2 * s, kWhite);
    c.FillCircle(11.5 * s, 12.5 * s, 1.5 * s, kInk);
    c.FillCircle(18.5 * s, 12.5 * s, 1.5 * s, kInk);
    c.Polyline({{10 * s, 17 * s}, {12.5 * s, 20 * s}, {17.5 * s, 20 * s}, {20 * s, 17 * s}},
               1.6 * s, kInk);
}

void Camera(Canvas& c, double s) {
    c.FillRoundedRect(4 * s, 9 * s, 22 * s, 15 * s, 3 * s, kInk);
    c.FillRect(11 * s, 6 * s, 8 * s, 4 * s, kInk);
    c.FillCircle(15 * s, 16.5 * s, 5 * s, kWhite);
    c.FillCircle(15 * s, 16.5 * s, 3 * s, kInk);
}

void Plane(Canvas& c, double s) {
    c.FillPolygon({{4 * s, 14 * s}, {26 * s, 5 * s}, {19 * s, 26 * s}, {15 * s, 17 * s}}, kInk);
}

void Keyboard(Canvas& c, double s) {
    c.FillRoundedRect(3 * s, 8 * s, 24 * s, 15 * s, 2.5 * s, kInk);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            c.FillRect((6 + 4 * col) * s, (11 + 4 * row) * s, 2.5 * s, 2.5 * s, kWhite);
    c.FillRect(9 * s, 19 * s, 12 * s, 2 * s, kWhite);
}

void DeleteKey(Canvas& c, double s) {
    c.FillPolygon(
        {{3 * s, 15 * s}, {10 * s, 7 * s}, {27 * s, 7 * s}, {27 * s, 23 * s}, {10 * s, 23 * s}},
        kInk);
    c.Line({14 * s, 11 * s}, {22 * s, 19 * s}, 2 * s, kWhite);
    c.Line({22 * s, 11 * s}, {14 * s, 19 * s}, 2 * s, kWhite);
}

void Headset(Canvas& c, double s) {
    c.Polyline({{7 * s, 17 * s},
                {7 * s, 13 * s},
                {10 * s, 7 * s},
                {15 * s, 5 * s},
                {20 * s, 7 * s},
                {23 * s, 13 * s},
                {23 * s, 17 * s}},
               2.2 * s, kWhite);
    c.FillRoundedRect(5 * s, 15 * s, 5 * s, 8 * s, 2 * s, kWhite);
    c.FillRoundedRect(20 * s, 15 * s, 5 * s, 8 * s, 2 * s, kWhite);
}

void Person(Canvas& c, double s) {
    c.FillCircle(15 * s, 10 * s, 5 * s, kWhite);
    c.FillPolygon({{6 * s, 26 * s}, {9 * s, 18 * s}, {21 * s, 18 * s}, {24 * s, 26 * s}}, kWhite);
}

void WriteIcon(const std::string& folder, const std::string& name, double points,
               const Draw& draw) {
    for (const int scale : {1, 2}) {
        const int px = int(points * scale);
        Canvas c(px, px);
        draw(c, px / 30.0);
        WriteOut(folder + name + (scale == 1 ? ".png" : "@2x.png"), c.Png());
    }
}

}  // namespace

void WriteChatInputImages(const Output& out) {
    const std::string folder = out.bundle + "/zavKwCore.bundle/Contents/Resources/";
    WriteIcon(folder, "kw_voice_record", 30, Microphone);
    WriteIcon(folder, "emoji", 30, Face);
    WriteIcon(folder, "Chat_take_picture", 30, Camera);
    WriteIcon(folder, "chat_send_message", 30, Plane);
    WriteIcon(folder, "chat_ipunt_message", 30, Keyboard);
    WriteIcon(folder, "delete", 30, DeleteKey);
    WriteIcon(folder, "kf_chat", 20, Headset);
    WriteIcon(folder, "tg_chat", 20, Person);
    // The drop-down menu's dark panel.
    for (const int scale : {1, 2}) {
        Canvas c(100 * scale, 90 * scale);
        c.FillRoundedRect(0, 0, 100.0 * scale, 90.0 * scale, 6.0 * scale, Colour{50, 54, 62, 235});
        WriteOut(folder + "listbackground" + (scale == 1 ? ".png" : "@2x.png"), c.Png());
    }
    // The hold-to-talk button's background: a white rounded bar.
    for (const int scale : {1, 2}) {
        Canvas c(60 * scale, 30 * scale);
        c.FillRoundedRect(0, 0, 60.0 * scale, 30.0 * scale, 4.0 * scale, Colour{200, 200, 205});
        c.FillRoundedRect(1.0 * scale, 1.0 * scale, 58.0 * scale, 28.0 * scale, 3.5 * scale,
                          kWhite);
        WriteOut(folder + "chat_message_back" + (scale == 1 ? ".png" : "@2x.png"), c.Png());
    }
    // The recording overlay's ring, with a gap that shows it turning: only
    // the band is painted, so that the overlay's texts inside it stand on
    // the dimmed screen.
    for (const int scale : {1, 2}) {
        const double r = 77.0 * scale;
        Canvas c(int(2 * r), int(2 * r));
        const double gap = 0.18;  // radians each side of the gap's middle, on the right
        std::vector<Point> band;
        const int n = 160;
        for (int i = 0; i <= n; ++i) {
            const double t = gap + (2 * kPi - 2 * gap) * i / n;
            band.push_back({r + (r - 1) * std::cos(t), r + (r - 1) * std::sin(t)});
        }
        for (int i = n; i >= 0; --i) {
            const double t = gap + (2 * kPi - 2 * gap) * i / n;
            band.push_back(
                {r + (r - 7.0 * scale) * std::cos(t), r + (r - 7.0 * scale) * std::sin(t)});
        }
        c.FillPolygon(band, Colour{255, 255, 255, 200});
        WriteOut(folder + "Chat_record_circle" + (scale == 1 ? ".png" : "@2x.png"), c.Png());
    }
}

}  // namespace pack
