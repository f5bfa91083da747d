// What every screen benchmark stands on: the generated pack laid out in a
// fresh home (pack_home.h), the core over the bridge's stand-in, the
// client's settings, the service locator over both and a test driver of
// the screen's size. A benchmark's fixture holds one rig before the views
// it measures, so the views go first when the fixture ends.
#pragma once

#include <memory>
#include <string>

#include "client_ui_settings.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "pack_home.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"

namespace bench_pack {

struct ScreenRig {
    // prefix names the home folder (see LayOutPackHome); size and scale are
    // the driver's window in points and its pixel ratio.
    explicit ScreenRig(const std::string& prefix, ui::Size size = ui::kScreen47Inch,
                       double scale = 2)
        : driver(size, scale) {
        home = LayOutPackHome(prefix);
    }
    ~ScreenRig() { platform::Folders::SetRoot(""); }
    ScreenRig(const ScreenRig&) = delete;
    ScreenRig& operator=(const ScreenRig&) = delete;

    std::shared_ptr<FakeSessionMgr> fake = std::make_shared<FakeSessionMgr>();
    core::ZavCore core{fake};
    shell::ControllerCustomSetting settings;
    shell::ZavServiceLocator locator{core, settings};
    ui::TestDriver driver;
    std::string home;
};

}  // namespace bench_pack
