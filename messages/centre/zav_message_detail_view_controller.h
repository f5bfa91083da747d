// The message detail page: one message in full (title, time line, body and
// pictures) in the web application's message template. The opener sets the
// message's texts and pictures before pushing it; setting the pictures
// fetches those not yet in home/tmp of the caches folder through the file
// service. Once the template has loaded the page fills it; the pictures
// are added together, in order, once all of them are present. A tap on a
// picture opens it in the image viewer. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session_call_param.h"
#include "detail_page_chrome.h"
#include "ui/view_controller.h"
#include "ui/web/web_view.h"
#include "value/value.h"

namespace shell {
class ZavServiceLocator;
class ScreenRegistry;
}  // namespace shell

namespace messages {

class ZavMessageDetailViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    explicit ZavMessageDetailViewController(shell::ZavServiceLocator& appDelegate);
    ~ZavMessageDetailViewController() override;

    // Set by the opener before the page is pushed.
    std::string webTitle;
    std::string webDate;  // the line under the title: time and signature
    std::string webTime;
    std::string webAbstract;
    std::string webContent;
    std::string messageID;
    std::function<void()> dataReloadCallBack;
    // The pictures' names on the file service, in display order: starts
    // the downloads of those not present. Nothing given changes nothing.
    void setImageUrl(std::optional<std::vector<std::string>> names);
    const std::vector<std::string>& imageUrl() const { return m_imageUrl; }
    void setIsShowBigFont(bool big);
    bool isShowBigFont() const { return m_isShowBigFont; }

    void viewDidLoad() override;
    // The content follows a screen resized to another size.
    void viewWillLayoutSubviews() override;
    // Pops the page, then runs the call-back.
    void back();
    void OnDownloadImagetRecive(const platform::Value& answer, const platform::Value& param);

    // ui::WebViewDelegate
    bool shouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                    ui::WebNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;

    // For the tests and the tour.
    ui::WebView* webView() const { return m_webview.get(); }
    bool didFinishLoad() const { return m_bWebDidFinishLoad; }
    size_t presentPictures() const { return m_imagePathArray.size(); }
    // The scripts the page has run, in order.
    const std::vector<std::string>& scripts() const { return m_scripts; }
    // The folder of the pictures: home/tmp of the caches folder.
    static std::string PictureFolder();

protected:
    void RunScript(const std::string& script);
    shell::ZavServiceLocator& m_appDelegate;

private:
    void AddAllPictures();
    void FontScript();

    std::shared_ptr<ui::WebView> m_webview;
    quotes::ScreenFollowingFrame m_contentFrame;
    bool m_bWebDidFinishLoad = false;
    bool m_isShowBigFont = false;
    std::vector<std::string> m_imageUrl;
    // The local paths of the pictures present, each once.
    std::vector<std::string> m_imagePathArray;
    std::vector<std::string> m_scripts;
};

inline constexpr char kMessageDetailScreenKey[] = "ZavMessageDetailViewController";

// A detail page's properties from an opener's dictionary: "title",
// "abstract", "messageID", "time", "date_and_sign", "content" and
// "imageURL" (a list of texts).
void SetMessageDetail(ZavMessageDetailViewController& page, const platform::Dictionary& message);

}  // namespace messages
