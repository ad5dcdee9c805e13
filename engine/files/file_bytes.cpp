/*
 * Implements bounds-checked little-endian reading over bytes in memory, appending writes into a
 * growing buffer, and stepwise reading of a file stream. ByteReader validates every read with Need
 * before copying, so its offset never passes the end of the buffer. The values move by copying
 * bytes, which only works because the host is little-endian.
 */
#include "engine/files/file_bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/streams.h"
#include "kvd/error.h"

namespace kvd::files {

// Values are copied without byte swapping, so a big-endian host would misread every field.
static_assert(std::endian::native == std::endian::little,
              "the host files are little-endian and read by copying bytes");

ByteReader::ByteReader(const std::uint8_t* data, std::size_t size, std::string fileName)
    : ByteReader(data, size, std::move(fileName), size) {}

ByteReader::ByteReader(const std::uint8_t* data, std::size_t size, std::string fileName, std::uint64_t fileSize)
    : data_(data), size_(size), fileName_(std::move(fileName)), fileSize_(fileSize < size ? size : fileSize) {}

void ByteReader::FailAt(std::size_t offset, const std::string& what) const {
    throw Error(fileName_ + ": " + what + " (offset " + std::to_string(offset) + ")");
}

void ByteReader::Fail(const std::string& what) const { FailAt(offset_, what); }

void ByteReader::Need(std::size_t count, const char* what) const {
    // offset_ never exceeds size_, so the subtraction cannot wrap around, and the check holds even
    // for huge counts.
    if (count > size_ - offset_) {
        Fail(std::string("file ends inside ") + what + ": " + std::to_string(count) + " bytes needed, " +
             std::to_string(size_ - offset_) + " left");
    }
}

std::uint16_t ByteReader::U16() {
    Need(2, "a 16-bit value");
    std::uint16_t v;
    std::memcpy(&v, data_ + offset_, 2);
    // The offset advances only after Need succeeds, so a failed read leaves it unchanged.
    offset_ += 2;
    return v;
}

std::uint32_t ByteReader::U32() {
    Need(4, "a 32-bit value");
    std::uint32_t v;
    std::memcpy(&v, data_ + offset_, 4);
    offset_ += 4;
    return v;
}

float ByteReader::F32() {
    Need(4, "a 32-bit real");
    float v;
    std::memcpy(&v, data_ + offset_, 4);
    offset_ += 4;
    return v;
}

double ByteReader::F64() {
    Need(8, "a 64-bit real");
    double v;
    std::memcpy(&v, data_ + offset_, 8);
    offset_ += 8;
    return v;
}

void ByteReader::Bytes(void* out, std::size_t count) {
    Need(count, "a block of bytes");
    if (count) std::memcpy(out, data_ + offset_, count);
    offset_ += count;
}

void ByteReader::Skip(std::size_t count) {
    Need(count, "skipped bytes");
    offset_ += count;
}

void ByteReader::SeekTo(std::size_t offset) {
    // Seeking exactly to the end is allowed; the next read there fails.
    if (offset > size_) Fail("position " + std::to_string(offset) + " lies past the end of the file");
    offset_ = offset;
}

void ByteWriter::U16(std::uint16_t v) { Bytes(&v, 2); }
void ByteWriter::U32(std::uint32_t v) { Bytes(&v, 4); }
void ByteWriter::F32(float v) { Bytes(&v, 4); }
void ByteWriter::F64(double v) { Bytes(&v, 8); }

void ByteWriter::Bytes(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
}

void ByteWriter::Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

InputFile::InputFile(std::string path) : path_(std::move(path)), stream_(OpenFileStream(path_, FileMode::Read)) {
    const std::int64_t size = StreamSize(stream_);
    if (size < 0) {
        // The destructor does not run when a constructor throws, so the stream is released here.
        StreamReleaser{}(stream_);
        throw Error("cannot read \"" + path_ + "\": its size is unknown");
    }
    size_ = static_cast<std::uint64_t>(size);
}

InputFile::~InputFile() { StreamReleaser{}(stream_); }

void InputFile::ReadMore(std::vector<std::uint8_t>& bytes, std::uint64_t count) {
    // Clamps the request to what is left: with a 100-byte file and 60 already read, a request for
    // 65536 reads 40.
    count = std::min(count, size_ - read_);
    const std::size_t at = bytes.size();
    bytes.resize(at + count);
    std::size_t done = 0;
    while (done < count) {
        // The stream's own read: its errors are reported here with the file's name.
        const std::int64_t n =
            stream_->vtbl->read(stream_, bytes.data() + at + done, static_cast<std::int64_t>(count - done));
        if (n <= 0) {
            // Trims the buffer to the bytes that did arrive. read_ is not advanced, and the error
            // reports the failing offset.
            bytes.resize(at + done);
            throw Error("cannot read \"" + path_ + "\" (offset " + std::to_string(read_ + done) + ")");
        }
        done += static_cast<std::size_t>(n);
    }
    read_ += count;
}

}  // namespace kvd::files
