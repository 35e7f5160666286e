#pragma once

#include <string>

// The addresses of one picture in three sizes (200, 640 and 1600 px on the long side).
struct CommunityImageUrl {
    std::string small_url_string;
    std::string middle_url_string;
    std::string large_url_string;
};
