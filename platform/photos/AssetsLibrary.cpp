/*
 * Reads the library's folders into albums and reports them through callbacks. Each listed file is
 * resolved through PhotosFolder before it becomes an Asset. enumerate_groups checks the
 * authorisation first, reads on the global queue, and hands the albums and then a null end marker
 * to the main queue. A test override of the status sits behind one mutex and wins over the
 * setting.
 */
#include "platform/photos/AssetsLibrary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UnicodeOffsets.h"
#include "platform/photos/PhotosFolder.h"

namespace fs = std::filesystem;

namespace lx {

namespace {

std::mutex& override_mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Empty means no override, so authorization_status falls back to the setting; it is read and
// written only under override_mutex.
std::optional<AuthorizationStatus>& status_override() {
    static auto* status = new std::optional<AuthorizationStatus>;
    return *status;
}

std::optional<Asset::Type> type_of(const fs::path& path) {
    // Lowercased first, so "IMG_1.JPG" matches ".jpg" and is a photo; a name with no extension, or
    // with any other extension, gives nothing and is skipped.
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg")
        return Asset::Type::Photo;
    if (ext == ".mp4" || ext == ".mov" || ext == ".m4v")
        return Asset::Type::Video;
    return std::nullopt;
}

double seconds_since_epoch(fs::file_time_type time) {
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

// The pictures and videos directly inside a folder, oldest first (by name among equals). Each
// is listed by where it really is: PhotosFolder leaves out what is not a regular file inside
// the library's folder.
std::vector<AssetRef> read_assets(const fs::path& folder) {
    std::vector<AssetRef> assets;
    std::error_code error;
    // A failure to open or step through the folder ends the loop quietly: a missing folder gives
    // an empty list, and a later error gives the files read so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto type = type_of(it->path());
        if (!type)
            continue;
        const auto real = PhotosFolder::resolve(it->path(), PhotosFolder::Kind::File);
        if (!real)
            continue;
        std::error_code time_error;
        const auto written = fs::last_write_time(*real, time_error);
        if (time_error)
            continue;
        assets.push_back(std::make_shared<const Asset>(*real, *type, seconds_since_epoch(written)));
    }
    std::sort(assets.begin(), assets.end(), [](const AssetRef& a, const AssetRef& b) {
        // Equal dates fall back to the path, so the order is the same at every reading.
        return a->date() != b->date() ? a->date() < b->date() : a->path() < b->path();
    });
    return assets;
}

// A folder of the library, where it really is; nothing when it is not a folder inside it.
std::optional<fs::path> real_folder(const fs::path& folder) {
    return PhotosFolder::resolve(folder, PhotosFolder::Kind::Folder);
}

// The user albums: every sub-folder but the photo stream, by name, each with where it really
// is.
std::vector<std::pair<fs::path, fs::path>> album_folders() {
    std::vector<std::pair<fs::path, fs::path>> folders;
    std::error_code error;
    for (fs::directory_iterator it(AssetsLibrary::photos_dir(), error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename() == AssetsLibrary::kPhotoStreamFolder)
            continue;
        if (auto real = real_folder(it->path()))
            folders.emplace_back(it->path(), *real);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

}  // namespace

AuthorizationStatus AssetsLibrary::authorization_status() {
    {
        std::lock_guard lock(override_mutex());
        if (status_override())
            return *status_override();
    }
    return authorization_status_from_text(Settings::shared().string("photo_library_access"));
}

void AssetsLibrary::set_authorization_status(std::optional<AuthorizationStatus> status) {
    std::lock_guard lock(override_mutex());
    status_override() = status;
}

fs::path AssetsLibrary::photos_dir() {
    return PhotosFolder::root();
}

fs::path AssetsLibrary::photo_stream_dir() {
    return photos_dir() / kPhotoStreamFolder;
}

std::vector<AssetsGroupRef> AssetsLibrary::read_groups(AssetsGroup::Type type) {
    std::vector<AssetsGroupRef> groups;
    switch (type) {
        // Always exactly one group; the files of the root are resolved one by one inside
        // read_assets.
        case AssetsGroup::SavedPhotos:
            groups.push_back(
                std::make_shared<AssetsGroup>(kCameraRollName, type, read_assets(photos_dir())));
            break;
        case AssetsGroup::PhotoStream: {
            // Always one group too; a missing stream folder, or one that resolves outside the
            // library, gives it no assets.
            const auto stream = real_folder(photo_stream_dir());
            groups.push_back(std::make_shared<AssetsGroup>(
                kPhotoStreamName, type, stream ? read_assets(*stream) : std::vector<AssetRef>()));
            break;
        }
        case AssetsGroup::Album:
            // Zero or more groups, one per folder, each named from the listed folder rather than
            // from where it resolves.
            for (const auto& [folder, real] : album_folders()) {
                // A folder name is the user's own, but may not be UTF-8; it is shown, so made so.
                groups.push_back(std::make_shared<AssetsGroup>(
                    sanitized_utf8(folder.filename().string()), type, read_assets(real)));
            }
            break;
    }
    return groups;
}

void AssetsLibrary::enumerate_groups(AssetsGroup::Type type,
                                     GroupHandler each,
                                     FailureHandler failure) {
    const auto status = authorization_status();
    if (status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted) {
        // The failure is posted to the main queue like the albums, and is skipped when no failure
        // handler was given.
        main_async([failure = std::move(failure)] {
            if (failure)
                failure({kErrorDomain, kAccessDeniedError, "User denied access"});
        });
        return;
    }
    // Only the type and the handler are captured, and the folders are read on a worker so the
    // calling thread does not wait on the disk.
    DispatchQueue::global()->async([type, each = std::move(each)]() mutable {
        auto groups = read_groups(type);
        main_async([groups = std::move(groups), each = std::move(each)] {
            if (!each)
                return;
            for (const auto& group : groups)
                each(group);
            // The null group marks the end and is sent even when there are no groups, so a caller
            // can tell an empty kind from one still loading.
            each(nullptr);
        });
    });
}

}  // namespace lx
