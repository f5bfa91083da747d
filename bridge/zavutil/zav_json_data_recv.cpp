#include "zav_json_data_recv.h"

#include <new>

#include "json/value_json.h"

namespace {

// The head holds at least these elements, or none of it is taken.
const size_t kHeadElements = 5;

// A text element of the head: texts as they are, numbers in decimal;
// nothing for null and for arrays and objects.
std::optional<std::string> HeadText(const platform::Value& v) {
    if (v.IsString()) return v.String();
    if (v.IsNumber()) return v.StringValue();
    return std::nullopt;
}

// An element that should be an array: taken only when it is one, so a
// hostile answer cannot make a caller walk a text or an object as rows.
void TakeArray(const platform::Value& v, platform::Array* pOut) {
    if (v.IsArray()) *pOut = v.Elements();
}

}  // namespace

ZavJsonDataRecv::ZavJsonDataRecv() : headInfo(new (std::nothrow) ZavJsonHeadInfo) {}

std::shared_ptr<ZavJsonDataRecv> ZavJsonDataRecv::UnpackJsonDataRecv(
    const std::optional<std::string_view>& text) {
    if (!text) return nullptr;
    std::optional<platform::Value> json = platform::ReadJson(*text);
    if (!json || !json->IsArray()) return nullptr;
    const platform::Array& top = json->Elements();
    if (top.empty()) return nullptr;

    std::shared_ptr<ZavJsonDataRecv> pRecv(new (std::nothrow) ZavJsonDataRecv);
    if (!pRecv || !pRecv->headInfo) return nullptr;
    const platform::Value& head = top[0];
    if (head.IsArray() && head.Count() >= kHeadElements) {
        ZavJsonHeadInfo& h = *pRecv->headInfo;
        h.errorCode = head[0].IntValue();
        h.errorInfo = HeadText(head[1]);
        h.Num = head[2].IntValue();
        h.cookies = HeadText(head[3]);
        h.pos = head[4].IntValue();
    }
    if (top.size() >= 2) TakeArray(top[1], &pRecv->fieldNames);
    if (top.size() >= 3) TakeArray(top[2], &pRecv->fieldInfos);
    if (top.size() >= 4) TakeArray(top[3], &pRecv->data);
    return pRecv;
}
