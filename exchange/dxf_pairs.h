// The pair layer of the DXF reader: text lines read from the file in large
// blocks, paired into group codes and values.
//
// Line rules: LF ends a line, every CR is dropped, a line keeps at most its
// first 255 characters, the end of the data ends the last line. Code lines
// (the odd ones) lose their leading and trailing blanks; value lines are kept
// as read. A code line that is not a decimal integer gives the code -1.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kvd::dxf {

inline constexpr std::size_t kDxfLineLimit = 255;

class PairReader {
public:
    // Reads the file `path`; throws kvd::Error naming it when it cannot be
    // opened or is a binary DXF file.
    explicit PairReader(const std::string& path);
    // Reads `data` (not copied: it must outlive the reader).
    explicit PairReader(std::string_view data);
    ~PairReader();
    PairReader(const PairReader&) = delete;
    PairReader& operator=(const PairReader&) = delete;

    // Reads the next code line and value line. False when no data remain
    // (the pair is then code -1 with an empty value).
    bool ReadPair();
    std::int64_t Code() const { return code_; }
    std::string_view Value() const { return value_; }

    // True when every byte has been handed out as lines.
    bool AtEnd() const { return pos_ >= fill_ && eof_; }
    // Lines read so far; the value line of the current pair is this number.
    std::uint64_t LineNumber() const { return lines_; }
    std::uint64_t BytesConsumed() const { return consumed_ + pos_; }
    std::uint64_t Size() const { return size_; }
    std::size_t BufferCapacity() const { return capacity_; }

private:
    std::string_view ReadLine();
    std::string_view SlowLine();
    bool Refill();
    void RefuseBinary(const std::string& name);

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> owned_;
    const char* buf_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t fill_ = 0;
    std::size_t pos_ = 0;
    std::uint64_t consumed_ = 0;  // bytes before buf_[0]
    std::uint64_t size_ = 0;
    bool eof_ = false;
    std::uint64_t lines_ = 0;
    std::int64_t code_ = -1;
    std::string_view value_;
    std::string scratch_;       // a line that needed copying
    std::string valueScratch_;  // the value, when the code line needed copying too
};

// Strict integer conversion of a trimmed code line: -1 unless the whole text
// is a decimal integer with an optional sign.
std::int64_t ParseGroupCode(std::string_view text);
// Leading and trailing characters up to and including blank removed.
std::string_view TrimBlanks(std::string_view text);

}  // namespace kvd::dxf
