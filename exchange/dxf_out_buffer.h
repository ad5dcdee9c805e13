// The lines of a DXF file as they are made: one growing block of bytes that
// holds the whole file, each group written as its code line and its value
// line, each line ended by CR LF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/dxf_number_format.h"

namespace kvd::dxf {

class DxfOutBuffer {
public:
    DxfOutBuffer() = default;
    ~DxfOutBuffer();
    DxfOutBuffer(const DxfOutBuffer&) = delete;
    DxfOutBuffer& operator=(const DxfOutBuffer&) = delete;

    // Makes room for `bytes` in all. Memory the file does not reach is
    // never touched, so a generous estimate costs address space only.
    void Reserve(std::size_t bytes);

    void Line(std::string_view text) {
        Ensure(text.size() + 2);
        Put(text);
        PutEol();
    }
    // The code line exactly as given ("  0", " 10", "9" ...), then the value.
    void Group(std::string_view code, std::string_view value) {
        Ensure(code.size() + value.size() + 4);
        Put(code);
        PutEol();
        Put(value);
        PutEol();
    }
    void GroupReal(std::string_view code, double value, int decimals = kDxfCoordinateDecimals) {
        Ensure(code.size() + kDxfRealMaxChars + 4);
        Put(code);
        PutEol();
        end_ = FormatDxfReal(end_, value, decimals);
        PutEol();
    }
    // An integer value right-aligned in `width` characters (0: no padding).
    void GroupInt(std::string_view code, std::int64_t value, int width = 6);

    const char* data() const { return begin_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
    std::string_view view() const { return {begin_, size()}; }

private:
    void Ensure(std::size_t more) {
        if (capacity_ - static_cast<std::size_t>(end_ - begin_) < more) Grow(more);
    }
    void Grow(std::size_t more);
    void Put(std::string_view s) {
        if (!s.empty()) __builtin_memcpy(end_, s.data(), s.size());
        end_ += s.size();
    }
    void PutEol() {
        end_[0] = '\r';
        end_[1] = '\n';
        end_ += 2;
    }

    char* begin_ = nullptr;
    char* end_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace kvd::dxf
