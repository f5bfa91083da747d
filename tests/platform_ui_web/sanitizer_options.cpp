// Options of the sanitizers for the web view tests. The web engine runs
// its browser half inside this process, in Debian's build (not ours):
// - Chromium frees some objects through a base class with a different size
//   than it allocated them with; AddressSanitizer would stop at the first.
// - Fontconfig keeps its configuration for the life of the process and
//   LeakSanitizer reports it at exit; Qt loads it on first use of a font.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6WebEngineCore.so\n";
}
