// Little-endian reading and writing of the project's binary host files.
//
// The reader works on bytes already in memory and checks every access
// against their end, so a damaged file is refused with a message that names
// the file and the offset of the first bad byte instead of being read past.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kvd/stream.h"

namespace kvd::files {

class ByteReader {
public:
    // `fileName` only labels the messages; the bytes must outlive the reader.
    // `fileSize` is the length of the whole file when only its start is in
    // memory (a header read); counts are checked against it.
    ByteReader(const std::uint8_t* data, std::size_t size, std::string fileName);
    ByteReader(const std::uint8_t* data, std::size_t size, std::string fileName, std::uint64_t fileSize);

    std::size_t Offset() const { return offset_; }
    std::size_t Size() const { return size_; }
    std::uint64_t FileSize() const { return fileSize_; }
    // Bytes of the file after the current offset (in memory or not).
    std::uint64_t FileRemaining() const { return fileSize_ - offset_; }
    const std::uint8_t* Here() const { return data_ + offset_; }
    const std::string& FileName() const { return fileName_; }

    std::uint16_t U16();
    std::uint32_t U32();
    float F32();
    double F64();
    void Bytes(void* out, std::size_t count);
    void Skip(std::size_t count);
    void SeekTo(std::size_t offset);

    // Throws kvd::Error "<file>: <what> (offset N)" at the current offset,
    // or at the offset given.
    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void FailAt(std::size_t offset, const std::string& what) const;

private:
    void Need(std::size_t count, const char* what) const;

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
    std::string fileName_;
    std::uint64_t fileSize_;
};

// Appends little-endian values to a byte buffer.
class ByteWriter {
public:
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void F32(float v);
    void F64(double v);
    void Bytes(const void* data, std::size_t count);
    void Zeros(std::size_t count);
    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    std::size_t Size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& Buffer() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A file opened for reading in steps: its start first, so that a file of
// another kind is refused before the rest of it is read.
class InputFile {
public:
    explicit InputFile(std::string path);  // throws kvd::Error naming the file
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::uint64_t Size() const { return size_; }
    // Appends the next `count` bytes (at most what is left) to `bytes`;
    // throws kvd::Error naming the file when they cannot be read.
    void ReadMore(std::vector<std::uint8_t>& bytes, std::uint64_t count);

private:
    std::string path_;
    KvdStream* stream_;
    std::uint64_t size_ = 0;
    std::uint64_t read_ = 0;
};

// Header reads take at most this much of a file: every header fits in it.
inline constexpr std::size_t kHeaderReadLimit = 65536;

}  // namespace kvd::files
