// A button: per-state titles, title colours, images and background images,
// and target-action pairs fired by control events. A touch highlights it
// while the finger is on it; lifting the finger inside fires touch-up-inside.
// An enabled button under the desktop's pointer shows a light shade.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/font.h"
#include "ui/image.h"
#include "ui/responder.h"
#include "ui/view.h"

namespace ui {

// States combine: highlighted, disabled and selected over normal.
enum ControlState : unsigned {
    kControlStateNormal = 0,
    kControlStateHighlighted = 1 << 0,
    kControlStateDisabled = 1 << 1,
    kControlStateSelected = 1 << 2,
};

enum ControlEvent : unsigned {
    kControlEventTouchDown = 1 << 0,
    kControlEventTouchDownRepeat = 1 << 1,
    kControlEventTouchUpInside = 1 << 6,
    kControlEventTouchUpOutside = 1 << 7,
    kControlEventTouchCancel = 1 << 8,
    kControlEventValueChanged = 1 << 12,
};

class Button : public View, public HoverTarget {
public:
    // The action of a target: the target object is what the function holds.
    using Action = std::function<void(Button& sender)>;

    using View::View;
    std::string className() const override { return "Button"; }
    std::string accessibilityText() const override { return currentTitle(); }

    void setTitle(const std::string& title, unsigned state);
    void setTitleColor(Color color, unsigned state);
    void setImage(ImagePtr image, unsigned state);
    void setBackgroundImage(ImagePtr image, unsigned state);
    // Insets of the image's room inside the bounds. With insets set, the
    // image is centred in that room and shrunk (its shape kept) when it is
    // larger; without, it is drawn at its own size beside the title.
    void setImageEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& imageEdgeInsets() const { return m_imageInsets; }
    // Where the image of the current state is drawn (empty without one).
    Rect imageRect() const;
    // What the state shows: its own value, else the normal state's.
    std::string titleForState(unsigned state) const;
    Color titleColorForState(unsigned state) const;
    ImagePtr imageForState(unsigned state) const;
    ImagePtr backgroundImageForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(state()); }

    const Font& titleFont() const { return m_font; }
    void setTitleFont(const Font& font);

    unsigned state() const;
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // Adds an action for the events (an or of ControlEvent); answers an id
    // for removing it.
    int addTarget(Action action, unsigned events);
    void removeTarget(int id);
    // Runs the actions registered for an event.
    void sendActionsForControlEvents(unsigned events);

    // The pointer is over it.
    bool isHovered() const { return m_hovered; }
    bool showsHover() const override { return m_enabled; }
    void hoverEntered() override;
    void hoverExited() override;
    static Color HoverShade() { return Color::FromWhite(0.5, 0.18); }

    void drawRect(const Rect& rect) override;
    Size sizeThatFits(Size size) const override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    // How far outside its bounds a finger may go and still count as inside.
    static constexpr double kTrackingSlop = 70;

private:
    template <class T>
    static T Lookup(const std::map<unsigned, T>& map, unsigned state, const T& none);
    bool InsideForTracking(const Touch* touch) const;

    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, ImagePtr> m_images;
    std::map<unsigned, ImagePtr> m_backgrounds;
    EdgeInsets m_imageInsets;
    Font m_font = Font::SystemFont(15);
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_hovered = false;
    struct Target {
        int id;
        Action action;
        unsigned events;
    };
    std::vector<Target> m_targets;
    int m_nextTarget = 1;
};

}  // namespace ui
