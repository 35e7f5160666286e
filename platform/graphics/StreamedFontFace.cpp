#include "platform/graphics/StreamedFontFace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/foundation/FileSystem.h"

namespace lx {

namespace {

// FreeType's reader: a zero count asks for a seek, which fails (non-zero) past the end;
// otherwise the number of bytes read, which FreeType treats as an error when short.
unsigned long read_file(FT_Stream stream,
                        unsigned long offset,
                        unsigned char* buffer,
                        unsigned long count) {
    if (count == 0)
        return offset > stream->size ? 1 : 0;
    const int fd = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, buffer + done, count - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

void close_file(FT_Stream stream) {
    close(static_cast<int>(stream->descriptor.value));
    delete stream;
}

// FreeType lets only one thread at a time open a face in a library, so each face gets a
// library of its own and faces open side by side. It lives as long as its face.
FT_Library new_library() {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
}

// Every face opened, for the life of the process (never destroyed, so never unreachable).
void keep_for_the_process(FT_Face face) {
    static std::mutex mutex;
    static auto* const kept = new std::vector<FT_Face>;
    std::lock_guard lock(mutex);
    kept->push_back(face);
}

}  // namespace

FT_Face StreamedFontFace::open(const std::string& path, int index) {
    FileDescriptor file = FileSystem::open_regular_file(path);
    struct stat info {};
    FT_Library library = nullptr;
    if (!file || fstat(file.get(), &info) != 0 || !(library = new_library()))
        return nullptr;

    // FreeType takes the stream: FT_Open_Face closes it through close_file, also when
    // opening fails.
    auto* stream = new FT_StreamRec{};
    stream->size = static_cast<unsigned long>(info.st_size);
    stream->descriptor.value = file.release();
    stream->read = read_file;
    stream->close = close_file;

    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    FT_Face face = nullptr;
    if (FT_Open_Face(library, &args, index, &face) != 0) {
        FT_Done_FreeType(library);
        return nullptr;
    }
    keep_for_the_process(face);
    return face;
}

}  // namespace lx
