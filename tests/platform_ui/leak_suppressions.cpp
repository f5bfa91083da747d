// Fontconfig keeps its configuration for the life of the process and
// LeakSanitizer reports it at exit; Qt loads it on first use of a font. The
// X client libraries, run by the window's tests on an X server, keep their
// state for the life of the process too, as does the web engine that runs
// the trade pages.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libX11.so\nleak:libxcb\nleak:libQt6XcbQpa\nleak:libdbus\n"
           "leak:libQt6WebEngineCore.so\n";
}
