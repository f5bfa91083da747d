#include "chart_records.h"

#include <cmath>
#include <cstring>

#include "bytereader.h"
#include "value/saturated.h"
namespace charts {

namespace {

constexpr size_t kBarSize = 36;
constexpr size_t kPointSize = 18;

int32_t ReadI32(const uint8_t* p) { return int32_t(CByteReader::LoadU32(p)); }
int16_t ReadI16(const uint8_t* p) { return int16_t(CByteReader::LoadU16(p)); }
float ReadF32(const uint8_t* p) {
    uint32_t v = uint32_t(ReadI32(p));
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

// The definition's integer fields with their archive keys, in the order
// written.
struct ArchiveField {
    const char* key;
    int16_t core::Zbxxmx::*field;
};
const ArchiveField kArchiveFields[] = {
    {"Zbxxmxzbtype", &core::Zbxxmx::nzbType},
    {"ZbxxmxzbParam1", &core::Zbxxmx::nParam1},
    {"ZbxxmxzbParam2", &core::Zbxxmx::nParam2},
    {"ZbxxmxzbParam3", &core::Zbxxmx::nParam3},
    {"ZbxxmxzbParam4", &core::Zbxxmx::nParam4},
    {"ZbxxmxzbnDefault1", &core::Zbxxmx::nDefault1},
    {"ZbxxmxzbnDefault2", &core::Zbxxmx::nDefault2},
    {"ZbxxmxzbnDefault3", &core::Zbxxmx::nDefault3},
    {"ZbxxmxzbnDefault4", &core::Zbxxmx::nDefault4},
    {"ZbxxmxzbMax1", &core::Zbxxmx::nMax1},
    {"ZbxxmxzbMax2", &core::Zbxxmx::nMax2},
    {"ZbxxmxzbMax3", &core::Zbxxmx::nMax3},
    {"ZbxxmxzbMax4", &core::Zbxxmx::nMax4},
    {"ZbxxmxzbMin1", &core::Zbxxmx::nMin1},
    {"ZbxxmxzbMin2", &core::Zbxxmx::nMin2},
    {"ZbxxmxzbMin3", &core::Zbxxmx::nMin3},
    {"ZbxxmxzbMin4", &core::Zbxxmx::nMin4},
};
constexpr const char* kNameKey = "Zbxxmxzbname";

}  // namespace

int64_t VolumeFromFloat(float volume) { return platform::SaturatedWhole<int64_t>(volume); }

std::vector<Analyse_Unit> ReadKLineBars(std::span<const uint8_t> bytes, int32_t setcode) {
    std::vector<Analyse_Unit> bars;
    bars.reserve(bytes.size() / kBarSize);
    for (size_t at = 0; at + kBarSize <= bytes.size(); at += kBarSize) {
        const uint8_t* p = bytes.data() + at;
        Analyse_Unit bar;
        bar.date = ReadI32(p);
        bar.time = ReadI32(p + 4);
        bar.openp = ReadF32(p + 8);
        bar.highp = ReadF32(p + 12);
        bar.lowp = ReadF32(p + 16);
        bar.closep = ReadF32(p + 20);
        float fifth = ReadF32(p + 24);
        if (setcode == 0 || setcode == 1) {
            bar.amount = fifth;
        } else if (setcode > 1) {
            bar.fVolInStock = fifth;
        }
        bar.volumn = VolumeFromFloat(ReadF32(p + 28));
        bar.fSettle = ReadF32(p + 32);
        // A price that is not a finite number is a corrupt bar: dropped as a
        // bar without a low or high is.
        if (!(bar.lowp >= 0.0001f) || !(bar.highp >= 0.0001f)) continue;
        if (!std::isfinite(bar.openp) || !std::isfinite(bar.highp) || !std::isfinite(bar.lowp) ||
            !std::isfinite(bar.closep))
            continue;
        bars.push_back(bar);
    }
    return bars;
}

std::vector<Minute_Unit> ReadMinutePoints(std::span<const uint8_t> bytes, int32_t setcode) {
    std::vector<Minute_Unit> points = ReadFiveDayPoints(bytes);
    for (size_t i = 0; i < points.size(); ++i) {
        const uint8_t* p = bytes.data() + i * kPointSize + 14;
        if (setcode > 1) {
            points[i].volinstock = ReadI32(p);
        } else {
            points[i].lead = ReadF32(p);
        }
    }
    return points;
}

std::vector<Minute_Unit> ReadFiveDayPoints(std::span<const uint8_t> bytes) {
    std::vector<Minute_Unit> points;
    points.reserve(bytes.size() / kPointSize);
    for (size_t at = 0; at + kPointSize <= bytes.size(); at += kPointSize) {
        const uint8_t* p = bytes.data() + at;
        Minute_Unit point;
        point.minute = ReadI16(p);
        point.now = ReadF32(p + 2);
        point.average = ReadF32(p + 6);
        point.nowvol = ReadI32(p + 10);
        points.push_back(point);
    }
    return points;
}

platform::Dictionary EncodeZbxxmx(const core::Zbxxmx& definition) {
    platform::Dictionary archive;
    archive.Set(kNameKey, platform::Value(definition.zbName));
    for (const ArchiveField& f : kArchiveFields)
        archive.Set(f.key, platform::Value(int(definition.*(f.field))));
    return archive;
}

core::Zbxxmx DecodeZbxxmx(const platform::Dictionary& archive) {
    core::Zbxxmx definition;
    if (const platform::Value* name = archive.Find(kNameKey); name && name->IsString())
        definition.zbName = name->StringValue();
    for (const ArchiveField& f : kArchiveFields) {
        const platform::Value* v = archive.Find(f.key);
        definition.*(f.field) = v ? int16_t(uint16_t(uint32_t(v->IntValue()))) : int16_t(0);
    }
    return definition;
}

}  // namespace charts
