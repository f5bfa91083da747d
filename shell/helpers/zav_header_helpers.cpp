#include "zav_header_helpers.h"

#include <map>
#include <optional>

#include "ui/text.h"

namespace shell {

namespace {

std::optional<std::map<std::string, ui::ImagePtr>>& Cache() {
    static std::optional<std::map<std::string, ui::ImagePtr>> cache;
    return cache;
}

std::function<ui::ImagePtr(const std::string&)>& Loader() {
    static std::function<ui::ImagePtr(const std::string&)> loader;
    return loader;
}

}  // namespace

ui::ImagePtr ZavimageNamed(const std::string& name) {
    auto& cache = Cache();
    if (cache) {
        auto it = cache->find(name);
        if (it != cache->end()) return it->second;
    }
    ui::ImagePtr image = Loader() ? Loader()(name) : ui::Image::Named(name);
    if (!cache) cache.emplace();
    if (image) cache->emplace(name, image);
    return image;
}

void ReleaseDict() {
    if (Cache()) Cache()->clear();
}

void SetNamedImageLoader(std::function<ui::ImagePtr(const std::string&)> loader) {
    Loader() = std::move(loader);
}

ui::Font zavFontOfSize(double size, bool bold) {
    return bold ? ui::Font::BoldSystemFont(size) : ui::Font::SystemFont(size);
}

ui::ImagePtr imageScaledToSize(const ui::Image& image, ui::Size size) {
    return ui::ScaledImage(image, size, 1.0);
}

ui::Size sizeWithMyFont(const std::string& text, const ui::Font& font) {
    return ui::MeasureText(text, font);
}

}  // namespace shell
