// A status-bar banner: a bar over the status bar with an image and a title
// button, shown on top of a root view and dismissed after a time on the
// main run loop (or by hand). A tap on the title runs its action.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/view.h"

namespace ui {

class StatusBarBanner : public View {
public:
    StatusBarBanner();
    ~StatusBarBanner() override;
    std::string className() const override { return "StatusBarBanner"; }

    // Look: bar height in points (20 by default, at most the status bar's
    // height so that the navigation bar under it stays in sight),
    // background, title font and colour.
    static constexpr double kMaxHeight = 20;
    void setBarHeight(double height) { m_height = height; }
    void setTitleFont(const Font& font) { m_title->setTitleFont(font); }
    void setTitleColor(Color color) { m_title->setTitleColor(color, kControlStateNormal); }

    // Shows the title (and image) across the top of the root view; hidden
    // again after seconds (0: stays until Dismiss). A touch-up inside the
    // title runs action when there is one.
    void Show(View& root, const std::string& title, ImagePtr image, double seconds,
              std::function<void()> action = {});
    void Dismiss();
    bool IsShown() const { return superview() != nullptr; }
    Button& titleButton() { return *m_title; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ImageView> m_image;
    std::shared_ptr<Button> m_title;
    std::function<void()> m_action;
    double m_height = 20;
};

// A text-only progress overlay: a dark rounded box with a label and detail
// lines in the middle of a view, covering the view so that it takes every
// touch while shown.
class ProgressOverlay : public View {
public:
    ProgressOverlay();
    ~ProgressOverlay() override;
    std::string className() const override { return "ProgressOverlay"; }
    std::string accessibilityText() const override { return m_label + "\n" + m_detail; }

    void setLabelText(const std::string& text);
    void setDetailsText(const std::string& text);
    // Space around the texts inside the box, and the box's offset from the
    // middle of the view, in points.
    void setMargin(double margin);
    void setYOffset(double offset);
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }

    // Covers the view; Hide after a delay in seconds (0: at once).
    void ShowInView(View& view);
    void Hide(double afterSeconds = 0);

    // The box in the overlay's coordinates.
    Rect BoxRect() const;
    void drawRect(const Rect& rect) override;
    // Swallows touches: nothing under the overlay sees them.
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}

private:
    std::string m_label;
    std::string m_detail;
    double m_margin = 20;
    double m_yOffset = 0;
    bool m_removeOnHide = false;
};

}  // namespace ui
