#include "exchange/dxf_out_buffer.h"

#include <cstdlib>
#include <new>
#include <string>

namespace kvd::dxf {

DxfOutBuffer::~DxfOutBuffer() { std::free(begin_); }

void DxfOutBuffer::Reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    const std::size_t used = size();
    // realloc of a large block remaps its pages instead of copying them, so
    // growing never holds two copies of the file.
    void* p = std::realloc(begin_, bytes);
    if (!p) throw std::bad_alloc();
    begin_ = static_cast<char*>(p);
    end_ = begin_ + used;
    capacity_ = bytes;
}

void DxfOutBuffer::Grow(std::size_t more) {
    std::size_t wanted = capacity_ < 65536 ? 65536 : capacity_ + capacity_ / 2;
    if (wanted < size() + more) wanted = size() + more;
    Reserve(wanted);
}

void DxfOutBuffer::GroupInt(std::string_view code, std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (width > 0 && digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    Group(code, digits);
}

}  // namespace kvd::dxf
