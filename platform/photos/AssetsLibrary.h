#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/photos/AssetsGroup.h"
#include "platform/photos/AuthorizationStatus.h"

namespace lx {

// The photo library: albums read from folders of the app home. The folder "Photos" is the
// camera roll ("相机胶卷"; the photo browser's "保存相册" writes there too), its sub-folder
// "Photo Stream" the photo stream ("我的照片流", empty unless someone fills it), and every other
// sub-folder one album named after the folder. PNG and JPEG files are photos, MP4, MOV and M4V
// files videos; a photo's date is the time its file was last written. Pictures dropped into
// those folders show up at the next reading.
//
// The folders are read on a background queue and reported on the main thread. The assets
// handed out stand on their own (Asset), so they stay usable after the library is gone.
class AssetsLibrary {
public:
    // Each album of the kind asked for, then nothing to mark the end.
    using GroupHandler = std::function<void(const AssetsGroupRef& group)>;
    using FailureHandler = std::function<void(const Error& error)>;

    static constexpr const char* kCameraRollName = "相机胶卷";
    static constexpr const char* kPhotoStreamName = "我的照片流";
    static constexpr const char* kPhotoStreamFolder = "Photo Stream";
    static constexpr const char* kErrorDomain = "lx.photos";
    // The platform's "access denied" code.
    static constexpr int kAccessDeniedError = -3311;

    // Whether the app may read the library: what tests set, else the setting
    // "photo_library_access". Nobody is there to ask, so "not determined" reads the library
    // as if the user had just allowed it.
    static AuthorizationStatus authorization_status();
    // Overrides the setting for this process; nothing returns to the setting.
    static void set_authorization_status(std::optional<AuthorizationStatus> status);

    static std::filesystem::path photos_dir();
    static std::filesystem::path photo_stream_dir();

    // Reports the albums of one kind, one call each and then nothing, on the main thread; or,
    // when access is denied or restricted, one failure and nothing else.
    void enumerate_groups(AssetsGroup::Type type, GroupHandler each, FailureHandler failure);

    // The albums of one kind, read on the calling thread; benchmarks and tools use it.
    static std::vector<AssetsGroupRef> read_groups(AssetsGroup::Type type);
};

}  // namespace lx
