// The leak checker's settings for every test program, linked into each by itself, not through the
// support library, so that each program has this one copy.
#if defined(W9_SANITIZE)
// Memory that the font configuration library and the text layout behind SVG text allocate on
// first use and keep as caches. It does not grow with use, so the leak checker lets it be.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libexpat.so\n"
           "leak:libpango\n"
           "leak:libharfbuzz.so\n"
           "leak:librsvg\n";
}

// The runtime's own record of dynamically loaded thread-local blocks can hold a range that no
// longer exists after the GL driver's libraries have run, and its scan of that range then crashes
// the leak checker at exit ("Tracer caught signal 11"), now and then, after a GL test has passed.
// Without that record the blocks are still found through the thread's own table of them, which
// lies in the static thread-local area that is scanned, so no leak goes unseen.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
