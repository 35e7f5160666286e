#include "services/community/CommunityDraftPictures.h"

#include <algorithm>

#include "platform/foundation/FileSystem.h"

namespace {

// A picture's file, stored or read: no photo an editor keeps comes near it.
constexpr std::size_t kMaxFileBytes = 64 << 20;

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

}  // namespace

CommunityDraftPictures& CommunityDraftPictures::shared() {
    static auto* pictures = new CommunityDraftPictures();
    return *pictures;
}

CommunityDraftPictures::CommunityDraftPictures()
    : queue_(lx::DispatchQueue::make_serial("community.draft")) {}

void CommunityDraftPictures::write(std::filesystem::path folder, std::vector<Picture> pictures) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (latest_ && latest_->folder == folder && same_pictures(latest_->pictures, pictures))
            return;
        id = (latest_ ? latest_->id : 0) + 1;
        latest_ = Set{id, std::move(folder), std::move(pictures)};
    }
    queue_->async([this, id] { run(id); });
}

void CommunityDraftPictures::wait() {
    queue_->sync([] {});
}

void CommunityDraftPictures::finish() {
    std::lock_guard lock(mutex_);
    if (!latest_ || !pending(latest_->id))
        return;
    if (clear(*latest_)) {
        int written = 0;
        for (const auto& picture : latest_->pictures) {
            const auto file = file_of(picture);
            if (file && lx::FileSystem::write_file_atomic(
                            file_path(latest_->folder, written, file->extension), file->data))
                ++written;
        }
    }
    written_ = latest_->id;
}

void CommunityDraftPictures::run(std::uint64_t id) {
    Set set;
    {
        std::lock_guard lock(mutex_);
        if (!pending(id))
            return;
        set = *latest_;
        if (!clear(set)) {
            written_ = id;
            return;
        }
    }
    // A picture without its encoding is encoded outside the lock, so the exit never waits on
    // it; a set replaced meanwhile, or written by the exit, stops here.
    int written = 0;
    for (const auto& picture : set.pictures) {
        const auto file = file_of(picture);
        std::lock_guard lock(mutex_);
        if (!pending(id))
            return;
        if (file && lx::FileSystem::write_file_atomic(
                        file_path(set.folder, written, file->extension), file->data))
            ++written;
    }
    std::lock_guard lock(mutex_);
    if (pending(id))
        written_ = id;
}

bool CommunityDraftPictures::pending(std::uint64_t id) const {
    return latest_ && latest_->id == id && written_ != id;
}

bool CommunityDraftPictures::clear(const Set& set) {
    lx::FileSystem::remove_all(set.folder);
    return !set.pictures.empty() && lx::FileSystem::create_directories(set.folder);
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
            if (auto image = lx::Image::from_data(*encoding))
                pictures.push_back({std::move(image), std::move(encoding)});
            break;
        }
    }
    return pictures;
}
