// Fontconfig keeps its configuration for the life of the process and
// LeakSanitizer reports it at exit; Qt loads it on first use of a font.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
