// The object through which the session bridge hands the stock page view its
// answers: it holds the view plainly and is told to forget it when the view
// goes, so an answer that arrives later is dropped.
#pragma once

#include "object/object.h"
#include "stock_page_view.h"

namespace quotes {

class EZavGgMainView::Receiver : public platform::Object {
public:
    explicit Receiver(EZavGgMainView* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }

    void OnHQBaseRecive(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnHQBaseRecive(a.Dict());
    }
    void OnHQBaseRecive1(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnHQBaseRecive1(a.Dict());
    }
    void OnHQZstRecive(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnHQZstRecive(a.Dict());
    }
    void OnHQ5ZstRecive(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnHQ5ZstRecive(a.Dict());
    }
    void OnHQMmpRecive(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnHQMmpRecive(a.Dict());
    }
    void OnHQTickRecive(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnHQTickRecive(a.Dict(), 2);
    }
    void OnHQTickRecive3(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnHQTickRecive(a.Dict(), 3);
    }
    void OnHQFxtRecive(const platform::Value& a, const platform::Value& asked) {
        if (m_owner) m_owner->OnHQFxtRecive(a.Dict(), asked);
    }
    void OnHQXxdlRecive(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnHQXxdlRecive(a.Dict());
    }

private:
    EZavGgMainView* m_owner;
};

}  // namespace quotes
