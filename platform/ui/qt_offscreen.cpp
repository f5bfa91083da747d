// Headless rendering into QImage and PNG files.
#include <algorithm>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "ui/bitmap.h"
#include "ui/qt_painter_context.h"
#include "ui/root_host.h"
#include "ui/view.h"

namespace ui {

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;
Bitmap::Bitmap(Bitmap&&) noexcept = default;
Bitmap& Bitmap::operator=(Bitmap&&) noexcept = default;
Bitmap::Bitmap(std::unique_ptr<Pixels> pixels, double scale)
    : m_pixels(std::move(pixels)), m_scale(scale) {}

int Bitmap::width() const { return m_pixels ? m_pixels->image.width() : 0; }
int Bitmap::height() const { return m_pixels ? m_pixels->image.height() : 0; }

Color Bitmap::PixelAt(int x, int y) const {
    if (!m_pixels || x < 0 || y < 0 || x >= width() || y >= height()) return Color::Clear();
    QColor c = m_pixels->image.pixelColor(x, y);
    return Color::FromBytes(c.red(), c.green(), c.blue(), c.alpha());
}

Color Bitmap::ColorAtPoint(Point p) const {
    return PixelAt(int(std::floor(p.x * m_scale)), int(std::floor(p.y * m_scale)));
}

bool Bitmap::SavePng(const std::string& path) const {
    return m_pixels && m_pixels->image.save(QString::fromStdString(path), "PNG");
}

namespace {

std::vector<uint8_t> Encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<uint8_t> Bitmap::EncodePng() const {
    return m_pixels ? Encode(m_pixels->image, "PNG", -1) : std::vector<uint8_t>{};
}

std::vector<uint8_t> Bitmap::EncodeJpeg(int quality) const {
    // JPEG has no alpha: the picture goes over white.
    if (!m_pixels) return {};
    QImage flat(m_pixels->image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, m_pixels->image);
    }
    return Encode(flat, "JPEG", std::clamp(quality, 0, 100));
}

Bitmap RenderToBitmap(RootHost& host) {
    EnsureQtApplication(true);
    host.RunPass();
    Size s = host.screenSize();
    auto pixels = std::make_unique<Bitmap::Pixels>();
    pixels->image = MakeCanvas(int(std::lround(s.width * host.scale())),
                               int(std::lround(s.height * host.scale())));
    {
        QPainter painter(&pixels->image);
        PainterContext ctx(painter, host.scale());
        host.RenderInto(ctx);
    }
    return Bitmap(std::move(pixels), host.scale());
}

Bitmap RenderViewToBitmap(View& view, double scale) {
    EnsureQtApplication(true);
    Rect b = view.bounds();
    auto pixels = std::make_unique<Bitmap::Pixels>();
    pixels->image =
        MakeCanvas(int(std::lround(b.width() * scale)), int(std::lround(b.height() * scale)));
    {
        QPainter painter(&pixels->image);
        PainterContext ctx(painter, scale);
        DrawViewTree(view, ctx);
    }
    return Bitmap(std::move(pixels), scale);
}

std::vector<Rect> PaintChanges(RootHost& host, QImage& canvas, double pixelsPerPoint,
                               const QColor& background, bool full) {
    Region changed = host.TakeDirtyRegion();
    if (full || changed.IsAll()) {
        canvas.fill(background);
        QPainter painter(&canvas);
        PainterContext ctx(painter, pixelsPerPoint);
        host.RenderInto(ctx);
        return {Rect(0, 0, canvas.width(), canvas.height())};
    }
    if (changed.IsEmpty()) return {};
    // The part to paint on whole pixels, so that the background filled
    // and the clip the views draw in cover the same pixels.
    Region aligned;
    for (const Rect& px : PixelRects(changed, pixelsPerPoint))
        aligned.Add(Rect(px.x() / pixelsPerPoint, px.y() / pixelsPerPoint,
                         px.width() / pixelsPerPoint, px.height() / pixelsPerPoint));
    std::vector<Rect> pixels = PixelRects(aligned, pixelsPerPoint);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const Rect& px : pixels)
        painter.fillRect(QRect(int(px.x()), int(px.y()), int(px.width()), int(px.height())),
                         background);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    PainterContext ctx(painter, pixelsPerPoint);
    host.RenderRegionInto(ctx, aligned);
    return pixels;
}

std::vector<Rect> RenderChanges(RootHost& host, Bitmap& bitmap) {
    EnsureQtApplication(true);
    host.RunPass();
    Size s = host.screenSize();
    const int width = int(std::lround(s.width * host.scale()));
    const int height = int(std::lround(s.height * host.scale()));
    const bool fresh = !bitmap.pixels() || bitmap.width() != width || bitmap.height() != height;
    if (fresh) {
        auto pixels = std::make_unique<Bitmap::Pixels>();
        pixels->image = MakeCanvas(width, height);
        bitmap = Bitmap(std::move(pixels), host.scale());
    }
    return PaintChanges(host, bitmap.pixels()->image, host.scale(), Qt::transparent, fresh);
}

bool RenderToPng(RootHost& host, const std::string& path) {
    return RenderToBitmap(host).SavePng(path);
}

}  // namespace ui
