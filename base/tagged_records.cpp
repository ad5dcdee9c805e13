/*
 * Writes and reads a framing of a 4-byte header, with the id and then the payload length each
 * stored low byte first, followed by the payload. The free functions write records straight to a
 * stream. TaggedRecordBuffer builds the same bytes in memory, so the value of the length record
 * can be patched once the total is known. TaggedReader walks the headers, checks payloads against
 * the stream size taken at construction, and logs oversized and unknown records.
 */
#include "base/tagged_records.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "base/streams.h"

namespace kvd {

void WriteTaggedRecord(KvdStream* stream, std::uint16_t id, std::uint16_t length, const void* data) {
    std::uint8_t header[4] = {static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>(id >> 8),
                              static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8)};
    WriteAll(stream, header, sizeof header);
    if (length != 0) WriteAll(stream, data, length);
}

void WriteTaggedU16(KvdStream* stream, std::uint16_t id, std::uint16_t value) {
    // The payload is the value's bytes as they lie in memory, so their order follows the
    // machine's, unlike the header's.
    WriteTaggedRecord(stream, id, 2, &value);
}

void WriteTaggedLength(KvdStream* stream, std::int64_t totalLength) {
    WriteTaggedRecord(stream, kTaggedLengthId, 8, &totalLength);
}

TaggedRecordBuffer::TaggedRecordBuffer(std::size_t expectedSize) : bytes_(expectedSize) {}

void TaggedRecordBuffer::Record(std::uint16_t id, std::uint16_t length, const void* data) {
    const std::size_t at = size_;
    // The end is advanced first, then the vector grows to at least double its size. Example: 4096
    // bytes with size_ 4094 and a 10-byte record gives size_ 4108 and 8192 bytes.
    size_ += 4 + std::size_t{length};
    if (size_ > bytes_.size()) bytes_.resize(std::max(size_, 2 * bytes_.size()));
    std::uint8_t* out = bytes_.data() + at;
    out[0] = static_cast<std::uint8_t>(id & 0xFF);
    out[1] = static_cast<std::uint8_t>(id >> 8);
    out[2] = static_cast<std::uint8_t>(length & 0xFF);
    out[3] = static_cast<std::uint8_t>(length >> 8);
    if (length != 0) std::memcpy(out + 4, data, length);
}

std::size_t TaggedRecordBuffer::Length(std::int64_t totalLength) {
    Record(kTaggedLengthId, 8, &totalLength);
    // The value occupies the last 8 bytes of the record. In an empty buffer, the record ends at 12
    // and the value starts at 4.
    return size_ - 8;
}

void TaggedRecordBuffer::SetLength(std::size_t valueAt, std::int64_t totalLength) {
    // valueAt must be a value returned by Length; it is not checked.
    std::memcpy(bytes_.data() + valueAt, &totalLength, 8);
}

void TaggedRecordBuffer::WriteTo(KvdStream* stream) const {
    WriteAll(stream, bytes_.data(), static_cast<std::int64_t>(size_));
}

TaggedReader::TaggedReader(KvdStream* stream, std::string readerName)
    : stream_(stream), name_(std::move(readerName)), size_(std::max<std::int64_t>(0, StreamSize(stream))) {}

std::int64_t TaggedReader::position() const { return StreamPosition(stream_); }

bool TaggedReader::Next(TaggedHeader& header) {
    std::int64_t pos = position();
    // Four bytes left would hold exactly one header with no payload; that header is not read, and
    // the walk ends.
    if (pos < 0 || size_ - pos < 5) return false;
    std::uint8_t raw[4];
    ReadExact(stream_, raw, 4);
    header.id = static_cast<std::uint16_t>(raw[0] | (raw[1] << 8));
    header.length = static_cast<std::uint16_t>(raw[2] | (raw[3] << 8));
    return true;
}

bool TaggedReader::PayloadFits(const TaggedHeader& header) {
    // The position now lies just past the header, so this checks the payload's end.
    if (position() + header.length <= size_) return true;
    if (LogWanted())
        WriteLog(name_ + " ERROR: record " + std::to_string(header.id) + " of " + std::to_string(header.length) +
                 " bytes runs past the end");
    return false;
}

std::size_t TaggedReader::CopyPayload(const TaggedHeader& header, void* field, std::size_t fieldSize) {
    std::size_t n = std::min<std::size_t>(header.length, fieldSize);
    ReadExact(stream_, field, static_cast<std::int64_t>(n));
    if (n < header.length) {
        if (LogWanted())
            WriteLog(name_ + " long record :" + std::to_string(header.id) + " " + std::to_string(header.length) +
                     " (field " + std::to_string(fieldSize) + ")");
        // The rest of the payload is skipped so that the next header is read at its own start.
        StreamSkip(stream_, header.length - static_cast<std::int64_t>(n));
    }
    return n;
}

void TaggedReader::SkipPayload(const TaggedHeader& header) { StreamSkip(stream_, header.length); }

void TaggedReader::SkipExtra(const TaggedHeader& header) {
    // The line is made only when the log takes it; the skip is the same.
    TailFromStream(stream_, header.length,
                   LogWanted() ? name_ + " extra :" + std::to_string(header.id) + " " + std::to_string(header.length)
                               : std::string());
}

}  // namespace kvd
