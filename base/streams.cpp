/*
 * Implements two KvdStream kinds, a growable in-memory byte buffer and a POSIX file descriptor.
 * Each is a struct whose first member is the KvdStream base, so a KvdStream* can be cast back to
 * it, and each has a static vtable of read, write, seek, size and release functions. The free
 * functions below dispatch through that vtable and turn negative results into kvd::Error, and the
 * stream-kind checks compare the vtable address. AtomicFileWriter writes to a temporary file
 * beside the target, and Commit syncs, closes and renames it over the target; without Commit the
 * destructor deletes the temporary file.
 */
#include "base/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "kvd/error.h"

namespace kvd {

namespace {

// ---- memory stream ---------------------------------------------------------

struct MemoryStream {
    // Must stay the first member: AsMemory reinterprets a KvdStream* as the whole MemoryStream,
    // which only works with the base at offset 0.
    KvdStream base;
    std::vector<std::uint8_t> bytes;
    // Read and write offset; after a seek it may lie past bytes.size().
    std::int64_t pos = 0;
};

MemoryStream* AsMemory(KvdStream* s) { return reinterpret_cast<MemoryStream*>(s); }

std::int64_t MemRead(KvdStream* s, void* buffer, std::int64_t count) {
    MemoryStream* m = AsMemory(s);
    if (count < 0) return -1;
    // avail is negative when pos lies past the end, and the clamp then makes the read return 0
    // with pos unchanged. Example: 10 bytes, pos 8, count 5 gives avail 2, so 2 bytes are copied
    // and pos becomes 10.
    std::int64_t avail = static_cast<std::int64_t>(m->bytes.size()) - m->pos;
    std::int64_t n = std::max<std::int64_t>(0, std::min(avail, count));
    if (n > 0) std::memcpy(buffer, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
    m->pos += n;
    return n;
}

std::int64_t MemWrite(KvdStream* s, const void* buffer, std::int64_t count) {
    MemoryStream* m = AsMemory(s);
    if (count < 0) return -1;
    // With pos past the end, resize zero-fills the gap. Example: 4 bytes, pos 6, count 2 grows the
    // buffer to 8, with bytes 4 and 5 zero.
    std::size_t end = static_cast<std::size_t>(m->pos + count);
    try {
        if (end > m->bytes.size()) m->bytes.resize(end);
    } catch (const std::bad_alloc&) {
        // Allocation failure becomes the -1 of the stream protocol, which WriteAll turns into
        // kvd::Error.
        return -1;
    }
    if (count > 0) std::memcpy(m->bytes.data() + m->pos, buffer, static_cast<std::size_t>(count));
    m->pos += count;
    return count;
}

std::int64_t MemSeek(KvdStream* s, std::int64_t offset, std::int32_t origin) {
    MemoryStream* m = AsMemory(s);
    // Any origin other than begin or current is counted from the end.
    std::int64_t base = origin == KvdSeekBegin ? 0 : origin == KvdSeekCurrent ? m->pos
                                                                              : static_cast<std::int64_t>(m->bytes.size());
    std::int64_t p = base + offset;
    if (p < 0) return -1;
    m->pos = p;  // past the end is allowed; a write there fills the gap with zeros
    return p;
}

std::int64_t MemSize(KvdStream* s) { return static_cast<std::int64_t>(AsMemory(s)->bytes.size()); }
void MemRelease(KvdStream* s) { delete AsMemory(s); }

const KvdStreamVtbl kMemoryVtbl = {MemRead, MemWrite, MemSeek, MemSize, MemRelease};

// ---- file stream -----------------------------------------------------------

struct FileStream {
    KvdStream base;
    int fd = -1;
};

FileStream* AsFile(KvdStream* s) { return reinterpret_cast<FileStream*>(s); }

// read may return fewer bytes than asked, so it loops. A signal interruption retries, end of file
// stops with a short count, and an error after some bytes returns the bytes already read.
std::int64_t FileRead(KvdStream* s, void* buffer, std::int64_t count) {
    auto* out = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        ssize_t n = ::read(AsFile(s)->fd, out + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? done : -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

std::int64_t FileWrite(KvdStream* s, const void* buffer, std::int64_t count) {
    const auto* in = static_cast<const char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        ssize_t n = ::write(AsFile(s)->fd, in + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes also fails, because the loop would otherwise never advance.
        if (n <= 0) return -1;
        done += n;
    }
    return done;
}

std::int64_t FileSeek(KvdStream* s, std::int64_t offset, std::int32_t origin) {
    // As in MemSeek, an unknown origin counts from the end.
    int whence = origin == KvdSeekBegin ? SEEK_SET : origin == KvdSeekCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(AsFile(s)->fd, offset, whence);
    return r < 0 ? -1 : static_cast<std::int64_t>(r);
}

std::int64_t FileSize(KvdStream* s) {
    int fd = AsFile(s)->fd;
    // The size comes from seeking to the end, and the saved position is restored afterwards so
    // that later reads continue where they were.
    off_t cur = ::lseek(fd, 0, SEEK_CUR);
    off_t end = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, cur, SEEK_SET);
    return end < 0 ? -1 : static_cast<std::int64_t>(end);
}

void FileRelease(KvdStream* s) {
    FileStream* f = AsFile(s);
    if (f->fd >= 0) ::close(f->fd);
    delete f;
}

const KvdStreamVtbl kFileVtbl = {FileRead, FileWrite, FileSeek, FileSize, FileRelease};

std::string SystemMessage(int err) { return std::strerror(err); }

}  // namespace

KvdStream* NewMemoryStream() {
    auto* m = new MemoryStream;
    m->base.vtbl = &kMemoryVtbl;
    return &m->base;
}

KvdStream* NewMemoryStream(const void* data, std::size_t size) {
    auto* m = new MemoryStream;
    m->base.vtbl = &kMemoryVtbl;
    const auto* p = static_cast<const std::uint8_t*>(data);
    m->bytes.assign(p, p + size);
    return &m->base;
}

const std::vector<std::uint8_t>* MemoryStreamBytes(KvdStream* s) {
    // Only a memory stream is recognised, by its vtable address; null and file streams give
    // nullptr.
    if (!s || s->vtbl != &kMemoryVtbl) return nullptr;
    return &AsMemory(s)->bytes;
}

// Has no effect on a null stream or a file stream.
void ReserveMemoryStream(KvdStream* s, std::size_t bytes) {
    if (!s || s->vtbl != &kMemoryVtbl) return;
    AsMemory(s)->bytes.reserve(bytes);
}

KvdStream* OpenFileStream(const std::string& path, FileMode mode) {
    // Write mode creates or truncates the file, and 0644 applies only to a newly created file.
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    int flags = mode == FileMode::Read ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC);
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    // A folder opens for reading but fails at the first read; refused here,
    // so that callers treat it as the missing file it stands for.
    struct stat st {};
    if (fd >= 0 && mode == FileMode::Read && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fd = -1;
        errno = EISDIR;
    }
    if (fd < 0) {
        // errno is saved before the message is built, since the string work may change it.
        int err = errno;
        throw Error("cannot open \"" + path + "\" for " + (mode == FileMode::Read ? "reading" : "writing") +
                    ": " + SystemMessage(err));
    }
    auto* f = new FileStream;
    f->base.vtbl = &kFileVtbl;
    f->fd = fd;
    return &f->base;
}

bool IsFileStream(KvdStream* s) { return s && s->vtbl == &kFileVtbl; }

// A short count, or 0 at the end, is returned as is; only a negative result throws. ReadExact
// below demands the exact count instead.
std::int64_t StreamRead(KvdStream* s, void* buffer, std::int64_t count) {
    std::int64_t n = s->vtbl->read(s, buffer, count);
    if (n < 0) throw Error("stream read error");
    return n;
}

void ReadExact(KvdStream* s, void* buffer, std::int64_t count) {
    std::int64_t n = s->vtbl->read(s, buffer, count);
    if (n != count) {
        throw Error(n < 0 ? "stream read error"
                          : "stream ended early: " + std::to_string(count) + " bytes wanted, " +
                                std::to_string(n) + " read");
    }
}

void WriteAll(KvdStream* s, const void* buffer, std::int64_t count) {
    if (count == 0) return;
    if (s->vtbl->write(s, buffer, count) != count) throw Error("stream write error");
}

// A seek of 0 from the current position; failure gives a negative value rather than an exception.
std::int64_t StreamPosition(KvdStream* s) { return s->vtbl->seek(s, 0, KvdSeekCurrent); }
std::int64_t StreamSize(KvdStream* s) { return s->vtbl->size(s); }

void StreamSeek(KvdStream* s, std::int64_t position) {
    if (s->vtbl->seek(s, position, KvdSeekBegin) < 0) throw Error("stream seek error");
}

void StreamSkip(KvdStream* s, std::int64_t count) {
    if (s->vtbl->seek(s, count, KvdSeekCurrent) < 0) throw Error("stream seek error");
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
    tempPath_ = path_ + ".tmp-XXXXXX";
    // mkstemp replaces the six X's and creates the file with mode 0600, and fchmod widens that to
    // 0644. Because the temporary file sits in the target's folder, the rename stays within one
    // file system.
    int fd = ::mkstemp(tempPath_.data());
    if (fd < 0) {
        int err = errno;
        throw Error("cannot write \"" + path_ + "\": " + SystemMessage(err));
    }
    ::fchmod(fd, 0644);
    auto* f = new FileStream;
    f->base.vtbl = &kFileVtbl;
    f->fd = fd;
    stream_.reset(&f->base);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) {
        // The descriptor is closed before the file is removed; the target file is never touched.
        stream_.reset();
        ::unlink(tempPath_.c_str());
    }
}

void AtomicFileWriter::Commit() {
    FileStream* f = AsFile(stream_.get());
    // The data is synced before the rename, so the name never points at unwritten contents. If
    // this throws, committed_ stays false and the destructor removes the temporary file.
    if (::fsync(f->fd) != 0) {
        int err = errno;
        throw Error("cannot write \"" + path_ + "\": " + SystemMessage(err));
    }
    // FileRelease closes the descriptor. If the rename then fails, the destructor's reset does
    // nothing and its unlink removes the temporary file.
    stream_.reset();
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        int err = errno;
        throw Error("cannot replace \"" + path_ + "\": " + SystemMessage(err));
    }
    committed_ = true;
}

void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    AtomicFileWriter w(path);
    // If this throws, the writer's destructor deletes the temporary file and the old file stays as
    // it was.
    WriteAll(w.stream(), bytes.data(), static_cast<std::int64_t>(bytes.size()));
    w.Commit();
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    StreamPtr s(OpenFileStream(path, FileMode::Read));
    std::vector<std::uint8_t> out;
    std::uint8_t buf[65536];
    for (;;) {
        // Reads until a read returns 0 bytes, so the file's size is never asked for.
        std::int64_t n = s->vtbl->read(s.get(), buf, sizeof buf);
        if (n < 0) throw Error("cannot read \"" + path + "\"");
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

}  // namespace kvd
