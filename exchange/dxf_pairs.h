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
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    bool ReadPair() {
        // The common pair: both lines whole in the buffer, at most one CR each
        // (right before the LF), a code of up to four digits after blanks.
        const char* p = buf_ + pos_;
        const char* end = buf_ + fill_;
        std::size_t codeLen, valueLen;
        const char* v = TakeLine(p, end, codeLen);
        if (!v) return ReadPairSlow();
        const char* next = TakeLine(v, end, valueLen);
        if (!next) return ReadPairSlow();
        const char* c = p;
        const char* ce = p + codeLen;
        while (c < ce && *c == ' ') ++c;
        if (c == ce || ce - c > 4) return ReadPairSlow();
        std::int64_t n = 0;
        for (; c < ce; ++c) {
            const unsigned d = static_cast<unsigned>(*c - '0');
            if (d > 9) return ReadPairSlow();
            n = n * 10 + d;
        }
        code_ = n;
        value_ = {v, valueLen};
        lines_ += 2;
        pos_ = static_cast<std::size_t>(next - buf_);
        return true;
    }
    std::int64_t Code() const { return code_; }
    std::string_view Value() const { return value_; }

    // True when every byte has been handed out as lines.
    bool AtEnd() const { return pos_ >= fill_ && eof_; }
    // Lines read so far; the value line of the current pair is this number.
    std::uint64_t LineNumber() const { return lines_; }
    std::uint64_t BytesConsumed() const { return consumed_ + pos_; }
    // Lines longer than the line limit, cut to it, and the number of the first.
    std::uint64_t CutLines() const { return cutLines_; }
    std::uint64_t FirstCutLine() const { return firstCutLine_; }
    std::uint64_t Size() const { return size_; }
    std::size_t BufferCapacity() const { return capacity_; }

private:
    // The line starting at p when it ends with an LF inside [p, end), holds
    // no CR but one right before the LF, and is within the line limit: its
    // length without the CR in `len`, and the start of the next line.
    // Null otherwise (the slow path then takes it).
    static const char* TakeLine(const char* p, const char* end, std::size_t& len) {
        const char* q = p;
        unsigned crSeen = 0;
#if defined(__SSE2__)
        // Sixteen bytes at a time: most DXF lines end within the first block.
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        for (;;) {
            if (end - q < 16) break;
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const unsigned lfBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)));
            const unsigned crBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
            if (lfBits != 0) {
                const unsigned at = static_cast<unsigned>(__builtin_ctz(lfBits));
                const unsigned before = crBits & ((1u << at) - 1u);
                if (before == 0 && !crSeen) {
                    len = static_cast<std::size_t>(q - p) + at;
                } else if (before == (1u << at) >> 1 && before != 0 && !crSeen) {
                    len = static_cast<std::size_t>(q - p) + at - 1;
                } else {
                    return nullptr;
                }
                return len <= kDxfLineLimit ? q + at + 1 : nullptr;
            }
            crSeen |= crBits ? 2u : 0u;
            q += 16;
            if (q - p > static_cast<std::ptrdiff_t>(kDxfLineLimit + 1)) return nullptr;
        }
#endif
        for (; q < end && *q != '\n'; ++q)
            if (*q == '\r') crSeen |= (q + 1 < end && q[1] == '\n') ? 1u : 2u;
        if (q == end || (crSeen & 2u)) return nullptr;
        len = static_cast<std::size_t>(q - p) - (crSeen ? 1 : 0);
        return len <= kDxfLineLimit ? q + 1 : nullptr;
    }
    bool ReadPairSlow();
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
    std::uint64_t cutLines_ = 0;
    std::uint64_t firstCutLine_ = 0;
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
