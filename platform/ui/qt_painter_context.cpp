// The Qt back end: QPainter drawing, text measuring with Qt's fonts, and
// image decoding with QImage.
#include "ui/qt_painter_context.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainterPath>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ui/image.h"
#include "ui/recording_context.h"
#include "ui/text.h"

namespace ui {

struct ImagePixels {
    QImage image;
};

namespace {

// Room beside a text's rectangle for glyphs that reach past their advance.
constexpr double kTextSlack = 2;

// 72 dots per inch: one point of a font is one pixel.
constexpr int kDotsPerMeter72 = 2835;

QColor ToQ(const Color& c) {
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(c.a, 0.0, 1.0)));
}

QPointF ToQ(Point p) { return {p.x, p.y}; }

QPainterPath ToQ(const Path& path, FillRule rule) {
    QPainterPath q;
    q.setFillRule(rule == FillRule::kEvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const PathElement& e : path.elements()) {
        switch (e.kind) {
            case PathElement::Kind::kMove:
                q.moveTo(ToQ(e.points[0]));
                break;
            case PathElement::Kind::kLine:
                q.lineTo(ToQ(e.points[0]));
                break;
            case PathElement::Kind::kQuad:
                q.quadTo(ToQ(e.points[0]), ToQ(e.points[1]));
                break;
            case PathElement::Kind::kCubic:
                q.cubicTo(ToQ(e.points[0]), ToQ(e.points[1]), ToQ(e.points[2]));
                break;
            case PathElement::Kind::kClose:
                q.closeSubpath();
                break;
        }
    }
    return q;
}

const QImage& MeasureDevice() {
    static QImage device = MakeCanvas(1, 1);
    return device;
}

int AlignFlags(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::kCenter:
            return Qt::AlignHCenter | Qt::AlignTop;
        case TextAlignment::kRight:
            return Qt::AlignRight | Qt::AlignTop;
        default:
            return Qt::AlignLeft | Qt::AlignTop;
    }
}

bool IsSingleLine(LineBreakMode mode) {
    return mode != LineBreakMode::kWordWrap && mode != LineBreakMode::kCharWrap;
}

Qt::TextElideMode ElideOf(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::kTruncateHead:
            return Qt::ElideLeft;
        case LineBreakMode::kTruncateMiddle:
            return Qt::ElideMiddle;
        case LineBreakMode::kTruncateTail:
            return Qt::ElideRight;
        default:
            return Qt::ElideNone;
    }
}

// One pass of a box blur of the radius along rows (horizontal) or columns,
// over premultiplied pixels: each channel the mean of its 2r+1 neighbours,
// pixels outside counting as transparent.
void BoxBlurPass(QImage& image, int radius, bool horizontal) {
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    std::vector<uint32_t> in(size_t(length), 0);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uint32_t& {
            return horizontal ? reinterpret_cast<uint32_t*>(image.scanLine(line))[i]
                              : reinterpret_cast<uint32_t*>(image.scanLine(i))[line];
        };
        for (int i = 0; i < length; ++i) in[size_t(i)] = at(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length) return;
            uint32_t v = in[size_t(i)];
            for (int c = 0; c < 4; ++c) sum[c] += sign * int((v >> (8 * c)) & 0xff);
        };
        for (int i = -radius; i < radius; ++i) add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) out |= uint32_t((sum[c] + window / 2) / window) << (8 * c);
            at(i) = out;
            add(i - radius, -1);
        }
    }
}

// The blurred shadow of a shape over a rectangle of pixels. The last few
// are kept, keyed by the shape's place within its pixels, its colour and
// the blur: a view with a shadow that is drawn again (or moved by whole
// pixels) does not blur again.
const QImage& BlurredShadowLayer(const QPainterPath& shape, const QColor& color,
                                 const QRect& pixels, int boxRadius, double scale) {
    std::string key;
    char number[48];
    for (int i = 0; i < shape.elementCount(); ++i) {
        QPainterPath::Element e = shape.elementAt(i);
        std::snprintf(number, sizeof number, "%d:%.3f,%.3f;", int(e.type), e.x * scale - pixels.x(),
                      e.y * scale - pixels.y());
        key += number;
    }
    std::snprintf(number, sizeof number, "%x|%d|%dx%d", color.rgba(), boxRadius, pixels.width(),
                  pixels.height());
    key += number;
    static std::list<std::pair<std::string, QImage>> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->first == key) {
            kept.splice(kept.begin(), kept, it);
            return kept.front().second;
        }
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(-pixels.x(), -pixels.y());
        p.scale(scale, scale);
        p.fillPath(shape, color);
    }
    for (int pass = 0; pass < 3; ++pass) {
        BoxBlurPass(layer, boxRadius, true);
        BoxBlurPass(layer, boxRadius, false);
    }
    if (kept.size() >= 16) kept.pop_back();
    kept.emplace_front(std::move(key), std::move(layer));
    return kept.front().second;
}

}  // namespace

namespace {

struct StaticLine {
    QStaticText text;
    double width;
};

// One line of text laid out once for a font and kept; its width measured
// on the 72-dpi device like all text of the layer.
const StaticLine& StaticTextFor(const QString& text, const QFont& font) {
    // Keyed by the text and the font; emptied when it grows large, so a
    // screen of changing numbers cannot make it grow without bound.
    static std::unordered_map<QString, StaticLine> cache;
    QString key = text;
    key += QChar(0);
    key += font.key();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() >= 2048) cache.clear();
    QStaticText line(text);
    line.setTextFormat(Qt::PlainText);
    line.setPerformanceHint(QStaticText::AggressiveCaching);
    double width = QFontMetricsF(font, &MeasureDevice()).horizontalAdvance(text);
    return cache.emplace(key, StaticLine{line, width}).first->second;
}

// QPainter draws glyphs larger than its glyph cache holds (64 pixels) as
// paths, every time: a screen of large text at 3x or 4x costs tens of
// milliseconds a frame. Such a line is drawn once into an image at the
// pixel size and place within a pixel it is shown at, and the image shown
// from then on; a change of text, font, colour or size is another image.
constexpr double kLargestCachedGlyph = 64;

struct TextRun {
    QImage image;
    int padX = 0, padY = 0;  // where the line's origin lies in the image
};

const TextRun& TextRunImage(const StaticLine& line, const QFont& font, const QColor& color,
                            double pixelsPerUnit, double fx, double fy) {
    static std::unordered_map<QString, TextRun> cache;
    static size_t bytes = 0;
    QString key = line.text.text();
    key += QChar(0);
    key += font.key();
    key += QString::asprintf("|%08x|%.4f|%.3f|%.3f", color.rgba(), pixelsPerUnit, fx, fy);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // Kept within a budget; a screen's own lines fit many times over.
    if (bytes > (size_t(48) << 20)) {
        cache.clear();
        bytes = 0;
    }
    QFontMetricsF fm(font, &MeasureDevice());
    TextRun run;
    // Room for glyphs reaching past their advance and above or below the
    // line, as the direct drawing would show them.
    const double slack = std::max(kTextSlack, fm.height() / 4);
    run.padX = int(std::ceil(slack * pixelsPerUnit));
    run.padY = int(std::ceil(slack * pixelsPerUnit));
    const int width = int(std::ceil(line.width * pixelsPerUnit)) + 2 * run.padX + 1;
    const int height = int(std::ceil(fm.height() * pixelsPerUnit)) + 2 * run.padY + 1;
    run.image = MakeCanvas(width, height);
    {
        QPainter p(&run.image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(run.padX + fx, run.padY + fy);
        p.scale(pixelsPerUnit, pixelsPerUnit);
        p.setFont(font);
        p.setPen(color);
        p.drawStaticText(QPointF(0, 0), line.text);
    }
    bytes += size_t(run.image.sizeInBytes());
    return cache.emplace(key, std::move(run)).first->second;
}

}  // namespace

void EnsureQtApplication(bool headless) {
    if (QCoreApplication::instance()) return;
    if (headless && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's glyph cache keeps its own limit of 64 pixels: raising it
    // (QT_MAX_CACHED_GLYPH_SIZE) made glyphs above 64 pixels vanish from
    // the pictures (Labels.GlyphsSitOnTheBaselineInPixels shows it), so
    // larger text is drawn as paths.
    static int argc = 1;
    static char name[] = "client";
    static char* argv[] = {name, nullptr};
    // Web pages (the web view's library) render through contexts shared
    // with the application's; Qt needs to know before the application starts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Lives for the rest of the process, as Qt expects of its application.
    new QApplication(argc, argv);
}

QImage MakeCanvas(int width, int height) {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kDotsPerMeter72);
    image.setDotsPerMeterY(kDotsPerMeter72);
    image.fill(Qt::transparent);
    return image;
}

const QFont& QtFontFor(const Font& font) {
    EnsureQtApplication(true);
    static std::map<std::tuple<std::string, double, FontWeight>, QFont> cache;
    auto key = std::make_tuple(font.Family(), font.pointSize, font.EffectiveWeight());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QFont q(QString::fromStdString(std::get<0>(key)));
    q.setPointSizeF(font.pointSize > 0 ? font.pointSize : 1);
    switch (std::get<2>(key)) {
        case FontWeight::kRegular:
            q.setWeight(QFont::Normal);
            break;
        case FontWeight::kMedium:
            q.setWeight(QFont::Medium);
            break;
        case FontWeight::kBold:
            q.setWeight(QFont::Bold);
            break;
    }
    q.setStyleStrategy(QFont::PreferAntialias);
    q.setHintingPreference(QFont::PreferNoHinting);
    return cache.emplace(key, q).first->second;
}

namespace {

// Measures with the Qt fonts on the 72-dpi device the painter draws on, so
// that measured and drawn text agree.
class QtTextMeasurer : public TextMeasurer {
public:
    Size Measure(const std::string& text, const Font& font, double maxWidth, LineBreakMode mode,
                 int numberOfLines) override {
        if (text.empty()) return {0, 0};
        QFontMetricsF fm(QtFontFor(font), &MeasureDevice());
        QString q = QString::fromStdString(text);
        double lineHeight = fm.height();
        if (IsSingleLine(mode) || maxWidth >= kUnbounded / 2) {
            double width = fm.horizontalAdvance(q.section('\n', 0, 0));
            if (maxWidth >= kUnbounded / 2 && !IsSingleLine(mode)) {
                // Unbounded: explicit line ends still break.
                QRectF r = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, q);
                Size s{r.width(), r.height()};
                if (numberOfLines > 0) s.height = std::min(s.height, numberOfLines * lineHeight);
                return s;
            }
            return {std::min(width, maxWidth), lineHeight};
        }
        int flags = Qt::AlignLeft | Qt::AlignTop |
                    (mode == LineBreakMode::kCharWrap ? Qt::TextWrapAnywhere : Qt::TextWordWrap);
        QRectF r = fm.boundingRect(QRectF(0, 0, maxWidth, 1e6), flags, q);
        Size s{std::min(r.width(), maxWidth), r.height()};
        if (numberOfLines > 0) s.height = std::min(s.height, numberOfLines * lineHeight);
        return s;
    }

    FontMetrics Metrics(const Font& font) override {
        QFontMetricsF fm(QtFontFor(font), &MeasureDevice());
        return {fm.ascent(), fm.descent(), fm.leading(), fm.height()};
    }
};

}  // namespace

TextMeasurer& PlatformTextMeasurer() {
    static QtTextMeasurer measurer;
    return measurer;
}

double LineHeight(const Font& font) { return MetricsOf(font).lineHeight; }

std::string ResolvedFontFamily(const Font& font) {
    return QFontInfo(QtFontFor(font)).family().toStdString();
}

std::shared_ptr<const ImagePixels> DecodeImageFile(const std::string& path) {
    QImage image;
    if (!image.load(QString::fromStdString(path))) return nullptr;
    auto pixels = std::make_shared<ImagePixels>();
    pixels->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return pixels;
}

std::shared_ptr<const ImagePixels> MakeSolidPixels(Color color, int width, int height) {
    auto pixels = std::make_shared<ImagePixels>();
    pixels->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    pixels->image.fill(ToQ(color));
    return pixels;
}

ImagePtr ImageFromQImage(const QImage& image, double scale, const std::string& name) {
    auto pixels = std::make_shared<ImagePixels>();
    pixels->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return std::make_shared<const Image>(std::move(pixels), scale, name);
}

int PixelsWidth(const ImagePixels& pixels) { return pixels.image.width(); }
int PixelsHeight(const ImagePixels& pixels) { return pixels.image.height(); }
Color PixelsAt(const ImagePixels& pixels, int x, int y) {
    QColor c = pixels.image.pixelColor(x, y);
    return Color::FromBytes(c.red(), c.green(), c.blue(), c.alpha());
}

PainterContext::PainterContext(QPainter& painter, double scale)
    : m_painter(painter), m_scale(scale), m_base(QTransform::fromScale(scale, scale)) {
    m_painter.setTransform(m_base);
    m_painter.setClipping(false);
}

void PainterContext::ApplyClip(const GraphicsState& state) {
    if (state.clipId == m_clipId) return;
    m_clipId = state.clipId;
    m_clipKind = state.clips.empty() ? ClipKind::kNone : ClipKind::kPath;
    if (state.clips.empty()) {
        m_painter.setClipping(false);
        return;
    }
    // Rectangles make a fast rectangular clip; other shapes a path clip.
    Rect rect;
    bool allRects = true;
    Rect box;
    bool first = true;
    for (const auto& clip : state.clips) {
        if (!clip->IsRect(&rect)) {
            allRects = false;
            break;
        }
        box = first ? rect : box.Intersection(rect);
        first = false;
    }
    if (allRects) {
        m_painter.setClipRect(QRectF(box.x(), box.y(), box.width(), box.height()));
        m_clipKind = ClipKind::kRect;
        // Pixels whose centres lie inside, as for a fill without
        // anti-aliasing.
        auto edge = [&](double v) { return int(std::ceil(v * m_scale - 0.5)); };
        m_clipPixels = QRect(QPoint(edge(box.MinX()), edge(box.MinY())),
                             QPoint(edge(box.MaxX()) - 1, edge(box.MaxY()) - 1));
        return;
    }
    bool firstPath = true;
    for (const auto& clip : state.clips) {
        m_painter.setClipPath(ToQ(*clip, FillRule::kNonZero),
                              firstPath ? Qt::ReplaceClip : Qt::IntersectClip);
        firstPath = false;
    }
}

void PainterContext::Apply(const GraphicsState& state, bool antialias) {
    ApplyClip(state);
    if (state.alpha != m_opacity) {
        m_opacity = state.alpha;
        m_painter.setOpacity(state.alpha);
    }
    if (int(antialias) != m_antialias) {
        m_antialias = int(antialias);
        m_painter.setRenderHint(QPainter::Antialiasing, antialias);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, antialias);
    }
}

void PainterContext::DoFillPath(const Path& path, FillRule rule, const GraphicsState& state) {
    Apply(state, state.antialias);
    Rect r;
    if (path.IsRect(&r)) return FillDeviceRect(r, state.fillColor, state);
    m_painter.fillPath(ToQ(path, rule), ToQ(state.fillColor));
}

void PainterContext::DoFillRect(const Rect& userRect, const GraphicsState& state) {
    const AffineTransform& t = state.ctm;
    if (t.b != 0 || t.c != 0) return DrawContext::DoFillRect(userRect, state);
    FillDeviceRect(t.ApplyToRect(userRect), state.fillColor, state);
}

void PainterContext::FillDeviceRect(const Rect& d, const Color& color, const GraphicsState& state) {
    // The fast path for bars: an axis-aligned rectangle. QPainter's own
    // anti-aliasing rasterises it as a path, which is slow for translucent
    // colours; instead the whole pixels inside are filled plainly and the
    // partly covered edge pixels with the colour's alpha scaled by their
    // coverage, which is what anti-aliasing gives for such a rectangle.
    double x0 = d.MinX() * m_scale, x1 = d.MaxX() * m_scale;
    double y0 = d.MinY() * m_scale, y1 = d.MaxY() * m_scale;
    auto snap = [](double v) { return std::fabs(v - std::round(v)) < 1e-6 ? std::round(v) : v; };
    x0 = snap(x0), x1 = snap(x1), y0 = snap(y0), y1 = snap(y1);
    Apply(state, false);
    if (!state.antialias) {
        // Without anti-aliasing a pixel is filled when its centre is inside.
        int px0 = int(std::ceil(x0 - 0.5)), px1 = int(std::ceil(x1 - 0.5));
        int py0 = int(std::ceil(y0 - 0.5)), py1 = int(std::ceil(y1 - 0.5));
        if (px1 <= px0 || py1 <= py0 || BlendPixels(px0, py0, px1, py1, color, state.alpha)) return;
        // Opaque: the same whole pixels through QPainter's rectangle fill.
        m_painter.fillRect(
            QRectF(px0 / m_scale, py0 / m_scale, (px1 - px0) / m_scale, (py1 - py0) / m_scale),
            ToQ(color));
        return;
    }
    if (x1 <= x0 || y1 <= y0) return;
    // Spans of pixels along one axis with their coverage: a partial first
    // pixel, the whole ones, a partial last pixel (or one pixel holding all).
    struct Span {
        double from, to, coverage;
    };
    auto spans = [](double a, double b, Span out[3]) {
        int n = 0;
        double fa = std::floor(a), cb = std::ceil(b);
        if (cb - fa <= 1) {
            out[n++] = {fa, cb, b - a};
            return n;
        }
        double first = std::ceil(a), last = std::floor(b);
        if (first > a) out[n++] = {fa, first, first - a};
        if (last > first) out[n++] = {first, last, 1};
        if (b > last) out[n++] = {last, cb, b - last};
        return n;
    };
    Span xs[3], ys[3];
    int nx = spans(x0, x1, xs), ny = spans(y0, y1, ys);
    const Color& c = color;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            double coverage = xs[i].coverage * ys[j].coverage;
            if (coverage <= 0) continue;
            Color part = c.WithAlpha(c.a * coverage);
            if (BlendPixels(int(xs[i].from), int(ys[j].from), int(xs[i].to), int(ys[j].to), part,
                            state.alpha))
                continue;
            m_painter.fillRect(
                QRectF(xs[i].from / m_scale, ys[j].from / m_scale,
                       (xs[i].to - xs[i].from) / m_scale, (ys[j].to - ys[j].from) / m_scale),
                ToQ(part));
        }
}

bool PainterContext::BlendPixels(int x0, int y0, int x1, int y1, const Color& color,
                                 double opacity) {
    // Plain source-over on the canvas's own pixels: QPainter blends a
    // translucent fill one scan line at a time through its span machinery,
    // which costs far more than the few pixels of a thin bar.
    if (m_clipKind == ClipKind::kPath ||
        m_painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    if (m_painter.device()->devType() != QInternal::Image) return false;
    QImage& image = *static_cast<QImage*>(m_painter.device());
    if (image.format() != QImage::Format_ARGB32_Premultiplied) return false;
    QRect area = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).intersected(image.rect());
    if (m_clipKind == ClipKind::kRect) area = area.intersected(m_clipPixels);
    if (area.isEmpty()) return true;
    double a = std::clamp(color.a * opacity, 0.0, 1.0);
    if (a <= 0) return true;
    if (a >= 1) return false;  // QPainter fills opaque rectangles fastest
    uint32_t sa = uint32_t(std::lround(a * 255));
    uint32_t sr = uint32_t(std::lround(std::clamp(color.r, 0.0, 1.0) * a * 255));
    uint32_t sg = uint32_t(std::lround(std::clamp(color.g, 0.0, 1.0) * a * 255));
    uint32_t sb = uint32_t(std::lround(std::clamp(color.b, 0.0, 1.0) * a * 255));
    uint32_t src = sa << 24 | sr << 16 | sg << 8 | sb;
    uint32_t inv = 255 - sa;
    auto mul = [](uint32_t v, uint32_t f) {
        uint32_t t = v * f + 128;
        return (t + (t >> 8)) >> 8;
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        if (inv == 0) {
            std::fill_n(row + area.left(), area.width(), src);
            continue;
        }
        for (int x = area.left(); x <= area.right(); ++x) {
            uint32_t d = row[x];
            row[x] = ((sa + mul(d >> 24, inv)) << 24) | ((sr + mul((d >> 16) & 0xff, inv)) << 16) |
                     ((sg + mul((d >> 8) & 0xff, inv)) << 8) | (sb + mul(d & 0xff, inv));
        }
    }
    return true;
}

void PainterContext::DoStrokePath(const Path& path, const GraphicsState& state) {
    if (StrokeAsRect(path, state)) return;
    Apply(state, state.antialias);
    double width = DeviceLineWidth(state);
    QPen pen(ToQ(state.strokeColor));
    pen.setWidthF(width);
    pen.setCapStyle(state.lineCap == LineCap::kRound    ? Qt::RoundCap
                    : state.lineCap == LineCap::kSquare ? Qt::SquareCap
                                                        : Qt::FlatCap);
    pen.setJoinStyle(state.lineJoin == LineJoin::kRound   ? Qt::RoundJoin
                     : state.lineJoin == LineJoin::kBevel ? Qt::BevelJoin
                                                          : Qt::MiterJoin);
    if (!state.dashLengths.empty() && width > 0) {
        double scale = std::sqrt(std::fabs(state.ctm.Determinant()));
        QList<qreal> pattern;
        for (double v : state.dashLengths) pattern.push_back(std::max(v * scale / width, 1e-3));
        // An odd pattern repeats with on and off exchanged.
        if (pattern.size() % 2) pattern.append(QList<qreal>(pattern));
        pen.setDashPattern(pattern);
        pen.setDashOffset(state.dashPhase * scale / width);
    }
    if (StrokeAsSegments(path, state, pen)) return;
    m_painter.strokePath(ToQ(path, FillRule::kNonZero), pen);
}

bool PainterContext::StrokeAsRect(const Path& path, const GraphicsState& state) {
    // One straight segment along an axis (a candle's wick, a grid line) is
    // a rectangle: filled as one, it lands on the same pixels as the
    // stroke (a line snapped to whole pixels fills exactly those pixels)
    // without QPainter's stroker.
    const auto& elements = path.elements();
    if (elements.size() != 2 || elements[0].kind != PathElement::Kind::kMove ||
        elements[1].kind != PathElement::Kind::kLine || !state.dashLengths.empty() ||
        state.lineCap == LineCap::kRound)
        return false;
    const Point a = elements[0].points[0], b = elements[1].points[0];
    const double half = DeviceLineWidth(state) / 2;
    if (!(half > 0)) return false;
    // A square cap reaches half the width past each end.
    const double cap = state.lineCap == LineCap::kSquare ? half : 0;
    Rect r;
    if (a.x == b.x && a.y != b.y)
        r = Rect(a.x - half, std::min(a.y, b.y) - cap, 2 * half, std::fabs(b.y - a.y) + 2 * cap);
    else if (a.y == b.y && a.x != b.x)
        r = Rect(std::min(a.x, b.x) - cap, a.y - half, std::fabs(b.x - a.x) + 2 * cap, 2 * half);
    else
        return false;
    FillDeviceRect(r, state.strokeColor, state);
    return true;
}

bool PainterContext::StrokeAsSegments(const Path& path, const GraphicsState& state, QPen pen) {
    // QPainter fills a wide stroke as one polygon, at a cost that grows with
    // the area it spans times its edges: a long zig-zag line of a chart
    // (hundreds of points over the whole pane) takes many milliseconds.
    // Drawn as separate segments with flat ends, each is one quadrilateral
    // for QPainter's line rasteriser; the wedges the joins add on the outer
    // side of each corner are filled as one path of small triangles. For an
    // opaque solid line that is the stroke's own shape.
    const auto& elements = path.elements();
    if (elements.size() <= 16 || !state.dashLengths.empty() || state.lineCap != LineCap::kButt ||
        state.lineJoin == LineJoin::kRound || state.strokeColor.a < 1 || state.alpha < 1)
        return false;
    for (size_t i = 0; i < elements.size(); ++i) {
        auto kind = elements[i].kind;
        if (kind == PathElement::Kind::kMove ? i != 0 : kind != PathElement::Kind::kLine)
            return false;
    }
    const double width = DeviceLineWidth(state);
    if (!(width > 0)) return false;
    std::vector<QLineF> lines;
    lines.reserve(elements.size());
    for (size_t i = 1; i < elements.size(); ++i)
        lines.emplace_back(ToQ(elements[i - 1].points[0]), ToQ(elements[i].points[0]));
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawLines(lines.data(), int(lines.size()));
    // The wedge of each corner: from the corner to the outer edges of both
    // segments and, for a mitre within the pen's limit, out to the mitre's
    // point; for bevel joins straight across.
    const bool miter = state.lineJoin == LineJoin::kMiter;
    // A mitre reaches at most half the limit's count of widths from its corner.
    const double miterReach = pen.miterLimit() * width / 2;
    std::vector<Point> corners;
    corners.reserve(elements.size());
    for (const PathElement& e : elements)
        if (corners.empty() || !(corners.back() == e.points[0])) corners.push_back(e.points[0]);
    QPainterPath wedges;
    wedges.setFillRule(Qt::WindingFill);
    const double h = width / 2;
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        const Point a = corners[i - 1], p = corners[i], b = corners[i + 1];
        const double l1 = std::hypot(p.x - a.x, p.y - a.y), l2 = std::hypot(b.x - p.x, b.y - p.y);
        const double d1x = (p.x - a.x) / l1, d1y = (p.y - a.y) / l1;
        const double d2x = (b.x - p.x) / l2, d2y = (b.y - p.y) / l2;
        const double cross = d1x * d2y - d1y * d2x;
        if (std::fabs(cross) < 1e-9 && d1x * d2x + d1y * d2y > 0) continue;  // straight on
        // The outer side is the one away from the turn.
        const double side = cross > 0 ? 1 : -1;
        const double o1x = d1y * side, o1y = -d1x * side, o2x = d2y * side, o2y = -d2x * side;
        wedges.moveTo(p.x, p.y);
        wedges.lineTo(p.x + o1x * h, p.y + o1y * h);
        const double sx = o1x + o2x, sy = o1y + o2y, q = sx * sx + sy * sy;
        if (miter && q > 1e-12 && width / std::sqrt(q) <= miterReach) {
            wedges.lineTo(p.x + sx * width / q, p.y + sy * width / q);
        } else if (miter) {
            // Past the limit QPainter's stroker cuts the mitre off in a way
            // of its own: it draws such a corner itself, from short pieces
            // of both segments (their flat ends lie inside the segments),
            // one corner at a time since its cost grows with the area a
            // stroke spans.
            const double back1 = std::min(l1, width), back2 = std::min(l2, width);
            QPainterPath corner;
            corner.moveTo(p.x - d1x * back1, p.y - d1y * back1);
            corner.lineTo(p.x, p.y);
            corner.lineTo(p.x + d2x * back2, p.y + d2y * back2);
            m_painter.strokePath(corner, pen);
        }
        wedges.lineTo(p.x + o2x * h, p.y + o2y * h);
        wedges.closeSubpath();
    }
    if (!wedges.isEmpty()) m_painter.fillPath(wedges, pen.color());
    return true;
}

void PainterContext::DoClearRect(const Rect& userRect, const GraphicsState& state) {
    Apply(state, false);
    Rect d = state.ctm.ApplyToRect(userRect);
    auto mode = m_painter.compositionMode();
    m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
    m_painter.fillRect(QRectF(d.x(), d.y(), d.width(), d.height()), Qt::transparent);
    m_painter.setCompositionMode(mode);
}

void PainterContext::DoDrawLinearGradient(const std::vector<GradientStop>& stops, Point start,
                                          Point end, const GraphicsState& state) {
    Apply(state, state.antialias);
    QLinearGradient gradient(ToQ(start), ToQ(end));
    for (const GradientStop& s : stops)
        gradient.setColorAt(std::clamp(s.location, 0.0, 1.0), ToQ(s.color));
    gradient.setSpread(QGradient::PadSpread);
    // It fills the clip; without one, the whole device.
    m_painter.fillRect(ClipArea(), QBrush(gradient));
}

QRectF PainterContext::ClipArea() const {
    return m_painter.hasClipping() ? m_painter.clipBoundingRect()
                                   : QRectF(0, 0, m_painter.device()->width() / m_scale,
                                            m_painter.device()->height() / m_scale);
}

void PainterContext::DoDrawRadialGradient(const std::vector<GradientStop>& stops, Point center,
                                          double radius, const GraphicsState& state) {
    Apply(state, state.antialias);
    QRadialGradient gradient(ToQ(center), radius);
    for (const GradientStop& s : stops)
        gradient.setColorAt(std::clamp(s.location, 0.0, 1.0), ToQ(s.color));
    gradient.setSpread(QGradient::PadSpread);
    m_painter.fillRect(ClipArea(), QBrush(gradient));
}

void PainterContext::DoDrawShadow(const Path& path, const Shadow& shadow,
                                  const GraphicsState& state) {
    Apply(state, true);
    QColor color = ToQ(shadow.color);
    color.setAlphaF(float(std::clamp(shadow.color.a * shadow.opacity, 0.0, 1.0)));
    QPainterPath shape =
        ToQ(path, FillRule::kNonZero).translated(shadow.offset.width, shadow.offset.height);
    // The blur radius in pixels is taken as twice the spread (standard
    // deviation) of the soft edge; three box blurs make it nearly Gaussian.
    const double sigma = shadow.blurRadius * m_scale / 2;
    if (sigma < 0.25) {
        m_painter.fillPath(shape, color);
        return;
    }
    const int boxRadius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const int margin = 3 * boxRadius + 2;
    QRectF box = shape.boundingRect();
    QRect pixels =
        QRectF(box.x() * m_scale, box.y() * m_scale, box.width() * m_scale, box.height() * m_scale)
            .toAlignedRect()
            .adjusted(-margin, -margin, margin, margin);
    // Only what the canvas can show is blurred.
    QRect canvas(0, 0, m_painter.device()->width(), m_painter.device()->height());
    if (!pixels.intersects(canvas.adjusted(-margin, -margin, margin, margin))) return;
    const QImage& layer = BlurredShadowLayer(shape, color, pixels, boxRadius, m_scale);
    m_painter.save();
    m_painter.setTransform(QTransform());
    m_painter.drawImage(pixels.topLeft(), layer);
    m_painter.restore();
}

void PainterContext::DoDrawImage(const Image& image, const Rect& userRect,
                                 const GraphicsState& state) {
    if (!image.pixels()) return;
    Apply(state, state.antialias);
    const QImage& q = image.pixels()->image;
    m_painter.save();
    const AffineTransform& t = state.ctm;
    m_painter.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty) * m_base);
    Rect r = userRect.Standardized();
    if (!image.IsStretchable()) {
        m_painter.drawImage(QRectF(r.x(), r.y(), r.width(), r.height()), q);
        m_painter.restore();
        return;
    }
    // Nine parts: the caps keep their size, the middle stretches.
    const EdgeInsets& c = image.capInsets();
    double s = image.scale();
    double sx[4] = {0, c.left * s, q.width() - c.right * s, double(q.width())};
    double sy[4] = {0, c.top * s, q.height() - c.bottom * s, double(q.height())};
    double dx[4] = {r.MinX(), r.MinX() + c.left, r.MaxX() - c.right, r.MaxX()};
    double dy[4] = {r.MinY(), r.MinY() + c.top, r.MaxY() - c.bottom, r.MaxY()};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            QRectF src(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
            QRectF dst(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0)
                m_painter.drawImage(dst, q, src);
        }
    m_painter.restore();
}

void PainterContext::DoDrawText(const std::string& text, const Rect& userRect, const Font& font,
                                TextAlignment alignment, LineBreakMode mode,
                                const GraphicsState& state) {
    if (text.empty()) return;
    Apply(state, true);
    m_painter.save();
    const AffineTransform& t = state.ctm;
    m_painter.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty) * m_base);
    const QFont& qfont = QtFontFor(font);
    m_painter.setFont(qfont);
    m_painter.setPen(ToQ(state.textColor));
    QRectF rect(userRect.x(), userRect.y(), userRect.width(), userRect.height());
    QString q = QString::fromStdString(text);
    int flags = AlignFlags(alignment);
    if (IsSingleLine(mode)) {
        // One line: laid out once and kept (a chart redraws the same
        // captions every frame), cut with "…" only when it does not fit.
        q = q.section('\n', 0, 0);
        const StaticLine* line = &StaticTextFor(q, qfont);
        if (ElideOf(mode) != Qt::ElideNone && line->width > rect.width()) {
            QFontMetricsF fm(qfont, &MeasureDevice());
            line = &StaticTextFor(fm.elidedText(q, ElideOf(mode), rect.width()), qfont);
        }
        double width = line->width;
        double x = alignment == TextAlignment::kCenter  ? rect.x() + (rect.width() - width) / 2
                   : alignment == TextAlignment::kRight ? rect.right() - width
                                                        : rect.x();
        // Cut at the rectangle's sides with a little room, so that glyphs
        // reaching past their advance keep their anti-aliased edges.
        m_painter.setClipRect(rect.adjusted(-kTextSlack, 0, kTextSlack, 0), Qt::IntersectClip);
        const double pixelsPerUnit = t.a * m_scale;
        if (t.b == 0 && t.c == 0 && t.a == t.d && t.a > 0 &&
            qfont.pointSizeF() * pixelsPerUnit > kLargestCachedGlyph) {
            // Shown from an image on whole pixels, the line's origin at the
            // same place within its pixel.
            const double px = (t.a * x + t.tx) * m_scale, py = (t.d * rect.y() + t.ty) * m_scale;
            const double ix = std::floor(px), iy = std::floor(py);
            const TextRun& run =
                TextRunImage(*line, qfont, ToQ(state.textColor), pixelsPerUnit, px - ix, py - iy);
            m_painter.setTransform(QTransform());
            m_painter.drawImage(QPointF(ix - run.padX, iy - run.padY), run.image);
            m_painter.restore();
            return;
        }
        m_painter.drawStaticText(QPointF(x, rect.y()), line->text);
        m_painter.restore();
        return;
    }
    flags |= mode == LineBreakMode::kCharWrap ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
    m_painter.setClipRect(rect.adjusted(-kTextSlack, 0, kTextSlack, 0), Qt::IntersectClip);
    m_painter.drawText(rect, flags, q);
    m_painter.restore();
}

namespace {

// A cached view's picture in pixels, for one size and one placement within
// a pixel (so that it lands on whole pixels where it is shown).
struct QtLayerRaster : LayerRaster {
    QImage image;
    double pixelsPerUnit = 0;
    double fractionX = 0, fractionY = 0;
    int originX = 0, originY = 0;  // the image's top-left in picture pixels
};

}  // namespace

void PainterContext::DoDrawLayer(const std::shared_ptr<const LayerPicture>& layer,
                                 const GraphicsState& state) {
    const AffineTransform& t = state.ctm;
    if (layer->area.IsEmpty()) return;
    // Turned, mirrored or stretched pictures are drawn from their calls.
    if (t.b != 0 || t.c != 0 || t.a <= 0 || t.a != t.d)
        return DrawContext::DoDrawLayer(layer, state);
    const double scale = m_scale * t.a;
    const double px = t.tx * m_scale, py = t.ty * m_scale;
    const double ix = std::floor(px), iy = std::floor(py);
    const double fx = px - ix, fy = py - iy;
    auto* raster = dynamic_cast<QtLayerRaster*>(layer->raster.get());
    auto same = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    if (!raster || !same(raster->pixelsPerUnit, scale) || !same(raster->fractionX, fx) ||
        !same(raster->fractionY, fy)) {
        auto made = std::make_shared<QtLayerRaster>();
        const Rect& a = layer->area;
        made->pixelsPerUnit = scale;
        made->fractionX = fx;
        made->fractionY = fy;
        made->originX = int(std::floor(a.MinX() * scale + fx));
        made->originY = int(std::floor(a.MinY() * scale + fy));
        const int right = int(std::ceil(a.MaxX() * scale + fx));
        const int bottom = int(std::ceil(a.MaxY() * scale + fy));
        made->image = MakeCanvas(right - made->originX, bottom - made->originY);
        {
            QPainter painter(&made->image);
            PainterContext sub(painter, scale);
            sub.TranslateCTM((fx - made->originX) / scale, (fy - made->originY) / scale);
            sub.Replay(layer->calls);
        }
        raster = made.get();
        layer->raster = std::move(made);
    }
    Apply(state, false);
    m_painter.save();
    m_painter.setTransform(QTransform());
    m_painter.drawImage(QPoint(int(ix) + raster->originX, int(iy) + raster->originY),
                        raster->image);
    m_painter.restore();
}

}  // namespace ui
