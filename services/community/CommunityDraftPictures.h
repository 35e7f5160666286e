#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/graphics/Image.h"
#include "platform/host/StopSignals.h"

// The unsent post's pictures on the disk, and the moment its record may name them. Each set
// given is written into a folder of its own inside the draft folder, on a serial queue of its
// own ("community.draft"), each picture synced; only once the whole set is on the disk is the
// post's record written (by the caller, on the main thread) naming that folder, and only then
// are the sets before it removed. So however the process ends, the disk holds the post whose
// record was last written, whole: the last one or the new one, a power cut included, as the
// record is synced before the sets before it go. From the moment a set is given until its
// record is written, a second Ctrl+C waits for it (the first ends the run through the exit,
// which finishes the set): one Ctrl+C or two leave the new post whole. A picture that came with
// its encoding (the JPEG an editor keeps) is written as that encoding, a plain file write; one
// without is encoded as PNG first, which for a photo takes a good part of a second.
class CommunityDraftPictures {
public:
    using Encoding = std::shared_ptr<const std::vector<std::uint8_t>>;
    // One picture: its image, its encoding, or both (the image decoded from the encoding).
    struct Picture {
        lx::ImageRef image;
        Encoding encoding;
    };
    // Writes the post's record, naming the folder of its pictures inside the draft folder (empty
    // for a post without pictures). Called on the main thread, once those pictures are whole on
    // the disk; the record must be written whole or not at all (a store's transaction, a file
    // renamed over the last). True once it is on the disk for good (synced): only then do the
    // sets before it go. False when it could not be written: the record before it stands, and
    // so does its set.
    using RecordWriter = std::function<bool(const std::string& set_name)>;

    // Never destroyed: the exit writes through it while workers may still be in it.
    static CommunityDraftPictures& shared();

    // Writes these pictures, in order, into a new folder inside `folder`, then the record. A set
    // that is the one last given (the same folder and encodings, and the same images where
    // there is none) is not written again: its record is, once its pictures are on the disk, so
    // a post kept from its encodings stays kept when its pictures are decoded. A set without
    // pictures is recorded at once. Main thread.
    void write(std::filesystem::path folder, std::vector<Picture> pictures, RecordWriter record);
    // Runs `done` on the main thread once the set last given is recorded, on the next turn when
    // it is already, with whether its record reached the disk: false when it could not be
    // written (a full or read-only disk), which leaves the record before it. True when no set
    // was given. Main thread.
    void when_recorded(std::function<void(bool recorded)> done);
    // Waits for the writes given so far, writes the record of the set they made and removes the
    // sets before it. Main thread.
    void wait();
    // Writes on this thread what the queue has not of the set last given, its record, and
    // removes the sets before it: for the process's exit, which drops the queue's tasks that have
    // not started. A picture already written is not written again. Main thread.
    void finish();

    // What the stored record names at a launch: the set `recorded_name` of `folder` (empty for
    // none). The sets it does not name, left by writes that the process's end cut short, go on
    // the queue. Main thread.
    void remove_unrecorded_sets(std::filesystem::path folder, std::string recorded_name);

    // The folder a record's set name leads to inside `folder`; nothing for a name that this
    // class never makes.
    static std::optional<std::filesystem::path> set_folder(const std::filesystem::path& folder,
                                                           std::string_view set_name);
    // The pictures in the folder, at most `count`, in order, each with the encoding it was read
    // from; a file missing or not a picture is left out.
    static std::vector<Picture> read(const std::filesystem::path& folder, int count);
    // A picture of the unsent post from its encoding: whole, as a send posts it, and decoded as
    // an outside picture is (PictureDecoder, within the shared budget), for a file read back
    // may hold anything. Nothing for an encoding that is no picture or costs more.
    static lx::ImageRef decode(const std::vector<std::uint8_t>& encoding);

    // Runs after each step that changes the disk (a set's folder made, a picture written, a
    // record written, an earlier set removed), on the thread that took it; nothing for none.
    // Lets a test end the process at each step.
    void set_step_hook(std::function<void()> hook);

private:
    CommunityDraftPictures();

    struct Set {
        std::uint64_t id = 0;
        std::filesystem::path folder;
        std::vector<Picture> pictures;
        RecordWriter record;
        std::string name;        // of its folder, once made
        std::size_t stored = 0;  // pictures taken so far: written, or left out as no picture
        int files = 0;           // files written so far, named 0 on
        bool recorded = false;
        bool record_written = false;  // by its last recording
        // Until its record is written: a second Ctrl+C waits for it, so an end between the tap
        // and the record leaves the post whole (lx::StopSignals).
        std::unique_ptr<lx::StopSignals::Hold> unrecorded;
    };

    // What a picture's file holds, and the name's ending that says which kind it is.
    struct File {
        std::string data;
        const char* extension;
    };

    void run(std::uint64_t id);
    // Takes picture `index` of the set `id` into its folder, unless it is no longer to be
    // written or the picture is taken already. Under the disk lock.
    void store(std::uint64_t id, std::size_t index, const std::optional<File>& file);
    // Writes the record of the set last given when it is whole and not recorded yet; answers
    // whether it did. Main thread.
    bool record_latest();
    // Removes every set of the draft folder but the one the last record names and the one being
    // written, and the pictures earlier versions kept in the draft folder itself: only names
    // this class makes, through the draft folder as it stands at its name (lx::Folder).
    void remove_earlier_sets();
    // Whether the set `id` is the one last given and still has pictures to take; under the lock.
    bool unfinished(std::uint64_t id) const;
    void step() const;
    static std::optional<File> file_of(const Picture& picture);

    std::shared_ptr<lx::DispatchQueue> queue_;
    // Held while the disk changes, so the exit's writes and the queue's never meet. Taken
    // before `mutex_` where both are; the main thread never waits on it but at the exit.
    std::mutex disk_mutex_;
    // Guards the sets and the hook; never held while the disk changes.
    mutable std::mutex mutex_;
    std::optional<Set> latest_;
    // The draft folder and the set name that the record last written names.
    std::filesystem::path recorded_folder_;
    std::string recorded_name_;
    // What waits for the record of the set last given (when_recorded); main thread.
    std::vector<std::function<void(bool)>> recorded_waiters_;
    std::function<void()> step_hook_;
};
