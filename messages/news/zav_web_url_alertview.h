// A web page in an alert-like box: a title line, the page, and one or two
// buttons, over the whole window on a dimmed background; it slides in from
// above. A tap on the dimmed area outside the box (or Escape) closes it
// without a word to the delegate; a button tells the delegate its index
// (0 cancel, 1 OK) and closes it.
#pragma once

#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/modal_backdrop.h"
#include "ui/web/web_view.h"

namespace messages {

class ZavWebURLAlertviewDelegate {
public:
    virtual ~ZavWebURLAlertviewDelegate() = default;
    virtual void didClickButtonAtIndex(int index) = 0;
};

class ZavWebURLAlertview : public ui::ModalBackdrop {
public:
    // The box is built and its page starts loading; not yet on screen.
    // url: a local page by its path (or a file: address) or an address of
    // one of the client's hosts.
    ZavWebURLAlertview(const std::string& title, const std::string& url,
                       const std::string& cancelButtonTitle, const std::string& okButtonTitle,
                       ui::Size screen);
    ~ZavWebURLAlertview() override;
    std::string className() const override { return "ZavWebURLAlertview"; }

    void setDelegate(std::weak_ptr<ZavWebURLAlertviewDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    // Covers the key window and slides the box to its middle.
    bool show();
    void dismiss();
    bool isShowing() const { return superview() != nullptr; }

    ui::View* alertview() const { return m_alert.get(); }
    ui::WebView* webView() const { return m_web.get(); }
    ui::Button* okButton() const { return m_ok.get(); }
    ui::Button* cancelButton() const { return m_cancel.get(); }
    const std::string& loadedUrl() const { return m_loaded; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> createButtonWithFrame(const ui::Rect& frame,
                                                      const std::string& title, int tag);
    void clickButton(ui::Button& button);

    std::weak_ptr<ZavWebURLAlertviewDelegate> m_delegate;
    ui::Size m_screen;
    std::shared_ptr<ui::View> m_alert;
    std::shared_ptr<ui::WebView> m_web;
    std::shared_ptr<ui::Button> m_ok;
    std::shared_ptr<ui::Button> m_cancel;
    std::string m_loaded;
    // The pop-up keeps itself while it shows.
    std::shared_ptr<ZavWebURLAlertview> m_self;
};

}  // namespace messages
