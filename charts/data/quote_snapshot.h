// The quote snapshot of one security, shared by the quote lists, the stock
// page and the charts, and the guarded path steps through which every chart
// line is drawn.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace charts {

// One side's price or volume levels, best first, as texts.
using LevelList = std::vector<std::string>;

class EZavSinHqInfo {
public:
    // Every number 0 or none except setcode -1 and xsflag 2, four new empty
    // level lists.
    EZavSinHqInfo();
    // A snapshot that takes the source's quote fields (and copies of its
    // level lists) but not its time, open interest, finance and exchange
    // fields, which stay 0.
    static EZavSinHqInfo initWithInfo(const EZavSinHqInfo& source);
    // A copy equal in every field, with level lists of its own.
    EZavSinHqInfo deepCopy() const;
    // Takes every field of the source; each level list keeps its own length
    // and takes the source's entries at the indices both lists hold.
    void dataCopy(const EZavSinHqInfo& source);
    // Empties the four level lists.
    void releaseAllString();
    ~EZavSinHqInfo();
    EZavSinHqInfo(const EZavSinHqInfo&) = delete;
    EZavSinHqInfo& operator=(const EZavSinHqInfo&) = delete;
    EZavSinHqInfo(EZavSinHqInfo&&) noexcept = default;
    EZavSinHqInfo& operator=(EZavSinHqInfo&&) noexcept = default;

    int32_t setcode = -1;
    int32_t hqtime = 0;
    int32_t hqdate = 0;
    int32_t preVolInstock = 0;
    int32_t volInstock = 0;
    float closeP = 0, openP = 0, maxP = 0, minP = 0, nowP = 0;
    float volume = 0;
    int32_t nowVol = 0;
    float amount = 0;
    uint32_t inside = 0;
    uint32_t outside = 0;
    float clearPrice = 0;
    // The lists are shared with whoever took them through the getters; the
    // snapshot empties them when it goes.
    std::shared_ptr<LevelList> buyP, buyV, sellP, sellV;
    float zad = 0, zaf = 0, zef = 0;
    int8_t zsflag = 0;
    int32_t dataPre = 0;
    float liangbi = 0, exchange = 0, jjjz = 0;
    float J_zgb = 0, ActiveCapital = 0, J_jly = 0, J_jzc = 0;
    int8_t J_HalfYearFlag = 0;
    int16_t J_addr = 0;
    int16_t J_hy = 0;
    float J_zsz = 0, J_syl = 0, hsl = 0, lead = 0, faverage = 0;
    int32_t xsflag = 2;
    int32_t belonghy = 0;
    float hyzaf = 0;
    int32_t zqflag = 0;
    std::optional<std::string> gpcode;
    std::optional<std::string> gpname;

private:
    struct Blank {};
    explicit EZavSinHqInfo(Blank);
    void CopyScalars(const EZavSinHqInfo& source);
};

// A point the guarded path steps accept: neither coordinate is NaN or below
// 0 (negative zero and positive infinity pass).
inline bool IsPathPoint(double x, double y) {
    if (std::isunordered(x, y)) return false;
    return !(x < 0.0) && !(y < 0.0);
}

// Starts a new subpath at (x, y) of any path with MoveTo(x, y); false and
// nothing done for a point that is not a path point.
template <class Path>
bool SafeMoveToPoint(Path& path, double x, double y) {
    if (!IsPathPoint(x, y)) return false;
    path.MoveTo(x, y);
    return true;
}

// Adds a segment to (x, y) with LineTo(x, y) under the same test.
template <class Path>
void SafeAddLineToPoint(Path& path, double x, double y) {
    if (IsPathPoint(x, y)) path.LineTo(x, y);
}

}  // namespace charts
