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

namespace kvd::files {

class ByteReader {
public:
    // `fileName` only labels the messages; the bytes must outlive the reader.
    ByteReader(const std::uint8_t* data, std::size_t size, std::string fileName);

    std::size_t Offset() const { return offset_; }
    std::size_t Size() const { return size_; }
    std::size_t Remaining() const { return size_ - offset_; }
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

// The whole of a file; throws kvd::Error naming the file when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace kvd::files
