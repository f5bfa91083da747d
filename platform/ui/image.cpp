#include "ui/image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <sys/stat.h>

#include "files/folders.h"

namespace ui {

namespace {

std::mutex g_cacheLock;
std::map<std::string, ImagePtr>& Cache() {
    static std::map<std::string, ImagePtr> cache;
    return cache;
}
double g_screenScale = 2;

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "a/b@2x.png" -> 2; 1 without a suffix.
double ScaleOfPath(const std::string& path) {
    size_t dot = path.rfind('.');
    std::string stem = path.substr(0, dot == std::string::npos ? path.size() : dot);
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) return 2;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) return 3;
    return 1;
}

}  // namespace

Image::Image(std::shared_ptr<const ImagePixels> pixels, double scale, std::string name)
    : m_pixels(std::move(pixels)), m_scale(scale > 0 ? scale : 1), m_name(std::move(name)) {}

void Image::SetScreenScale(double scale) { g_screenScale = scale > 0 ? scale : 1; }
double Image::ScreenScale() { return g_screenScale; }

void Image::ClearCache() {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    Cache().clear();
}

ImagePtr Image::FromFile(const std::string& path) {
    auto pixels = DecodeImageFile(path);
    if (!pixels) return nullptr;
    return std::make_shared<Image>(std::move(pixels), ScaleOfPath(path), path);
}

ImagePtr Image::FromFileFitting(const std::string& path, Size fit, double scale) {
    if (!(scale > 0) || !(fit.width > 0) || !(fit.height > 0)) return nullptr;
    const double fileScale = ScaleOfPath(path);
    // The pixels the place takes, at most; the file's own if fewer.
    const int maxWidth = int(std::ceil(fit.width * scale));
    const int maxHeight = int(std::ceil(fit.height * scale));
    FittedPixels fitted = DecodeImageFileFitting(path, maxWidth, maxHeight);
    if (!fitted.pixels) return nullptr;
    // The file's size in points, fitted into the place.
    const double width = fitted.fileWidth / fileScale, height = fitted.fileHeight / fileScale;
    const double shrink = std::min({1.0, fit.width / width, fit.height / height});
    const double points = std::max(1e-9, width * shrink);
    const double pixelScale = PixelsWidth(*fitted.pixels) / points;
    return std::make_shared<Image>(std::move(fitted.pixels), pixelScale, path);
}

ImagePtr Image::Named(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return nullptr;
    std::string stem = name, ext = ".png";
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    // A name that already carries its scale is taken as it stands.
    if (stem.size() > 3 && (stem.ends_with("@2x") || stem.ends_with("@3x"))) {
        stem.resize(stem.size() - 3);
    }
    // "a" and "a.png" are one image.
    const std::string key = stem + ext;
    {
        std::lock_guard<std::mutex> lock(g_cacheLock);
        auto it = Cache().find(key);
        if (it != Cache().end()) return it->second;
    }
    const char* order3[] = {"@3x", "@2x", ""};
    const char* order2[] = {"@2x", "@3x", ""};
    const char* order1[] = {"", "@2x", "@3x"};
    const char** order = g_screenScale >= 2.5 ? order3 : g_screenScale >= 1.5 ? order2 : order1;
    std::string folder = platform::Folders::Resources();
    ImagePtr image;
    for (int i = 0; i < 3 && !image; ++i) {
        std::string path = folder + "/" + stem + order[i] + ext;
        if (!FileExists(path)) continue;
        auto pixels = DecodeImageFile(path);
        if (pixels) image = std::make_shared<Image>(std::move(pixels), ScaleOfPath(path), name);
    }
    if (image) {
        std::lock_guard<std::mutex> lock(g_cacheLock);
        Cache()[key] = image;
    }
    return image;
}

ImagePtr Image::Solid(Color color, Size size, double scale) {
    int w = std::max(1, int(std::lround(size.width * scale)));
    int h = std::max(1, int(std::lround(size.height * scale)));
    return std::make_shared<Image>(MakeSolidPixels(color, w, h), scale, "");
}

Size Image::size() const { return {PixelWidth() / m_scale, PixelHeight() / m_scale}; }
int Image::PixelWidth() const { return m_pixels ? PixelsWidth(*m_pixels) : 0; }
int Image::PixelHeight() const { return m_pixels ? PixelsHeight(*m_pixels) : 0; }
Color Image::PixelAt(int x, int y) const {
    if (!m_pixels || x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) return {};
    return PixelsAt(*m_pixels, x, y);
}

std::shared_ptr<const Image> Image::StretchableImage(int leftCap, int topCap) const {
    Size s = size();
    EdgeInsets caps;
    if (leftCap > 0) {
        caps.left = leftCap;
        caps.right = std::max(0.0, s.width - leftCap - 1);
    }
    if (topCap > 0) {
        caps.top = topCap;
        caps.bottom = std::max(0.0, s.height - topCap - 1);
    }
    return ResizableImage(caps);
}

std::shared_ptr<const Image> Image::ResizableImage(const EdgeInsets& caps) const {
    auto copy = std::make_shared<Image>(*this);
    copy->m_caps = caps;
    return copy;
}

}  // namespace ui
