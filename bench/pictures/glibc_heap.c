// glibc's own heap rules under the app: preloaded (LD_PRELOAD) by peak.py's `--heap glibc`, it
// makes the app's mallopt(M_MMAP_THRESHOLD) and mallopt(M_TRIM_THRESHOLD) and its malloc_trim
// do nothing, so glibc moves its thresholds as it would and keeps what it keeps. Everything else
// (the one arena, the decoders' own mappings) is as the app sets it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
#include <stddef.h>

int mallopt(int param, int value) {
    if (param == M_MMAP_THRESHOLD || param == M_TRIM_THRESHOLD)
        return 1;
    int (*glibc_mallopt)(int, int) = (int (*)(int, int))dlsym(RTLD_NEXT, "mallopt");
    return glibc_mallopt ? glibc_mallopt(param, value) : 0;
}

int malloc_trim(size_t pad) {
    (void)pad;
    return 0;
}
