#include "platform/graphics/StreamedFontFace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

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

// Never destroyed: the faces made from it are never destroyed either.
FT_Library library() {
    static FT_Library shared = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return shared;
}

}  // namespace

FT_Face StreamedFontFace::open(const std::string& path, int index) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!library())
        return nullptr;

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }

    // FreeType takes the stream: FT_Open_Face closes it through close_file, also when
    // opening fails.
    auto* stream = new FT_StreamRec{};
    stream->size = static_cast<unsigned long>(info.st_size);
    stream->descriptor.value = fd;
    stream->read = read_file;
    stream->close = close_file;

    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    FT_Face face = nullptr;
    if (FT_Open_Face(library(), &args, index, &face) != 0)
        return nullptr;
    return face;
}

}  // namespace lx
