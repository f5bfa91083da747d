// Fontconfig keeps its configuration for the life of the process and
// LeakSanitizer reports it at exit; Qt loads it when the shell's helpers
// first measure a text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
