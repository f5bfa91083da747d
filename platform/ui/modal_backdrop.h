// The backdrop of a modal panel (alerts, action sheets): a dimming view over
// the whole root that takes every touch, so nothing under it reacts while
// the panel shows. A tap on the backdrop itself (not on the panel) runs a
// handler, if there is one; so does Escape, and the screens under it hear
// no keys while it shows.
#pragma once

#include <functional>
#include <string>

#include "ui/key_commands.h"
#include "ui/view.h"

namespace ui {

class ModalBackdrop : public View, public KeyCommandTarget {
public:
    explicit ModalBackdrop(double dimming = 0.4);
    std::string className() const override { return "ModalBackdrop"; }

    void setTapHandler(std::function<void()> handler) { m_onTap = std::move(handler); }

    // Covers the root view of the host, on top of everything; false when
    // there is no host or it shows no root.
    bool CoverKeyHost();
    // Covers the root of the tree the view is in.
    void Cover(View& anyViewOfTree);

    void touchesBegan(const TouchSet&, const Event&) override { m_pressed = true; }
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet&, const Event&) override { m_pressed = false; }

    bool keyCommand(const KeyEvent& key) override;
    bool blocksKeysBehind() const override { return true; }

    static constexpr double kFadeDuration = 0.2;

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

}  // namespace ui
