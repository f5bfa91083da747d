#include "lasted_review.h"

#include "log/system_log.h"
#include "pack_paths.h"
#include "zxg_manager.h"

namespace core {
namespace {

constexpr const char kReviewList[] = "home/user/zjll.plist";

}  // namespace

ZAVLastedReviewImp::ZAVLastedReviewImp() {
    std::optional<platform::Array> list = ReadEntryList(CachesPath(kReviewList));
    if (list)
        m_array = std::move(*list);
    else
        platform::SystemLogf("review: %s is missing or not a list; starting empty", kReviewList);
    if (m_array.size() > kMaxEntries) m_array.resize(kMaxEntries);
}

void ZAVLastedReviewImp::Review(const platform::Value& entry) {
    if (m_array.size() == kMaxEntries) m_array.pop_back();
    for (size_t i = 0; i < m_array.size(); ++i) {
        if (IsSameSecurity(m_array[i], entry)) {
            m_array.erase(m_array.begin() + long(i));
            break;
        }
    }
    m_array.insert(m_array.begin(), entry);
    if (!StoreEntryList(CachesPath(kReviewList), m_array))
        platform::SystemLogf("review: cannot store %s", kReviewList);
}

}  // namespace core
