// The time axis of the intraday chart: up to eight fixed-width labels under
// the panes, laid out per market from the host's session times, or the five
// dates of the five-day chart; and the clock text of a minute count.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "ezav_zst_view.h"

namespace charts {
namespace {

using A = ui::TextAlignment;

// Where a label stands against its tick: starting at it, centred on it or
// ending at it.
enum class Anchor { kStart, kCentre, kEnd };

struct Place {
    int tag;
    float k;  // ticks from the plot's left edge
    Anchor anchor;
    std::string text;
    std::optional<A> alignment;  // none: kept
    bool emptyWhenNarrow = false;
};

}  // namespace

std::string EZavZstView::getTimeFromMinute(int32_t n) {
    int32_t h = n / 60;
    if (n >= 1440) h -= 24;
    const int32_t x = n - 60 * (n / 60);
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d", h, x);
    return text;
}

void EZavZstView::setTimeAxiesLabel() {
    timeLabel(106)->setFrame({});
    timeLabel(107)->setFrame({});
    const float T = titleHeight, P = perSecHeight;
    float Yf = 0;
    if (!m_bzszqmode)
        Yf = 2 * T + 6 * P;
    else
        Yf = m_bdynaMode ? T + 6 * P + 10 : 6 * P + 10;
    const float Y = std::trunc(Yf);
    const int16_t mt = getMarketTypeFromSetCode(static_cast<int16_t>(currInfo.setcode));
    if (m_bduorzst) return TimeLabelsFiveDay(Y);
    if (mt == kMarketAShare) return TimeLabelsAShare(Y);

    std::vector<std::string> list;
    HostSessions(list);
    const int16_t D = HostDistance();
    std::vector<int32_t> a;
    for (const std::string& e : list) a.push_back(std::atoi(e.c_str()));
    if (mt == kMarketHongKong) return TimeLabelsHongKong(Y, a, D);
    if (mt == kMarketFutures) return TimeLabelsFutures(Y, list, a, D);
    if (mt == kMarketForeignFutures || mt == kMarketForeignStock)
        return TimeLabelsForeign(Y, mt, a, D);
    if (mt == kMarketForeignIndex) return TimeLabelsForeignIndex(Y, a, D);
}

namespace {

// The layouts' shared steps over the view's labels.
class Placer {
public:
    Placer(EZavZstView& view, float Y, float L, float M, bool narrow, float plotRight)
        : m_view(view),
          m_Y(Y),
          m_L(L),
          m_M(M),
          m_narrow(narrow),
          m_right(plotRight),
          m_edge(static_cast<int32_t>(L + 25)) {}

    float X(const Place& p) const {
        const float tick = m_L + p.k * m_M;
        return p.anchor == Anchor::kStart    ? tick
               : p.anchor == Anchor::kCentre ? tick - 25
                                             : tick - 50;
    }
    void Text(const Place& p, ui::Label& label) const {
        label.setText(p.emptyWhenNarrow && m_narrow ? "" : p.text);
        if (p.alignment) label.setTextAlignment(*p.alignment);
    }
    // Every label of the list placed.
    void All(const std::vector<Place>& places) {
        for (const Place& p : places) {
            ui::Label& l = *m_view.timeLabel(p.tag);
            l.setFrame({X(p), m_Y, 50, 17});
            Text(p, l);
        }
    }
    // Labels after 108 placed only clear of the one before.
    void Overlap(const std::vector<Place>& places) {
        for (const Place& p : places) {
            ui::Label& l = *m_view.timeLabel(p.tag);
            const float x = X(p);
            if (p.tag == EZavZstView::kTimeLabelLeft) {
                l.setFrame({x, m_Y, 50, 17});
            } else if (static_cast<float>(m_edge) <= x) {
                l.setFrame({x, m_Y, 50, 17});
                m_edge = static_cast<int32_t>(x + 50);
            } else {
                l.setFrame({});
            }
            Text(p, l);
        }
    }
    // A label placed only when it ends inside the plot; it keeps its text
    // otherwise.
    void RightEdge(const Place& p) {
        ui::Label& l = *m_view.timeLabel(p.tag);
        const float x = X(p);
        if (p.alignment) l.setTextAlignment(*p.alignment);
        if (x + 50 < m_right) {
            l.setFrame({x, m_Y, 50, 17});
            l.setText(p.text);
        } else {
            l.setFrame({});
        }
    }
    void Zero(int tag, std::optional<A> alignment = std::nullopt) {
        ui::Label& l = *m_view.timeLabel(tag);
        l.setFrame({});
        if (alignment) l.setTextAlignment(*alignment);
    }

private:
    EZavZstView& m_view;
    float m_Y, m_L, m_M;
    bool m_narrow;
    float m_right;
    int32_t m_edge;
};

std::string T(int32_t m) { return EZavZstView::getTimeFromMinute(m); }

// PW / (D / U). A day of no trading minutes would leave the unit without a
// finite width: it counts as one minute in every layout.
float Unit(float PW, int16_t D, int U) {
    const float d = D == 0 ? 1.0f : static_cast<float>(D);
    return PW / (d / static_cast<float>(U));
}

}  // namespace

void EZavZstView::TimeLabelsFiveDay(float Y) {
    const int tags[] = {108, 101, 102, 103, 104};
    const float L = static_cast<float>(m_nleftblank);
    for (int i = 0; i < 5; ++i) {
        ui::Label& l = *timeLabel(tags[i]);
        l.setFrame({L + static_cast<float>(i) * perSecWidth, Y, 50, 17});
        l.setTextAlignment(A::kLeft);
        const int32_t d = m_5zstans.ldate[static_cast<size_t>(i)] % 10000;
        std::string text;
        if (d >= 100 && d <= 1299 && d % 100 >= 1 && d % 100 <= 31) {
            char buf[16];
            std::snprintf(buf, sizeof(buf), "%02d-%02d", d / 100, d % 100);
            text = buf;
        }
        l.setText(text);
    }
    timeLabel(105)->setFrame({});
    timeLabel(106)->setFrame({});
}

void EZavZstView::TimeLabelsAShare(float Y) {
    const float L = static_cast<float>(m_nleftblank), C = perSecWidth;
    auto set = [&](int tag, ui::Rect r, const char* text, std::optional<A> al) {
        ui::Label& l = *timeLabel(tag);
        l.setFrame(r);
        l.setText(text);
        if (al) l.setTextAlignment(*al);
    };
    set(108, {L, Y, 50, 17}, "09:30", std::nullopt);
    set(101, {L + 1.5f * C - 25, Y, 50, 17}, "10:30", A::kCenter);
    set(102, {L + 3 * C - 33, Y, 66, 17}, "11:30/13:00", A::kCenter);
    set(103, {L + 4.5f * C - 25, Y, 50, 17}, "14:00", A::kCenter);
    set(104, {L + 6 * C - 50, Y, 50, 17}, "15:00", A::kRight);
    set(105, {}, "", std::nullopt);
}

void EZavZstView::TimeLabelsHongKong(float Y, const std::vector<int32_t>& a, int16_t D) {
    const float L = static_cast<float>(m_nleftblank);
    const float PW = (static_cast<float>(viewWidth) - L) - m_nrightblank;
    mySecWidth = Unit(PW, D, 30);
    const float k = a.size() >= 2 ? static_cast<float>((a[1] - a[0]) / 30) : 0.0f;
    const bool narrow = m_rect.width() <= 340;
    Placer p(*this, Y, L, mySecWidth, narrow, static_cast<float>(viewWidth) - m_nrightblank);
    p.All({{108, 0, Anchor::kStart, "09:30", std::nullopt},
           {101, 2, Anchor::kCentre, "10:30", A::kCenter, true},
           {102, 4, Anchor::kCentre, "11:30", std::nullopt},
           {103, k, Anchor::kCentre, "13:00", std::nullopt, true},
           {104, 7, Anchor::kCentre, "14:00", A::kCenter},
           {105, 9, Anchor::kCentre, "15:00", A::kCenter},
           {106, 11, Anchor::kEnd, "16:00", A::kRight}});
    if (timeLabel(106)->frame().x() < timeLabel(105)->frame().x() + 50) timeLabel(106)->setText("");
}

void EZavZstView::TimeLabelsForeign(float Y, int16_t mt, const std::vector<int32_t>& a, int16_t D) {
    const float L = static_cast<float>(m_nleftblank);
    const float PW = (static_cast<float>(viewWidth) - L) - m_nrightblank;
    const int U = D < 361 ? 15 : D < 721 ? 30 : 60;
    mySecWidth = Unit(PW, D, U);
    int32_t m[8];
    m[0] = a.empty() ? 0 : a[0];
    const bool late = mt == kMarketForeignStock && currInfo.gpcode.value_or("") == "C13";
    for (int i = 1; i < 8; ++i) m[i] = m[i - 1] + 4 * U + (late && i == 2 ? 90 : 0);
    Placer p(*this, Y, L, mySecWidth, m_rect.width() <= 340,
             static_cast<float>(viewWidth) - m_nrightblank);
    p.All({{108, 0, Anchor::kStart, T(m[0]), std::nullopt},
           {101, 4, Anchor::kCentre, T(m[1]), A::kCenter},
           {102, 8, Anchor::kCentre, T(m[2]), std::nullopt},
           {103, 12, Anchor::kCentre, T(m[3]), std::nullopt}});
    for (int i = 4; i < 8; ++i)
        p.RightEdge({100 + i, static_cast<float>(4 * i), Anchor::kCentre, T(m[i]), A::kCenter});
}

void EZavZstView::TimeLabelsForeignIndex(float Y, const std::vector<int32_t>& a, int16_t D) {
    if (a.empty() || a[0] < 60) return;
    const float L = static_cast<float>(m_nleftblank);
    const float PW = (static_cast<float>(viewWidth) - L) - m_nrightblank;
    mySecWidth = Unit(PW, D, 60);
    const int32_t a0 = a[0];
    Placer p(*this, Y, L, mySecWidth, m_rect.width() <= 340,
             static_cast<float>(viewWidth) - m_nrightblank);
    p.Overlap({{108, 0, Anchor::kStart, T(a0), std::nullopt},
               {101, 4, Anchor::kCentre, T(a0 + 240), A::kCenter},
               {102, 8, Anchor::kCentre, T(a0 + 480), std::nullopt},
               {103, 12, Anchor::kCentre, T(a0 + 720), std::nullopt},
               {104, 16, Anchor::kCentre, T(a0 + 960), std::nullopt},
               {105, 20, Anchor::kCentre, T(a0 + 1200), A::kCenter}});
    p.Zero(106, A::kCenter);
}

void EZavZstView::TimeLabelsFutures(float Y, std::vector<std::string>& list,
                                    const std::vector<int32_t>& a, int16_t D) {
    const float L = static_cast<float>(m_nleftblank);
    const float PW = (static_cast<float>(viewWidth) - L) - m_nrightblank;
    const float right = static_cast<float>(viewWidth) - m_nrightblank;
    const bool narrow = m_rect.width() <= 340;
    mySecWidth = Unit(PW, D, 15);
    const int32_t s = currInfo.setcode;
    // Entry i of the list; a list shorter than the layout reads its last
    // entry instead of running past its end.
    auto e = [&](size_t i) { return a.empty() ? 0 : a[std::min(i, a.size() - 1)]; };
    std::optional<A> kept;
    if (s == 28 || s == 29 || s == 30 || s == 42 || s == 46 || s == 60) {
        if (!a.empty() && a[0] >= 1260) {
            // A night session first.
            const int16_t again = HostSessions(list);
            std::vector<int32_t> b;
            for (const std::string& t : list) b.push_back(std::atoi(t.c_str()));
            const int32_t h = (again >= 1 && b.size() >= 2) ? (b[1] - b[0]) / 60 : 0;
            const int32_t a1 = a.size() >= 2 ? a[1] : 0;
            Placer p(*this, Y, L, mySecWidth, narrow, right);
            std::vector<Place> places;
            places.push_back({108, 0, Anchor::kStart, T(a[0]), kept});
            if (a1 == 1410) {
                places.push_back({101, 4, Anchor::kCentre, "22:00", A::kCenter});
                places.push_back({102, 8, Anchor::kCentre, "23:00", kept});
                places.push_back({104, 10, Anchor::kStart, "09:00", A::kLeft});
                places.push_back({105, 14, Anchor::kCentre, "10:00", A::kCenter});
                places.push_back({106, 19, Anchor::kCentre, "13:30", A::kCenter});
                places.push_back({107, 23, Anchor::kCentre, "14:30", A::kCenter});
                p.Overlap(places);
                p.Zero(103);
            } else if (a1 == 1380) {
                timeLabel(102)->setText("");
                timeLabel(103)->setText("");
                places.push_back({101, 4, Anchor::kCentre, "22:00", A::kCenter});
                places.push_back({104, 8, Anchor::kStart, "09:00", A::kLeft});
                places.push_back({105, 12, Anchor::kCentre, "10:00", A::kCenter});
                places.push_back({106, 17, Anchor::kCentre, "13:30", A::kCenter});
                places.push_back({107, 21, Anchor::kCentre, "14:30", A::kCenter});
                p.Overlap(places);
            } else if (h == 5) {
                places.push_back({101, 8, Anchor::kCentre, "23:00", A::kCenter});
                places.push_back({102, 12, Anchor::kCentre, "00:00", kept});
                places.push_back({103, 16, Anchor::kCentre, "01:30", kept});
                places.push_back({104, 20, Anchor::kCentre, "09:00", kept, true});
                places.push_back({105, 24, Anchor::kCentre, "10:00", A::kCenter});
                places.push_back({106, 31, Anchor::kCentre, "13:30", A::kCenter});
                places.push_back({107, 35, Anchor::kCentre, "14:30", A::kCenter});
                p.Overlap(places);
            } else {
                places.push_back({101, 8, Anchor::kCentre, "23:00", A::kCenter});
                places.push_back({102, 12, Anchor::kCentre, "00:00", kept});
                places.push_back({104, 16, Anchor::kCentre, "09:00", kept});
                places.push_back({105, 20, Anchor::kCentre, "10:00", A::kCenter});
                places.push_back({106, 25, Anchor::kCentre, "13:30", A::kCenter});
                places.push_back({107, 29, Anchor::kCentre, "14:30", A::kCenter});
                p.Overlap(places);
                p.Zero(103);
            }
        } else if (a.size() >= 4) {
            Placer p(*this, Y, L, mySecWidth, narrow, right);
            if (s == 46)
                p.All({{108, 0, Anchor::kStart, T(a[0]), kept},
                       {101, 4, Anchor::kCentre, "10:30", A::kCenter, true},
                       {102, 8, Anchor::kCentre, T(a[2]), A::kCenter},
                       {103, 12, Anchor::kCentre, "14:00", A::kCenter},
                       {104, 16, Anchor::kEnd, T(e(4)), A::kCenter}});
            else
                p.All({{108, 0, Anchor::kStart, T(a[0]), kept},
                       {101, 4, Anchor::kEnd, "10:00", A::kRight, true},
                       {102, 5, Anchor::kCentre, T(a[2]), A::kCenter},
                       {103, 9, Anchor::kCentre, T(e(4)), A::kCenter},
                       {104, 13, Anchor::kCentre, "14:30", A::kCenter}});
            p.Zero(105);
        }
        return;
    }
    if (s == 47 && a.size() >= 3) {
        Placer p(*this, Y, L, mySecWidth, narrow, right);
        p.All({{108, 1, Anchor::kStart, T(a[0] + 15), kept},
               {101, 5, Anchor::kCentre, "10:30", A::kCenter},
               {102, 9, Anchor::kCentre, T(a[2]), A::kCenter},
               {103, 13, Anchor::kCentre, "14:00", A::kCenter},
               {104, 17, Anchor::kCentre, "15:00", A::kCenter}});
        p.Zero(105);
        return;
    }
    if (a.empty() || a[0] < 60) return;
    const int32_t a0 = a[0];
    if (s == 19) {
        mySecWidth = Unit(PW, D, 60);
        Placer p(*this, Y, L, mySecWidth, narrow, right);
        p.All({{108, 0, Anchor::kStart, T(a0), kept},
               {101, 2, Anchor::kCentre, T(a0 + 120), A::kCenter},
               {102, 4, Anchor::kCentre, T(a0 + 240), kept},
               {103, 6, Anchor::kCentre, T(a0 + 360), kept},
               {104, 8, Anchor::kCentre, T(a0 + 480), kept},
               {105, 10, Anchor::kCentre, T(a0 + 600), A::kCenter}});
        p.Zero(106, A::kCenter);
        return;
    }
    if (s == 50) {
        mySecWidth = Unit(PW, D, 30);
        Placer p(*this, Y, L, mySecWidth, narrow, right);
        p.Overlap({{108, 0, Anchor::kStart, T(a0), kept},
                   {101, 4, Anchor::kCentre, T(a0 + 120), A::kCenter},
                   {102, 8, Anchor::kCentre, T(a0 + 240), kept},
                   {103, 12, Anchor::kCentre, T(a0 + 360), kept},
                   {104, 16, Anchor::kCentre, T(540), kept},
                   {105, 20, Anchor::kCentre, T(660), A::kCenter},
                   {106, 25, Anchor::kCentre, T(930), A::kCenter}});
        return;
    }
    if (s < 21) {
        mySecWidth = Unit(PW, D, 60);
        Placer p(*this, Y, L, mySecWidth, narrow, right);
        std::vector<Place> places = {{108, 0, Anchor::kStart, T(a0), kept},
                                     {101, 4, Anchor::kCentre, T(a0 + 240), A::kCenter},
                                     {102, 8, Anchor::kCentre, T(a0 + 480), kept},
                                     {103, 12, Anchor::kCentre, T(a0 + 720), kept},
                                     {104, 16, Anchor::kCentre, T(a0 + 960), kept}};
        if (s == 14)
            places.push_back({105, 19, Anchor::kCentre, T(a0 + 1140), A::kCenter});
        else if (s == 20)
            places.push_back({105, 18, Anchor::kCentre, T(a0 + 1080), A::kCenter});
        else
            places.push_back({105, 20, Anchor::kCentre, T(a0 + 1200), A::kCenter});
        if (s != 14 && s != 20 && s != 18)
            places.push_back({106, 22, Anchor::kCentre, T(a0 + 1320), A::kCenter});
        p.Overlap(places);
        if (s == 14 || s == 20 || s == 18) p.Zero(106, A::kCenter);
    }
}

}  // namespace charts
