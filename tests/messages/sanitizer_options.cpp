// Options of AddressSanitizer for the news screens' tests, which run news
// pages in the web engine: Chromium, in Debian's build, frees some objects
// through a base class with a different size than it allocated them with.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
