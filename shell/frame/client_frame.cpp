#include "client_frame.h"

#include "pack_paths.h"

namespace shell {

ClientFrame::ClientFrame() = default;
ClientFrame::~ClientFrame() {
    if (!m_frame) return;
    m_frame->Detach();
    if (m_host && ui::ViewController::RootViewControllerOf(*m_host) == m_frame.get())
        ui::ViewController::ClearRootViewController(*m_host);
}

void ClientFrame::Show(ui::RootHost& host, const Services& services) {
    if (m_frame) return;
    m_host = &host;
    MainFrame::Options o;
    o.services.locator = services.locator;
    o.services.layout = services.layout;
    o.settings = services.settings;
    o.screens = &m_screens;
    o.skinRecordPath = core::CachesPath("home/user/bindinfo.xml");
    m_frame = std::make_shared<MainFrame>(std::move(o));
    std::weak_ptr<MainFrame> weak = m_frame;
    m_frame->setGoToAccountCenter([weak] {
        if (auto frame = weak.lock()) frame->showLeftViewController(true);
    });

    ClassNameRouter::Options r;
    r.frame = m_frame.get();
    r.screens = &m_screens;
    r.locator = services.locator;
    r.settings = services.settings;
    r.brokerID = services.brokerID;
    m_router = std::make_unique<ClassNameRouter>(std::move(r));

    ui::ViewController::SetRootViewController(host, m_frame);
    m_frame->GotoMainView();
}

void ClientFrame::CloseDrawer() {
    if (m_frame) m_frame->showLeftViewController(false);
}

}  // namespace shell
