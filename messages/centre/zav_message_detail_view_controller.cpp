// The message detail page: its view, the template's filling, the pictures'
// downloads and the tap on a picture.
#include "zav_message_detail_view_controller.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "answer_record.h"
#include "colour_info.h"
#include "device/device_info.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "frame_theme.h"
#include "log/system_log.h"
#include "message_detail_text.h"
#include "nav_bar_kit.h"
#include "page_address.h"
#include "page_style.h"
#include "session_mgr_protocol.h"
#include "ui/navigation_controller.h"
#include "zav_image_view_controller.h"
#include "zav_message_content_cell.h"
#include "zav_service_locator.h"
#include "zav_zx_detail_view_controller.h"

namespace messages {

ZavMessageDetailViewController::ZavMessageDetailViewController(
    shell::ZavServiceLocator& appDelegate)
    : m_appDelegate(appDelegate) {}

ZavMessageDetailViewController::~ZavMessageDetailViewController() {
    if (m_webview) m_webview->setDelegate(nullptr);
}

std::string ZavMessageDetailViewController::PictureFolder() {
    return platform::Folders::Caches() + "/home/tmp";
}

void ZavMessageDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const std::shared_ptr<core::ColourInfo> colours = m_appDelegate.GetColorInfo();
    view()->setBackgroundColor(shell::TableColour(
        colours.get(), core::ColourProperty::table_BackColor, ui::Color::White()));
    shell::navitem::setNewTitle(navigationItem(), shell::DisplayText("详细内容"));
    shell::navitem::setSkinBackButton(navigationItem(), m_appDelegate, [this] { back(); });

    const ui::Rect frame = view()->frame();
    const bool underStatusBar = std::strtod(platform::SystemVersion().c_str(), nullptr) >= 7.0;
    const double height = frame.size.height - 44 - (underStatusBar ? 20 : 0);
    m_contentFrame = quotes::ScreenFollowingFrame(
        ui::Rect(frame.origin.x, 0, frame.size.width, std::max(height, 0.0)));
    m_webview = std::make_shared<ui::WebView>(m_contentFrame.Now());
    m_webview->setDelegate(this);
    m_webview->setBackgroundColor(ui::Color::Clear());
    view()->addSubview(m_webview);
    const std::string path = MessageTemplatePath(platform::Folders::Caches(), BlackSkin());
    m_webview->loadRequest("file://" + PercentEscapedAddress(path));
}

void ZavMessageDetailViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (m_webview) m_webview->setFrame(m_contentFrame.Now());
}

void ZavMessageDetailViewController::back() {
    // The call-back may drop the opener's last hold on the page.
    std::shared_ptr<ui::ViewController> keep = shared_from_this();
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
    if (dataReloadCallBack) dataReloadCallBack();
}

void ZavMessageDetailViewController::RunScript(const std::string& script) {
    if (!m_webview) return;
    m_scripts.push_back(script);
    m_webview->evaluateJavaScript(script);
}

void ZavMessageDetailViewController::FontScript() {
    RunScript(m_isShowBigFont ? "changeFontSize(2)" : "changeFontSize(1)");
}

void ZavMessageDetailViewController::setIsShowBigFont(bool big) {
    m_isShowBigFont = big;
    if (m_bWebDidFinishLoad) FontScript();
}

void ZavMessageDetailViewController::setImageUrl(std::optional<std::vector<std::string>> names) {
    if (!names) return;
    m_imagePathArray.clear();
    m_imageUrl = std::move(*names);
    if (m_imageUrl.empty()) return;
    const std::string folder = PictureFolder();
    platform::MakeFolders(folder);
    SessionMgrProtocol* bridge = m_appDelegate.GetSessionMgr();
    // The record keeps the page until each answer came, as the bridge does.
    std::shared_ptr<ZavMessageDetailViewController> self(shared_from_this(), this);
    for (size_t i = 0; i < m_imageUrl.size(); ++i) {
        const std::optional<std::string> name = PictureFileName(messageID, i);
        if (!name) continue;
        const std::string local = folder + "/" + *name + ".png";
        std::error_code ec;
        const auto size = std::filesystem::file_size(local, ec);
        if (!ec && size != 0) {
            m_imagePathArray.push_back(local);
            continue;
        }
        if (!IsPlainRemotePictureName(m_imageUrl[i])) {
            platform::SystemLogf(
                "message picture refused: the server's name of picture %zu is "
                "not a plain file name",
                i);
            continue;
        }
        if (bridge == nullptr) continue;
        platform::Array param{platform::Value(local), platform::Value(std::to_string(i))};
        bridge->DownLoadFile(local, m_imageUrl[i], m_appDelegate.getSessionType(),
                             AnswerRecord(
                                 [self](const platform::Value& answer, const platform::Value& p) {
                                     self->OnDownloadImagetRecive(answer, p);
                                 },
                                 platform::Value(std::move(param))));
    }
}

void ZavMessageDetailViewController::OnDownloadImagetRecive(const platform::Value& answer,
                                                            const platform::Value& param) {
    if (answer["ERR_CODE"].IntegerValue() != 0) return;
    if (!param.IsArray() || param.Count() < 2) return;
    const std::string local = param[size_t(0)].StringValue();
    // An answer for a picture already counted (a second download of it)
    // must not count it twice.
    if (std::find(m_imagePathArray.begin(), m_imagePathArray.end(), local) !=
        m_imagePathArray.end())
        return;
    m_imagePathArray.push_back(local);
    if (m_bWebDidFinishLoad && m_imagePathArray.size() == m_imageUrl.size()) AddAllPictures();
}

void ZavMessageDetailViewController::AddAllPictures() {
    for (size_t i = 0; i < m_imageUrl.size(); ++i)
        if (std::optional<std::string> name = PictureFileName(messageID, i))
            RunScript(
                AddImageCall(*name, platform::ReadWholeFile(PictureFolder() + "/" + *name + ".png")
                                        .value_or(std::string())));
}

void ZavMessageDetailViewController::webViewDidFinishLoad(ui::WebView&) {
    platform::SystemLog("webViewDidFinishLoad");
    m_bWebDidFinishLoad = true;
    RunScript(TemplateCall("addtitle", webTitle));
    RunScript(TemplateCall("addtime", webDate));
    // The pictures go in together, in order, once all are present: a
    // message partly in home/tmp gets the rest from the last download.
    if (!m_imageUrl.empty() && m_imagePathArray.size() == m_imageUrl.size()) AddAllPictures();
    RunScript(BodyCall(webContent));
    FontScript();
    view()->setNeedsDisplay();
}

bool ZavMessageDetailViewController::shouldStartLoadWithRequest(ui::WebView& web,
                                                                const std::string& url,
                                                                ui::WebNavigationType) {
    if (url.rfind("js-frame", 0) != 0) {
        // The page goes only where the pages' address rule lets it; its
        // frames are kept by the web view's own policy.
        const trade::PageAddressRule rule{platform::Folders::Caches() + "/home/webApp/app",
                                          ui::WebView::AllowedHosts()};
        return !web.RequestIsForMainFrame() || trade::AdmitTopLevelPage(url, rule, "message");
    }
    const std::optional<std::string> file = TappedPictureFile(url);
    ui::NavigationController* nav = navigationController();
    if (!file || nav == nullptr) return false;
    auto viewer = std::make_shared<ZavImageViewController>(m_appDelegate);
    viewer->setImagePath(PictureFolder() + "/" + *file);
    viewer->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(viewer, false);
    return false;
}

void SetMessageDetail(ZavMessageDetailViewController& page, const platform::Dictionary& message) {
    page.webTitle = message["title"].StringValue();
    page.webAbstract = message["abstract"].StringValue();
    page.messageID = message["messageID"].StringValue();
    page.webTime = message["time"].StringValue();
    page.webDate = message["date_and_sign"].StringValue();
    page.webContent = message["content"].StringValue();
    const platform::Value& images = message["imageURL"];
    if (images.IsArray()) {
        std::vector<std::string> names;
        for (size_t i = 0; i < images.Count(); ++i) names.push_back(images[i].StringValue());
        page.setImageUrl(std::move(names));
    }
}

}  // namespace messages
