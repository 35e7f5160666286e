#pragma once

#include <string>

#include <curl/curl.h>

namespace lx {

// Every libcurl function the application calls.
// clang-format off
#define LX_CURL_FUNCTIONS(X) \
    X(global_init) \
    X(easy_init) \
    X(easy_cleanup) \
    X(easy_setopt) \
    X(easy_perform) \
    X(easy_getinfo) \
    X(easy_strerror) \
    X(multi_init) \
    X(multi_cleanup) \
    X(multi_add_handle) \
    X(multi_remove_handle) \
    X(multi_perform) \
    X(multi_poll) \
    X(multi_wakeup) \
    X(multi_info_read) \
    X(slist_append) \
    X(slist_free_all)
// clang-format on

// libcurl, looked up at run time by the first transfer: the application does not link it, so
// launching loads neither curl nor the two dozen libraries behind it (TLS, SSH, LDAP,
// Kerberos, RTMP), and a run that never reaches the network never loads them. Loaded and set
// up once, from any thread, and kept for the process.
class CurlLibrary {
public:
    // The library, or nothing with the reason when libcurl cannot be loaded.
    static const CurlLibrary* load(std::string* error);

    // Call first thing in main, before any thread starts (it sets the environment). GnuTLS,
    // which curl's RTMP support links, otherwise sets itself up as it loads, over half a
    // megabyte of memory for a protocol these transfers never allow; RTMP sets it up itself when
    // used.
    static void skip_unused_setup();

#define LX_CURL_POINTER(name) decltype(&curl_##name) name = nullptr;
    LX_CURL_FUNCTIONS(LX_CURL_POINTER)
#undef LX_CURL_POINTER
};

}  // namespace lx
