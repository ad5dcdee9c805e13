#include "exchange/wmf_reader.h"

#include <algorithm>
#include <vector>

#include "base/appender.h"
#include "base/log.h"
#include "base/streams.h"
#include "exchange/import_list.h"

namespace kvd::dxf {

namespace {

constexpr std::size_t kMinimumFileSize = 10;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint16_t kDefaultUnitsPerInch = 1440;

constexpr std::uint16_t kEof = 0x0000;
constexpr std::uint16_t kPolygon = 0x0324;
constexpr std::uint16_t kPolyline = 0x0325;
constexpr std::uint16_t kPolyPolygon = 0x0538;

// The file as 16-bit little-endian words.
class Words {
public:
    Words(const std::uint8_t* data, std::size_t size) : data_(data), count_(size / 2) {}
    std::size_t size() const { return count_; }
    std::uint16_t operator[](std::size_t i) const {
        return static_cast<std::uint16_t>(data_[2 * i] | (data_[2 * i + 1] << 8));
    }
    std::int16_t Signed(std::size_t i) const { return static_cast<std::int16_t>((*this)[i]); }

private:
    const std::uint8_t* data_;
    std::size_t count_;
};

class WmfReader {
public:
    WmfReader(const std::uint8_t* data, std::size_t size) : w_(data, size) {}

    void Read() {
        std::uint32_t unitsPerInch = kDefaultUnitsPerInch;
        if (w_.size() >= 8 && (w_[0] | (std::uint32_t{w_[1]} << 16)) == kPlaceableKey) {
            unitsPerInch = w_[7];
            if (unitsPerInch == 0) {
                Note("WMF: the placeable header gives 0 units per inch; 1440 are taken");
                unitsPerInch = kDefaultUnitsPerInch;
            }
        }
        unit_ = 25.4L / unitsPerInch;
        // The standard header: its size (9 words) right before the version 0x0300.
        std::size_t version = 0;
        for (std::size_t i = 1; i < w_.size() && !version; ++i)
            if (w_[i - 1] == 9 && w_[i] == 0x0300) version = i;
        if (!version) {
            Note("WMF: no standard metafile header");
            return;
        }
        std::size_t p = version + 7;  // after the rest of the header
        while (p + 3 <= w_.size()) {
            const std::uint64_t length = w_[p] | (std::uint64_t{w_[p + 1]} << 16);
            const std::uint16_t function = w_[p + 2];
            if (length < 3) {
                Note("WMF: a record of " + std::to_string(length) + " words at word " + std::to_string(p) +
                     " ends the reading");
                return;
            }
            if (function == kEof) return;
            const std::uint64_t end = p + length;
            // Nothing is read past the record, nor past the file.
            limit_ = static_cast<std::size_t>(std::min<std::uint64_t>(end, w_.size()));
            if (function == kPolyline || function == kPolygon) {
                if (p + 3 < limit_) Points(p + 4, w_[p + 3], function == kPolygon);
            } else if (function == kPolyPolygon) {
                PolyPolygon(p + 3);
            }
            if (end > w_.size()) {
                Note("WMF: the last record runs past the end of the file");
                return;
            }
            p = static_cast<std::size_t>(end);
        }
    }

private:
    // Takes at most `count` points from word `at`, as many as the record holds.
    std::size_t Points(std::size_t at, std::size_t count, bool closed) {
        const std::size_t there = at < limit_ ? (limit_ - at) / 2 : 0;
        if (count > there) {
            Note("WMF: a record claims " + std::to_string(count) + " points and holds " + std::to_string(there));
            count = there;
        }
        if (count == 0) return 0;
        auto x = [&](std::size_t i) { return w_.Signed(at + 2 * i) * unit_; };
        auto y = [&](std::size_t i) { return -w_.Signed(at + 2 * i + 1) * unit_; };
        for (std::size_t i = 0; i < count; ++i) AddElement(i == 0 ? ecStart : ecLine, x(i), y(i), 0, 0, 0, 0, 0);
        // A polygon is a closed outline: its last side goes back to the first point.
        const std::size_t last = count - 1;
        if (closed && count >= 3 && (w_[at + 2 * last] != w_[at] || w_[at + 2 * last + 1] != w_[at + 1]))
            AddElement(ecLine, x(0), y(0), 0, 0, 0, 0, 0);
        return count;
    }

    // The number of polygons, their point counts, then all the points.
    void PolyPolygon(std::size_t at) {
        if (at >= limit_) return;
        std::size_t polygons = w_[at];
        const std::size_t countsAt = at + 1;
        if (polygons > limit_ - countsAt) {
            Note("WMF: a polypolygon claims " + std::to_string(polygons) + " polygons and holds fewer");
            polygons = limit_ - countsAt;
        }
        std::size_t pointAt = countsAt + polygons;
        for (std::size_t k = 0; k < polygons; ++k) {
            const std::size_t count = w_[countsAt + k];
            const std::size_t taken = Points(pointAt, count, true);
            if (taken < count) return;
            pointAt += 2 * count;
        }
    }

    // One line per import is enough to say that a file is damaged.
    void Note(const std::string& line) {
        if (noted_) return;
        noted_ = true;
        WriteLog(line);
    }

    Words w_;
    long double unit_ = 25.4L / kDefaultUnitsPerInch;
    std::size_t limit_ = 0;
    bool noted_ = false;
};

}  // namespace

void ImportWmfBytes(const std::uint8_t* data, std::size_t size) {
    // The appender as a freshly loaded library has it: an earlier DXF
    // import's units, colour or layer state must not carry over.
    ResetAppenderState();
    BeginImportList();
    try {
        if (size >= kMinimumFileSize) WmfReader(data, size).Read();
    } catch (...) {
        EndImportList();  // what was read stays in ImportList for DisposeDXFfromTEMP
        throw;
    }
    EndImportList();
}

namespace {

constexpr std::size_t kPlaceableHeaderBytes = 22;
constexpr std::size_t kStandardHeaderBytes = 18;

std::uint16_t Word(const std::uint8_t* b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// Where the metafile's standard header starts in `head` (the first bytes of
// the file): at 0, or right after a placeable header; npos when neither
// holds one (file type 1 or 2, 9 words of header, version 0x0300).
std::size_t StandardHeaderAt(const std::uint8_t* head, std::size_t size) {
    std::size_t at = 0;
    if (size >= 4 && (Word(head, 0) | (std::uint32_t{Word(head, 2)} << 16)) == kPlaceableKey) at = kPlaceableHeaderBytes;
    if (size < at + kStandardHeaderBytes) return std::string::npos;
    const std::uint16_t type = Word(head, at);
    if ((type != 1 && type != 2) || Word(head, at + 2) != 9 || Word(head, at + 4) != 0x0300) return std::string::npos;
    return at;
}

}  // namespace

void ImportWmfFile(const std::string& path) {
    StreamPtr s(OpenFileStream(path, FileMode::Read));
    const std::int64_t size = StreamSize(s.get());
    std::vector<std::uint8_t> bytes;
    if (size >= static_cast<std::int64_t>(kMinimumFileSize)) {
        // The headers first, so that a file that is no metafile is refused
        // before the rest of it is read.
        std::uint8_t head[kPlaceableHeaderBytes + kStandardHeaderBytes];
        const std::size_t headSize = static_cast<std::size_t>(std::min<std::int64_t>(size, sizeof head));
        ReadExact(s.get(), head, static_cast<std::int64_t>(headSize));
        const std::size_t at = StandardHeaderAt(head, headSize);
        if (at == std::string::npos) {
            WriteLog("WMF: no standard metafile header at the start of " + path);
            ImportWmfBytes(nullptr, 0);
            return;
        }
        // The standard header gives the metafile's length in words; a file
        // claiming less than its header, or more than the file holds, is read
        // to its end.
        const std::uint64_t words = Word(head, at + 6) | (std::uint64_t{Word(head, at + 8)} << 16);
        std::uint64_t length = static_cast<std::uint64_t>(size);
        if (2 * words >= kStandardHeaderBytes && at + 2 * words < length) {
            WriteLog("WMF: " + std::to_string(length - at - 2 * words) + " bytes after the metafile's own length (" +
                     std::to_string(2 * words) + " bytes) are left out");
            length = at + 2 * words;
        }
        bytes.resize(static_cast<std::size_t>(length));
        std::copy(head, head + std::min<std::uint64_t>(headSize, length), bytes.begin());
        if (length > headSize)
            ReadExact(s.get(), bytes.data() + headSize, static_cast<std::int64_t>(length - headSize));
    }
    ImportWmfBytes(bytes.data(), bytes.size());
}

}  // namespace kvd::dxf
