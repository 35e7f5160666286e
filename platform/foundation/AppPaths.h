#pragma once

#include <cstdint>
#include <filesystem>

namespace lx {

// Where the application keeps its files, the stand-in for the phone's application sandbox and
// bundle. The home folder holds Documents (the user's data and downloads), Library/Preferences
// (user defaults) and the settings file. Tests point the home at a fresh temporary folder.
//
// The home is, in order: what set_home gave, the environment variable LINGXI_HOME,
// $XDG_DATA_HOME/lingxi, $HOME/.local/share/lingxi. The bundle's resource folder is what
// set_resource_dir gave, the environment variable LINGXI_RESOURCES, or the folder the build
// put the resources in. Folders are not created here; writers create what they need.
// All operations are thread-safe.
class AppPaths {
public:
    static std::filesystem::path home();
    // An empty path returns to the default home.
    static void set_home(const std::filesystem::path& home);
    // Increases whenever the home changes, so holders of files inside it know to reload.
    static uint64_t home_generation();

    static std::filesystem::path documents() { return home() / "Documents"; }
    static std::filesystem::path library() { return home() / "Library"; }
    static std::filesystem::path preferences() { return library() / "Preferences"; }
    static std::filesystem::path caches() { return library() / "Caches"; }
    static std::filesystem::path temporary() { return home() / "tmp"; }

    static std::filesystem::path resource_dir();
    // An empty path returns to the default resource folder.
    static void set_resource_dir(const std::filesystem::path& dir);
};

}  // namespace lx
