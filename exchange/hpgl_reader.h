// The HPGL import: pen moves, lines, circles and arcs of a plot file into
// ImportList, in plotter units (0.025 mm). docs/formats.md describes what
// is read and how the commands that real plotting programs write are taken.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kvd::dxf {

// The page onto which SC maps its user range: A3 landscape in plotter units.
inline constexpr double kHpglPageWidth = 16800.0;   // 420 mm
inline constexpr double kHpglPageHeight = 11880.0;  // 297 mm

// Reads `path` into ImportList (files shorter than 10 bytes give an empty
// list). Throws kvd::Error when it cannot be opened or read.
void ImportHpglFile(const std::string& path);
// The same on bytes already in memory.
void ImportHpglBytes(const std::uint8_t* data, std::size_t size);

}  // namespace kvd::dxf
