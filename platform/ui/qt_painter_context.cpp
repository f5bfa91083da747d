// The Qt back end: QPainter drawing, text measuring with Qt's fonts, and
// image decoding with QImage.
#include "ui/qt_painter_context.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "ui/image.h"
#include "ui/text.h"

namespace ui {

struct ImagePixels {
    QImage image;
};

namespace {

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
            case PathElement::Kind::kMove: q.moveTo(ToQ(e.points[0])); break;
            case PathElement::Kind::kLine: q.lineTo(ToQ(e.points[0])); break;
            case PathElement::Kind::kQuad: q.quadTo(ToQ(e.points[0]), ToQ(e.points[1])); break;
            case PathElement::Kind::kCubic:
                q.cubicTo(ToQ(e.points[0]), ToQ(e.points[1]), ToQ(e.points[2]));
                break;
            case PathElement::Kind::kClose: q.closeSubpath(); break;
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
        case TextAlignment::kCenter: return Qt::AlignHCenter | Qt::AlignTop;
        case TextAlignment::kRight: return Qt::AlignRight | Qt::AlignTop;
        default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

bool IsSingleLine(LineBreakMode mode) {
    return mode != LineBreakMode::kWordWrap && mode != LineBreakMode::kCharWrap;
}

Qt::TextElideMode ElideOf(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::kTruncateHead: return Qt::ElideLeft;
        case LineBreakMode::kTruncateMiddle: return Qt::ElideMiddle;
        case LineBreakMode::kTruncateTail: return Qt::ElideRight;
        default: return Qt::ElideNone;
    }
}

}  // namespace

void EnsureQtApplication(bool headless) {
    if (QCoreApplication::instance()) return;
    if (headless && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "client";
    static char* argv[] = {name, nullptr};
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
    static std::map<std::tuple<std::string, double, bool>, QFont> cache;
    auto key = std::make_tuple(font.Family(), font.pointSize, font.IsBold());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QFont q(QString::fromStdString(std::get<0>(key)));
    q.setPointSizeF(font.pointSize > 0 ? font.pointSize : 1);
    q.setBold(std::get<2>(key));
    q.setStyleStrategy(QFont::PreferAntialias);
    q.setHintingPreference(QFont::PreferNoHinting);
    return cache.emplace(key, q).first->second;
}

Size MeasureText(const std::string& text, const Font& font, double maxWidth, LineBreakMode mode,
                 int numberOfLines) {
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

double LineHeight(const Font& font) {
    QFontMetricsF fm(QtFontFor(font), &MeasureDevice());
    return fm.height();
}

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
    if (path.IsRect(&r)) {
        m_painter.fillRect(QRectF(r.x(), r.y(), r.width(), r.height()), ToQ(state.fillColor));
        return;
    }
    m_painter.fillPath(ToQ(path, rule), ToQ(state.fillColor));
}

void PainterContext::DoFillRect(const Rect& userRect, const GraphicsState& state) {
    const AffineTransform& t = state.ctm;
    if (t.b != 0 || t.c != 0) return DrawContext::DoFillRect(userRect, state);
    // The fast path for bars: an axis-aligned rectangle. When its edges
    // fall on whole pixels anti-aliasing changes nothing, so it is skipped.
    Rect d = t.ApplyToRect(userRect);
    auto onPixel = [&](double v) { return std::fabs(v * m_scale - std::round(v * m_scale)) < 1e-6; };
    bool aligned = onPixel(d.MinX()) && onPixel(d.MaxX()) && onPixel(d.MinY()) && onPixel(d.MaxY());
    Apply(state, state.antialias && !aligned);
    m_painter.fillRect(QRectF(d.x(), d.y(), d.width(), d.height()), ToQ(state.fillColor));
}

void PainterContext::DoStrokePath(const Path& path, const GraphicsState& state) {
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
    m_painter.strokePath(ToQ(path, FillRule::kNonZero), pen);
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
    QRectF area = m_painter.hasClipping() ? m_painter.clipBoundingRect()
                                          : QRectF(0, 0, m_painter.device()->width() / m_scale,
                                                   m_painter.device()->height() / m_scale);
    m_painter.fillRect(area, QBrush(gradient));
}

void PainterContext::DoDrawImage(const Image& image, const Rect& userRect, const GraphicsState& state) {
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
        q = q.section('\n', 0, 0);
        if (ElideOf(mode) != Qt::ElideNone) {
            QFontMetricsF fm(qfont, &MeasureDevice());
            q = fm.elidedText(q, ElideOf(mode), rect.width());
        }
        flags |= Qt::TextSingleLine;
    } else {
        flags |= mode == LineBreakMode::kCharWrap ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
    }
    m_painter.setClipRect(rect, Qt::IntersectClip);
    m_painter.drawText(rect, flags, q);
    m_painter.restore();
}

}  // namespace ui
