// Where the option bits lie in the bytes of a KvdDxf.DEF file, so that kvdhost
// can read or change them without loading the library: the data of record 1
// in the tagged form, the first four bytes of the older 744-byte image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvdhost {

inline constexpr std::uint32_t kInchToMmOptionBit = 1u << 5;

// Offset of the 4-byte option word, or nothing when the file holds none.
std::optional<std::size_t> OptionBitsOffset(const std::vector<std::uint8_t>& file);

// The option bits of the file at `path`; 0 (every option off, as the library
// takes it) when there is no file or it holds no option word.
std::uint32_t ReadDxfOptionBits(const std::string& path);

}  // namespace kvdhost
