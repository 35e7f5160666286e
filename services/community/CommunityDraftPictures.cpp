#include "services/community/CommunityDraftPictures.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Folder.h"
#include "platform/graphics/PictureDecoder.h"

namespace {

// A picture's file, stored or read: no photo an editor keeps comes near it.
constexpr std::size_t kMaxFileBytes = 64 << 20;
// A set's folder is named by mkdtemp: six letters or digits in place of these.
constexpr std::string_view kSetNameTemplate = "XXXXXX";

bool is_set_name(std::string_view name) {
    return name.size() == kSetNameTemplate.size() &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

// A picture's file as a set holds it ("0.jpg" on), as earlier versions kept them in the draft
// folder itself, or the temporary file of its write.
bool is_picture_name(std::string_view name) {
    if (lx::FileSystem::is_temp_name(name))
        return true;
    const auto dot = name.find('.');
    const auto digits = name.substr(0, dot);
    return dot != std::string_view::npos && !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           (name.substr(dot) == ".jpg" || name.substr(dot) == ".png");
}

// Removes the set folder `name` of the draft folder: its pictures, then the folder, which stays
// when anything else was put in it.
void remove_set(const lx::Folder& drafts, const std::string& name) {
    const lx::Folder set = drafts.folder(name);
    for (const auto& picture : set.names()) {
        if (is_picture_name(picture))
            set.remove_file(picture);
    }
    drafts.remove_folder(name);
}

bool is_jpeg(const std::vector<std::uint8_t>& data) {
    return data.size() > 2 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

std::filesystem::path file_path(const std::filesystem::path& folder,
                                int index,
                                const char* extension) {
    return folder / (std::to_string(index) + extension);
}

// Sets of the same pictures: the same encodings, and the same images where there is none.
bool same_pictures(const std::vector<CommunityDraftPictures::Picture>& a,
                   const std::vector<CommunityDraftPictures::Picture>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.encoding || y.encoding ? x.encoding == y.encoding : x.image == y.image;
    });
}

// A new folder of a name no other entry of `folder` has, and that name; nothing when it cannot
// be made. Its entry in `folder` is synced, so a record naming it never outlives it.
std::optional<std::string> make_set_folder(const std::filesystem::path& folder) {
    // A draft folder made here is synced into its own folder too, or the set would go with it.
    const bool made = !lx::FileSystem::is_directory(folder);
    if (!lx::FileSystem::create_directories(folder))
        return std::nullopt;
    if (made)
        lx::FileSystem::sync_directory(folder.parent_path());
    // Only a folder the removals can reach is written to: through a link at its name they
    // remove nothing, and every post's set would pile up where it leads. The post is then
    // recorded without its pictures, as the picture cache keeps its pictures in memory alone.
    if (!lx::Folder::open(folder))
        return std::nullopt;
    std::string path = (folder / kSetNameTemplate).string();
    if (!::mkdtemp(path.data()))
        return std::nullopt;
    lx::FileSystem::sync_directory(folder);
    return std::filesystem::path(path).filename().string();
}

}  // namespace

CommunityDraftPictures& CommunityDraftPictures::shared() {
    static auto* pictures = new CommunityDraftPictures();
    return *pictures;
}

CommunityDraftPictures::CommunityDraftPictures()
    : queue_(lx::DispatchQueue::make_serial("community.draft")) {}

void CommunityDraftPictures::write(std::filesystem::path folder,
                                   std::vector<Picture> pictures,
                                   RecordWriter record) {
    // Taken before the set it replaces lets go of its own, so no moment between them is free.
    auto unrecorded = std::make_unique<lx::StopSignals::Hold>();
    {
        std::lock_guard lock(mutex_);
        if (latest_ && latest_->folder == folder && same_pictures(latest_->pictures, pictures)) {
            latest_->record = std::move(record);
            latest_->recorded = false;
            latest_->unrecorded = std::move(unrecorded);
        } else {
            const std::uint64_t id = (latest_ ? latest_->id : 0) + 1;
            latest_ = Set{.id = id,
                          .folder = std::move(folder),
                          .pictures = std::move(pictures),
                          .record = std::move(record),
                          .unrecorded = std::move(unrecorded)};
            if (!latest_->pictures.empty())
                queue_->async([this, id] { run(id); });
        }
    }
    // A set with nothing left to write (none to begin with, or the one last given, whole) is
    // recorded now; any other once its pictures are whole.
    if (record_latest())
        queue_->async([this] { remove_earlier_sets(); });
}

void CommunityDraftPictures::when_recorded(std::function<void(bool recorded)> done) {
    bool written = true;
    {
        std::lock_guard lock(mutex_);
        if (latest_ && !latest_->recorded) {
            recorded_waiters_.push_back(std::move(done));
            return;
        }
        if (latest_)
            written = latest_->record_written;
    }
    lx::DispatchQueue::main()->async([done = std::move(done), written] { done(written); });
}

void CommunityDraftPictures::wait() {
    queue_->sync([] {});
    if (record_latest())
        queue_->sync([this] { remove_earlier_sets(); });
}

void CommunityDraftPictures::finish() {
    std::unique_lock disk(disk_mutex_);
    for (;;) {
        std::uint64_t id = 0;
        std::size_t index = 0;
        Picture picture;
        {
            std::lock_guard lock(mutex_);
            if (!latest_ || !unfinished(latest_->id))
                break;
            id = latest_->id;
            index = latest_->stored;
            picture = latest_->pictures[index];
        }
        store(id, index, file_of(picture));
    }
    disk.unlock();
    record_latest();
    remove_earlier_sets();
}

void CommunityDraftPictures::set_step_hook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    step_hook_ = std::move(hook);
}

void CommunityDraftPictures::run(std::uint64_t id) {
    for (;;) {
        std::size_t index = 0;
        Picture picture;
        {
            std::lock_guard lock(mutex_);
            if (!unfinished(id))
                break;
            index = latest_->stored;
            picture = latest_->pictures[index];
        }
        // A picture without its encoding is encoded outside the locks, so the exit never
        // waits on it.
        const auto file = file_of(picture);
        std::lock_guard disk(disk_mutex_);
        store(id, index, file);
    }
    lx::DispatchQueue::main()->async([this] {
        if (record_latest())
            queue_->async([this] { remove_earlier_sets(); });
    });
}

void CommunityDraftPictures::store(std::uint64_t id,
                                   std::size_t index,
                                   const std::optional<File>& file) {
    std::filesystem::path folder;
    std::string name;
    int files = 0;
    {
        std::lock_guard lock(mutex_);
        // Taken already, by the exit or the queue, or a set given since replaces it.
        if (!unfinished(id) || latest_->stored != index)
            return;
        folder = latest_->folder;
        name = latest_->name;
        files = latest_->files;
    }
    if (name.empty()) {
        // A set whose folder cannot be made is recorded without pictures.
        name = make_set_folder(folder).value_or("");
        {
            std::lock_guard lock(mutex_);
            if (latest_ && latest_->id == id)
                latest_->name = name;
        }
        if (!name.empty())
            step();
    }
    const bool written = !name.empty() && file &&
                         lx::FileSystem::write_file_atomic(
                             file_path(folder / name, files, file->extension), file->data);
    {
        std::lock_guard lock(mutex_);
        if (latest_ && latest_->id == id) {
            latest_->stored = index + 1;
            latest_->files += written ? 1 : 0;
        }
    }
    if (written)
        step();
}

bool CommunityDraftPictures::record_latest() {
    RecordWriter record;
    std::filesystem::path folder;
    std::string name;
    {
        std::lock_guard lock(mutex_);
        if (!latest_ || latest_->recorded || unfinished(latest_->id))
            return false;
        latest_->recorded = true;
        record = latest_->record;
        folder = latest_->folder;
        name = latest_->name;
    }
    // Only once the record is on the disk for good may the sets before it go: until then a
    // power cut brings back the record before it, naming one of them. A record that could not
    // be written leaves the one before it standing, and its set with it.
    const bool written = !record || record(name);
    std::unique_ptr<lx::StopSignals::Hold> unrecorded;
    std::vector<std::function<void(bool)>> waiters;
    {
        std::lock_guard lock(mutex_);
        if (latest_ && latest_->recorded) {
            unrecorded = std::move(latest_->unrecorded);
            latest_->record_written = written;
        }
        waiters.swap(recorded_waiters_);
        if (written) {
            recorded_folder_ = std::move(folder);
            recorded_name_ = std::move(name);
        }
    }
    // On a turn of their own: the exit's writes record too, and run nothing after them.
    for (auto& waiter : waiters)
        lx::DispatchQueue::main()->async(
            [waiter = std::move(waiter), written] { waiter(written); });
    if (!written)
        return false;
    step();
    return true;
}

void CommunityDraftPictures::remove_unrecorded_sets(std::filesystem::path folder,
                                                    std::string recorded_name) {
    {
        std::lock_guard lock(mutex_);
        recorded_folder_ = std::move(folder);
        recorded_name_ = std::move(recorded_name);
    }
    queue_->async([this] { remove_earlier_sets(); });
}

void CommunityDraftPictures::remove_earlier_sets() {
    std::lock_guard disk(disk_mutex_);
    std::filesystem::path folder;
    std::vector<std::string> kept;
    {
        std::lock_guard lock(mutex_);
        folder = recorded_folder_;
        kept.push_back(recorded_name_);
        if (latest_ && latest_->folder == folder)
            kept.push_back(latest_->name);
    }
    if (folder.empty())
        return;
    // Whatever else of this class's names is there is an earlier set, the pictures of earlier
    // versions, or what a write cut short left. Nothing else is touched, and nothing through a
    // link at the draft folder's name.
    const lx::Folder drafts = lx::Folder::open(folder);
    for (const auto& name : drafts.names()) {
        if (std::find(kept.begin(), kept.end(), name) != kept.end())
            continue;
        const auto info = drafts.status(name);
        if (info && S_ISDIR(info->st_mode) && is_set_name(name))
            remove_set(drafts, name);
        else if (info && S_ISREG(info->st_mode) && is_picture_name(name))
            drafts.remove_file(name);
        else
            continue;
        step();
    }
}

bool CommunityDraftPictures::unfinished(std::uint64_t id) const {
    return latest_ && latest_->id == id && latest_->stored < latest_->pictures.size();
}

void CommunityDraftPictures::step() const {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        hook = step_hook_;
    }
    if (hook)
        hook();
}

std::optional<CommunityDraftPictures::File> CommunityDraftPictures::file_of(
    const Picture& picture) {
    if (picture.encoding && !picture.encoding->empty()) {
        const auto& data = *picture.encoding;
        return File{std::string(data.begin(), data.end()), is_jpeg(data) ? ".jpg" : ".png"};
    }
    auto png = picture.image ? picture.image->png_data() : std::nullopt;
    if (!png)
        return std::nullopt;
    return File{std::move(*png), ".png"};
}

std::optional<std::filesystem::path> CommunityDraftPictures::set_folder(
    const std::filesystem::path& folder,
    std::string_view set_name) {
    if (!is_set_name(set_name))
        return std::nullopt;
    return folder / set_name;
}

std::vector<CommunityDraftPictures::Picture> CommunityDraftPictures::read(
    const std::filesystem::path& folder,
    int count) {
    std::vector<Picture> pictures;
    for (int i = 0; i < count; ++i) {
        // Each file is a JPEG or a PNG by its name; older versions wrote PNG alone.
        for (const char* extension : {".jpg", ".png"}) {
            const auto data =
                lx::FileSystem::read_file(file_path(folder, i, extension), kMaxFileBytes);
            if (!data)
                continue;
            auto encoding =
                std::make_shared<const std::vector<std::uint8_t>>(data->begin(), data->end());
            if (auto image = decode(*encoding))
                pictures.push_back({std::move(image), std::move(encoding)});
            break;
        }
    }
    return pictures;
}

lx::ImageRef CommunityDraftPictures::decode(const std::vector<std::uint8_t>& encoding) {
    // Its own size: the decoder keeps all of it, or refuses it.
    const auto whole = lx::Image::pixel_size(encoding);
    return whole ? lx::PictureDecoder::decode(encoding, *whole) : nullptr;
}
