// Memory that the font configuration library and the text layout behind SVG text allocate on
// first use and keep as caches. It does not grow with use, so the leak checker lets it be. Linked
// into every test program by itself, not through the support library, so that each program has
// this one list and no other.
#if defined(W9_SANITIZE)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libexpat.so\n"
           "leak:libpango\n"
           "leak:libharfbuzz.so\n"
           "leak:librsvg\n";
}
#endif
