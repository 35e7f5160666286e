#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/graphics/Image.h"

// The unsent post's pictures on the disk. Each set given replaces the one before, written on a
// serial queue of its own ("community.draft"), in order, each file whole or absent however the
// process ends. A picture that came with its encoding (the JPEG an editor keeps) is written as
// that encoding, a plain file write; one without is encoded as PNG first, which for a photo
// takes a good part of a second. Any thread may call it.
class CommunityDraftPictures {
public:
    using Encoding = std::shared_ptr<const std::vector<std::uint8_t>>;
    // One picture: its image, its encoding, or both (the image decoded from the encoding).
    struct Picture {
        lx::ImageRef image;
        Encoding encoding;
    };

    // Never destroyed: the exit writes through it while workers may still be in it.
    static CommunityDraftPictures& shared();

    // Replaces the pictures in the folder by these, in order. A set that is the one last given
    // (the same encodings, and the same images where there is none) is left as it is, so a post
    // kept from its encodings stays kept when its pictures are decoded.
    void write(std::filesystem::path folder, std::vector<Picture> pictures);
    // Waits for the writes given so far.
    void wait();
    // Writes the set last given on this thread, unless it is on the disk already. For the
    // process's exit, which drops the queue's tasks that have not started.
    void finish();

    // The pictures in the folder, at most `count`, in order, each with the encoding it was read
    // from; a file missing or not a picture is left out.
    static std::vector<Picture> read(const std::filesystem::path& folder, int count);

private:
    CommunityDraftPictures();

    struct Set {
        std::uint64_t id = 0;
        std::filesystem::path folder;
        std::vector<Picture> pictures;
    };

    // What a picture's file holds, and the name's ending that says which kind it is.
    struct File {
        std::string data;
        const char* extension;
    };

    void run(std::uint64_t id);
    // Whether the set `id` is still to be written; under the lock.
    bool pending(std::uint64_t id) const;
    static bool clear(const Set& set);
    static std::optional<File> file_of(const Picture& picture);

    std::shared_ptr<lx::DispatchQueue> queue_;
    // Guards the sets and the folder: a file is written only while it is held, so the exit's
    // writes and the queue's never meet.
    mutable std::mutex mutex_;
    std::optional<Set> latest_;
    std::uint64_t written_ = 0;  // the id of the last set wholly on the disk
};
