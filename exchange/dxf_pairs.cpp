/*
 * Reads a text DXF as pairs of a group code line and a value line, taken either from a file read
 * in blocks into an owned buffer or from a string the caller keeps alive. ReadLine returns views
 * into the buffer when a line fits. Otherwise it falls back to SlowLine, which copies into
 * scratch_, for lines with an inner CR, lines over kDxfLineLimit, or lines split by the buffer
 * end. A returned view lasts only until the next read, because Refill moves unread bytes to the
 * front. Binary DXF is refused at construction, and a leading UTF-8 mark is skipped.
 */
#include "exchange/dxf_pairs.h"

#include <charconv>
#include <cstring>

#include "kvd/error.h"

namespace kvd::dxf {

namespace {
// Large enough that the system call per block costs nothing next to the
// parsing; small enough to stay in the cache hierarchy.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;
constexpr std::string_view kBinarySignature = "AutoCAD Binary DXF";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
}  // namespace

// Every byte at or below a space counts as a blank, control characters included.
std::string_view TrimBlanks(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return text.substr(b, e - b);
}

// Short all-digit codes take the loop. Anything else goes through from_chars, with -1 for text
// that is not a whole integer: "+5" gives 5, while "++5" and "5a" give -1.
std::int64_t ParseGroupCode(std::string_view text) {
    // Almost every code is one to four plain digits.
    if (!text.empty() && text.size() <= 4) {
        std::int64_t v = 0;
        bool digits = true;
        for (char ch : text) {
            if (ch < '0' || ch > '9') {
                digits = false;
                break;
            }
            v = v * 10 + (ch - '0');
        }
        if (digits) return v;
    }
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    if (first == last || (*first == '+')) return -1;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last) return -1;
    return v;
}

PairReader::PairReader(const std::string& path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) throw kvd::Error("Cannot open the DXF file " + path);
    // Unbuffered, because every read already goes through the reader's own block.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        const long n = std::ftell(file_);
        // size_ stays 0 when the seek fails or ftell reports a negative position.
        size_ = n > 0 ? static_cast<std::uint64_t>(n) : 0;
        std::fseek(file_, 0, SEEK_SET);
    }
    capacity_ = kBlockSize;
    // Large files get a 1 MiB buffer and small ones a buffer one byte above the file size, but
    // never less than twice kDxfLineLimit.
    if (size_ > 0 && size_ + 1 < capacity_) capacity_ = static_cast<std::size_t>(size_) + 1;
    if (capacity_ < 2 * kDxfLineLimit) capacity_ = 2 * kDxfLineLimit;
    owned_.reset(new char[capacity_]);
    buf_ = owned_.get();
    Refill();
    RefuseBinary(path);
}

// No copy is made: buf_ points into data, and with file_ null, Refill never runs.
PairReader::PairReader(std::string_view data) {
    buf_ = data.data();
    capacity_ = fill_ = data.size();
    size_ = data.size();
    eof_ = true;
    RefuseBinary("data");
}

PairReader::~PairReader() {
    if (file_) std::fclose(file_);
}

void PairReader::RefuseBinary(const std::string& name) {
    const std::string_view head(buf_, fill_);
    if (head.substr(0, kBinarySignature.size()) == kBinarySignature)
        throw kvd::Error("The DXF file " + name +
                         " is in the binary encoding (AutoCAD Binary DXF signature); only text DXF files can be read");
    // Reading starts after the mark by moving pos_.
    if (head.substr(0, kUtf8Mark.size()) == kUtf8Mark) pos_ = kUtf8Mark.size();
}

bool PairReader::Refill() {
    if (!file_ || eof_) return false;
    char* buf = owned_.get();
    // Moves the unread bytes to the front and adds the consumed count to consumed_, which
    // invalidates earlier views.
    if (pos_ > 0) {
        std::memmove(buf, buf + pos_, fill_ - pos_);
        consumed_ += pos_;
        fill_ -= pos_;
        pos_ = 0;
    }
    bool grew = false;
    while (fill_ < capacity_) {
        const std::size_t n = std::fread(buf + fill_, 1, capacity_ - fill_, file_);
        if (n == 0) {
            // A read error throws; only a clean end sets eof_.
            if (std::ferror(file_)) throw kvd::Error("Read error in the DXF file");
            eof_ = true;
            break;
        }
        fill_ += n;
        grew = true;
    }
    return grew;
}

// A line with a CR inside, longer than the limit, or crossing the end of
// the buffer: taken byte by byte.
std::string_view PairReader::SlowLine() {
    scratch_.clear();
    bool cut = false;
    for (;;) {
        if (pos_ >= fill_ && !Refill()) break;
        if (pos_ >= fill_) break;
        const char c = buf_[pos_++];
        if (c == '\n') break;
        if (c == '\r') continue;
        if (scratch_.size() < kDxfLineLimit) scratch_.push_back(c);
        else cut = true;
    }
    // Counts the cut lines and records the line number of the first one; the text past the limit
    // is dropped.
    if (cut && cutLines_++ == 0) firstCutLine_ = lines_;
    return scratch_;
}

std::string_view PairReader::ReadLine() {
    ++lines_;
    for (;;) {
        const char* p = buf_ + pos_;
        const char* end = buf_ + fill_;
        // The slow path only: the usual lines are taken by ReadPair's TakeLine.
        const char* q = p;
        bool cr = false;
        while (q < end && *q != '\n') cr |= (*q++ == '\r');
        if (q < end) {
            std::size_t len = static_cast<std::size_t>(q - p);
            // A single CR right before the LF is dropped, as in CR LF endings. A CR anywhere else
            // sends the line to SlowLine, which drops every CR.
            if (cr && len > 0 && p[len - 1] == '\r' && !std::memchr(p, '\r', len - 1)) {
                --len;
                cr = false;
            }
            if (!cr && len <= kDxfLineLimit) {
                pos_ += static_cast<std::size_t>(q - p) + 1;
                return {p, len};
            }
            return SlowLine();
        }
        // No LF in what is buffered: read on when the buffer can take more.
        if (!eof_ && pos_ > 0) {
            Refill();
            continue;
        }
        return SlowLine();
    }
}

bool PairReader::ReadPairSlow() {
    if (AtEnd()) {
        code_ = -1;
        value_ = {};
        return false;
    }
    const std::string_view codeLine = ReadLine();
    // The usual code line, blanks and up to four digits, in one pass.
    const char* c = codeLine.data();
    const char* e = c + codeLine.size();
    while (c < e && *c == ' ') ++c;
    std::int64_t v = 0;
    const char* digits = c;
    while (c < e && c - digits < 4 && *c >= '0' && *c <= '9') v = v * 10 + (*c++ - '0');
    // Fast form: leading spaces, then one to four digits that end the line. "  10" gives 10, while
    // "10000", " 5 " and "-1" go to ParseGroupCode.
    if (c == e && c != digits) code_ = v;
    else code_ = ParseGroupCode(TrimBlanks(codeLine));
    // The value line is kept as read, untrimmed.
    value_ = ReadLine();
    return true;
}

}  // namespace kvd::dxf
