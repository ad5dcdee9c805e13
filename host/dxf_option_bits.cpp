/*
 * Finds the 4-byte option word in the bytes of an options file, and reads it from the file on
 * disk.
 */
#include "host/dxf_option_bits.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace kvdhost {

std::optional<std::size_t> OptionBitsOffset(const std::vector<std::uint8_t>& b) {
    auto u16 = [&](std::size_t at) {
        std::uint16_t v;
        std::memcpy(&v, b.data() + at, 2);
        return v;
    };
    const bool tagged = b.size() > 4 && u16(0) == 0 && u16(2) != 0 && b.size() >= 6 && u16(4) > 65519;
    if (tagged) {
        // Records are tag, length, data. The file MinimalOptionsFile builds has tag 0 at 0, tag
        // 0x7FFF with 8 data bytes at 6 and tag 1 at 18, which gives offset 22. Tag 0x7FFE ends
        // the walk.
        for (std::size_t at = 0; at + 4 <= b.size();) {
            const std::uint16_t tag = u16(at), len = u16(at + 2);
            if (tag == 1 && len == 4 && at + 8 <= b.size()) return at + 4;
            if (tag == 0x7FFE) break;
            at += 4 + static_cast<std::size_t>(len);
        }
        return std::nullopt;
    }
    // Any other file of at least four bytes holds the word at its start.
    if (b.size() >= 4) return 0;
    return std::nullopt;
}

std::uint32_t ReadDxfOptionBits(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<std::size_t> at = OptionBitsOffset(b);
    if (!at) return 0;
    std::uint32_t bits;
    std::memcpy(&bits, b.data() + *at, 4);
    return bits;
}

}  // namespace kvdhost
