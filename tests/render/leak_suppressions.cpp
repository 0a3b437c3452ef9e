// Memory that the font configuration library allocates on first use and never gives back. It
// does not grow with use, so the leak checker is told to let it be.
#if defined(W9_SANITIZE)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libexpat.so\n";
}
#endif
