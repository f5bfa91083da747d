// The Qt back end: QPainter drawing and text measuring with Qt's fonts.
#include "ui/qt_painter_context.h"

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
#include <initializer_list>
#include <iterator>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ui/image.h"
#include "ui/recording_context.h"
#include "ui/text.h"

namespace ui {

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

namespace {

// Room beside a text's rectangle for glyphs that reach past their advance.
constexpr double kTextSlack = 2;

// 72 dots per inch: one point of a font is one pixel.
constexpr int kDotsPerMeter72 = 2835;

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
const StaticLine& StaticTextFor(const QString& text, const QFont& font, const QString& fontKey) {
    // Keyed by the font and the text; emptied when it grows large, so a
    // screen of changing numbers cannot make it grow without bound.
    static std::unordered_map<QString, StaticLine> cache;
    QString key;
    key.reserve(fontKey.size() + 1 + text.size());
    key += fontKey;
    key += QChar(0);
    key += text;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() >= 2048) cache.clear();
    QStaticText line(text);
    line.setTextFormat(Qt::PlainText);
    line.setPerformanceHint(QStaticText::AggressiveCaching);
    double width = QFontMetricsF(font, &MeasureDevice()).horizontalAdvance(text);
    return cache.emplace(key, StaticLine{line, width}).first->second;
}

// A line of one colour on an upright, unskewed transform is drawn once into
// an image at the pixel size and place within a pixel it is shown at, and
// the image shown from then on; a change of text, font, colour or size is
// another image. Showing the image costs a fraction of laying the glyphs
// over the canvas one by one (a screen of some hundred short numbers, as
// the quote tables have, repaints in well under half the time), and glyphs
// larger than QPainter's glyph cache (64 pixels), which it would draw as
// paths every time, are drawn as paths once.

struct TextRun {
    QImage image;
    int padX = 0, padY = 0;  // where the line's origin lies in the image
};

// Appends numbers to a key, each as four 16-bit units.
void AppendKeyNumbers(QString& key, std::initializer_list<int64_t> values) {
    char16_t units[16];
    size_t n = 0;
    for (int64_t v : values)
        for (int shift = 0; shift < 64 && n < std::size(units); shift += 16)
            units[n++] = char16_t((uint64_t(v) >> shift) & 0xFFFF);
    key.append(reinterpret_cast<const QChar*>(units), qsizetype(n));
}

const TextRun& TextRunImage(const StaticLine& line, const QFont& font, const QString& fontKey,
                            const QColor& color, double pixelsPerUnit, double fx, double fy) {
    static std::unordered_map<QString, TextRun> cache;
    static size_t bytes = 0;
    // The colour, the scale to 1/10000 and the place within the pixel to
    // 1/1000 (a fixed length, first), then the font and the text. Numbers
    // go in as they are: formatting them cost more than drawing the image.
    const QString text = line.text.text();
    QString key;
    key.reserve(16 + fontKey.size() + 1 + text.size());
    AppendKeyNumbers(key, {int64_t(color.rgba()), int64_t(std::nearbyint(pixelsPerUnit * 1e4)),
                           int64_t(std::nearbyint(fx * 1e3)), int64_t(std::nearbyint(fy * 1e3))});
    key += fontKey;
    key += QChar(0);
    key += text;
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

QImage MakeCanvas(int width, int height) {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kDotsPerMeter72);
    image.setDotsPerMeterY(kDotsPerMeter72);
    image.fill(Qt::transparent);
    return image;
}

namespace {

// A Qt font and its key, kept together: the text caches key their lines by
// the font's key, which Qt builds anew (and slowly) at every call.
struct QtFontEntry {
    QFont font;
    QString key;
};

const QtFontEntry& QtFontEntryFor(const Font& font) {
    EnsureQtApplication(true);
    static std::map<std::tuple<std::string, double, FontWeight>, QtFontEntry> cache;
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
    const QString qkey = q.key();
    return cache.emplace(key, QtFontEntry{q, qkey}).first->second;
}

}  // namespace

const QFont& QtFontFor(const Font& font) { return QtFontEntryFor(font).font; }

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

namespace {

// A rounded rectangle's pixels for one size, radius, colour and place
// within a pixel (all in pixels, as exact values: the image must hold the
// very pixels the shape's own fill would make).
struct RoundedKey {
    double width, height, radius, fx, fy;
    QRgb rgba;
    bool operator==(const RoundedKey&) const = default;
};

struct RoundedKeyHash {
    size_t operator()(const RoundedKey& k) const {
        size_t h = std::hash<QRgb>()(k.rgba);
        for (double v : {k.width, k.height, k.radius, k.fx, k.fy})
            h = h * 1000003u ^ std::hash<double>()(v);
        return h;
    }
};

}  // namespace

void PainterContext::DoFillRoundedRect(const Rect& userRect, double radius,
                                       const GraphicsState& state) {
    const AffineTransform& t = state.ctm;
    // Turned, skewed or stretched shapes, see-through drawing, hard edges
    // and shaped clips are filled as paths: only then would the image's
    // pixels differ from the fill's.
    Apply(state, state.antialias);
    if (t.b != 0 || t.c != 0 || t.a <= 0 || t.a != t.d || !state.antialias || state.alpha != 1 ||
        m_clipKind == ClipKind::kPath ||
        m_painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return DrawContext::DoFillRoundedRect(userRect, radius, state);
    // The shape in device points, as the path fill would see it, then in
    // pixels: whole pixels for the image's place, the rest kept in it.
    const Rect d = t.ApplyToRect(userRect.Standardized());
    const double px = d.x() * m_scale, py = d.y() * m_scale;
    const double ix = std::floor(px), iy = std::floor(py);
    const QColor color = ToQ(state.fillColor);
    const RoundedKey key{
        d.width() * m_scale, d.height() * m_scale, radius * t.a * m_scale, px - ix, py - iy,
        color.rgba()};
    static std::unordered_map<RoundedKey, QImage, RoundedKeyHash> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        // A list shows a few block sizes and colours; a screen that keeps
        // making new ones cannot make the cache grow without bound.
        if (cache.size() >= 64) cache.clear();
        QImage image = MakeCanvas(int(std::ceil(key.fx + key.width)) + 1,
                                  int(std::ceil(key.fy + key.height)) + 1);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.translate(-ix, -iy);
            p.scale(m_scale, m_scale);
            const Path shape = Path::RoundedRect(userRect, radius).Transformed(t);
            p.fillPath(ToQ(shape, FillRule::kNonZero), color);
        }
        it = cache.emplace(key, std::move(image)).first;
    }
    m_painter.save();
    m_painter.setTransform(QTransform());
    m_painter.drawImage(QPoint(int(ix), int(iy)), it->second);
    m_painter.restore();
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
    const QImage& q = QImageOf(*image.pixels());
    m_painter.save();
    const AffineTransform& t = state.ctm;
    m_painter.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty) * m_base);
    Rect r = userRect.Standardized();
    if (!image.IsStretchable()) {
        // An image made at the size it is shown (its pixels within a pixel
        // of the device pixels it covers) is copied onto whole pixels: a
        // scaling by a fraction of a pixel would only blur it, and costs a
        // smooth scaling of every row each time it is drawn.
        // The whole transform (the context's own and the device's base,
        // which may carry an offset) decides where the pixels land.
        const QTransform full = m_painter.transform();
        if (full.type() <= QTransform::TxScale && full.m11() > 0 && full.m22() > 0 &&
            std::abs(r.width() * full.m11() - q.width()) < 1 &&
            std::abs(r.height() * full.m22() - q.height()) < 1) {
            const QPointF at = full.map(QPointF(r.x(), r.y()));
            m_painter.setTransform(QTransform());
            // Target and source in pixels: a picture that carries its own
            // pixel ratio is not drawn at its ratio's size.
            const QRectF pixels(0, 0, q.width(), q.height());
            m_painter.drawImage(pixels.translated(std::round(at.x()), std::round(at.y())), q,
                                pixels);
            m_painter.restore();
            return;
        }
        m_painter.drawImage(QRectF(r.x(), r.y(), r.width(), r.height()), q);
        m_painter.restore();
        return;
    }
    // Nine parts: the caps keep their size, the middle stretches. Drawn
    // smaller than its caps, the caps share the room in proportion, so the
    // image never reaches past the rectangle.
    const EdgeInsets& c = image.capInsets();
    double s = image.scale();
    double sx[4] = {0, c.left * s, q.width() - c.right * s, double(q.width())};
    double sy[4] = {0, c.top * s, q.height() - c.bottom * s, double(q.height())};
    const double fx = c.left + c.right > r.width() ? r.width() / (c.left + c.right) : 1;
    const double fy = c.top + c.bottom > r.height() ? r.height() / (c.top + c.bottom) : 1;
    double dx[4] = {r.MinX(), r.MinX() + c.left * fx, r.MaxX() - c.right * fx, r.MaxX()};
    double dy[4] = {r.MinY(), r.MinY() + c.top * fy, r.MaxY() - c.bottom * fy, r.MaxY()};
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
    const QtFontEntry& fontEntry = QtFontEntryFor(font);
    const QFont& qfont = fontEntry.font;
    m_painter.setFont(qfont);
    m_painter.setPen(ToQ(state.textColor));
    QRectF rect(userRect.x(), userRect.y(), userRect.width(), userRect.height());
    QString q = QString::fromStdString(text);
    int flags = AlignFlags(alignment);
    if (IsSingleLine(mode)) {
        // One line: laid out once and kept (a chart redraws the same
        // captions every frame), cut with "…" only when it does not fit.
        if (q.contains(QChar('\n'))) q = q.section('\n', 0, 0);
        const StaticLine* line = &StaticTextFor(q, qfont, fontEntry.key);
        if (ElideOf(mode) != Qt::ElideNone && line->width > rect.width()) {
            QFontMetricsF fm(qfont, &MeasureDevice());
            line =
                &StaticTextFor(fm.elidedText(q, ElideOf(mode), rect.width()), qfont, fontEntry.key);
        }
        double width = line->width;
        double x = alignment == TextAlignment::kCenter  ? rect.x() + (rect.width() - width) / 2
                   : alignment == TextAlignment::kRight ? rect.right() - width
                                                        : rect.x();
        // Cut at the rectangle's sides with a little room, so that glyphs
        // reaching past their advance keep their anti-aliased edges.
        m_painter.setClipRect(rect.adjusted(-kTextSlack, 0, kTextSlack, 0), Qt::IntersectClip);
        const double pixelsPerUnit = t.a * m_scale;
        if (t.b == 0 && t.c == 0 && t.a == t.d && t.a > 0) {
            // Shown from an image on whole pixels, the line's origin at the
            // same place within its pixel.
            const double px = (t.a * x + t.tx) * m_scale, py = (t.d * rect.y() + t.ty) * m_scale;
            const double ix = std::floor(px), iy = std::floor(py);
            const TextRun& run = TextRunImage(*line, qfont, fontEntry.key, ToQ(state.textColor),
                                              pixelsPerUnit, px - ix, py - iy);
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
