// The recently viewed list: the last 20 securities whose stock page was
// opened, most recent first, kept in home/user/zjll.plist under the caches
// folder.
#pragma once

#include "value.h"

namespace core {

class ZAVLastedReviewProtocol {
public:
    virtual ~ZAVLastedReviewProtocol() = default;
    virtual const platform::Array& GetReviews() const = 0;
    virtual void Review(const platform::Value& entry) = 0;
};

class ZAVLastedReviewImp : public ZAVLastedReviewProtocol {
public:
    static constexpr size_t kMaxEntries = 20;

    ZAVLastedReviewImp();
    const platform::Array& GetReviews() const override { return m_array; }
    // Puts the security first (once) and stores the list.
    void Review(const platform::Value& entry) override;

private:
    platform::Array m_array;
};

}  // namespace core
