// Text measuring through the measurer seam, with a bounded cache of the
// measurements (least recently used goes first) and the fonts' metrics.
#include <algorithm>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "ui/text.h"

namespace ui {

namespace {

struct Cache {
    std::mutex mutex;
    TextMeasurer* measurer = nullptr;  // nullptr: the platform's
    // Most recently used at the front.
    std::list<std::pair<std::string, Size>> order;
    std::unordered_map<std::string, std::list<std::pair<std::string, Size>>::iterator> index;
    std::map<std::tuple<std::string, double, FontWeight>, FontMetrics> metrics;

    TextMeasurer& Measurer() { return measurer ? *measurer : PlatformTextMeasurer(); }
    void Clear() {
        order.clear();
        index.clear();
        metrics.clear();
    }
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Every input of a measurement, in one text: the numbers' bytes first (a
// fixed length), then the face name's length and name, then the text, so
// that no two inputs share a key whatever bytes the text holds. Formatting
// the numbers as decimals cost more than the lookup it serves.
std::string KeyOf(const std::string& text, const Font& font, double maxWidth, LineBreakMode mode,
                  int numberOfLines) {
    struct Numbers {
        double pointSize;
        double maxWidth;
        int32_t weight;
        int32_t mode;
        int32_t lines;
        uint32_t nameLength;
    } numbers{font.pointSize,
              maxWidth,
              int32_t(font.EffectiveWeight()),
              int32_t(mode),
              int32_t(numberOfLines),
              uint32_t(font.name.size())};
    // No padding: every byte of the key is set.
    static_assert(sizeof(Numbers) == 2 * sizeof(double) + 4 * sizeof(int32_t));
    std::string key;
    key.reserve(sizeof numbers + font.name.size() + text.size());
    key.append(reinterpret_cast<const char*>(&numbers), sizeof numbers);
    key += font.name;
    key += text;
    return key;
}

}  // namespace

void SetTextMeasurer(TextMeasurer* measurer) {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    c.measurer = measurer;
    c.Clear();
}

size_t TextMeasureCacheSize() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    return c.order.size();
}

void ClearTextMeasureCache() {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    c.Clear();
}

Size MeasureText(const std::string& text, const Font& font, double maxWidth, LineBreakMode mode,
                 int numberOfLines) {
    if (text.empty()) return {0, 0};
    Cache& c = TheCache();
    std::string key = KeyOf(text, font, maxWidth, mode, numberOfLines);
    std::lock_guard lock(c.mutex);
    auto it = c.index.find(key);
    if (it != c.index.end()) {
        c.order.splice(c.order.begin(), c.order, it->second);
        return it->second->second;
    }
    Size size = c.Measurer().Measure(text, font, maxWidth, mode, numberOfLines);
    if (c.order.size() >= kTextMeasureCacheCapacity) {
        c.index.erase(c.order.back().first);
        c.order.pop_back();
    }
    c.order.emplace_front(key, size);
    c.index.emplace(std::move(key), c.order.begin());
    return size;
}

FontMetrics MetricsOf(const Font& font) {
    Cache& c = TheCache();
    std::lock_guard lock(c.mutex);
    auto key = std::make_tuple(font.Family(), font.pointSize, font.EffectiveWeight());
    auto it = c.metrics.find(key);
    if (it != c.metrics.end()) return it->second;
    // Fonts are few, but a screen that zooms may ask for many sizes.
    if (c.metrics.size() >= 256) c.metrics.clear();
    FontMetrics m = c.Measurer().Metrics(font);
    c.metrics.emplace(key, m);
    return m;
}

Font LargestFittingFont(const Font& font, double minSize,
                        const std::function<bool(const Font&)>& fits) {
    Font tried = font;
    for (double size = font.pointSize; size > minSize; size -= 0.5) {
        tried.pointSize = size;
        if (fits(tried)) return tried;
    }
    tried.pointSize = std::min(minSize, font.pointSize);
    return tried;
}

}  // namespace ui
