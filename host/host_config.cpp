/*
 * Builds the settings the CAM libraries expect from kvdhost's HostConfig: defaults derived from a
 * host folder, overridden line by line from a key = value file, then packed into the library's
 * settings and machining records. Fill is the one place that maps config fields onto settings
 * slots. HostSettingsStream and HostSettingsBlock both call it on fresh records, so the tagged
 * stream and the fixed block carry the same values. DxfPalette computes the 256 DXF colours that
 * Fill stores in the settings.
 */
#include "host/host_config.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "base/host_settings.h"
#include "base/streams.h"
#include "base/work_record.h"
#include "host/errors.h"

namespace kvdhost {

// Every folder except the tombstone folder is a fixed subfolder of hostFolder; the tombstone list
// goes into hostFolder itself. Example: "/srv/kvd" gives drawingFolder "/srv/kvd/DRAWINGS".
HostConfig DefaultHostConfig(const std::string& hostFolder) {
    HostConfig c;
    c.hostFolder = hostFolder;
    c.drawingFolder = hostFolder + "/DRAWINGS";
    c.machiningFolder = hostFolder + "/MACHINING";
    c.pictureFolder = hostFolder + "/PICTURES";
    c.fontFolder = hostFolder + "/FONTS";
    c.outboxFolder = hostFolder + "/OUTBOX";
    c.tombstoneFolder = hostFolder;
    return c;
}

namespace {

// Strips spaces, tabs and carriage returns at both ends, so CRLF files parse like LF ones. A line
// holding only these gives an empty string.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Accepts only the eight lowercase spellings. "True" or "2" return false, which the reader reports
// as a bad value, and out is left as it was.
bool ParseBool(const std::string& v, bool& out) {
    if (v == "1" || v == "on" || v == "yes" || v == "true") return out = true, true;
    if (v == "0" || v == "off" || v == "no" || v == "false") return out = false, true;
    return false;
}

// A text for a settings field of `max` characters: a longer one is refused
// rather than cut, so the libraries never see half a file name.
bool ParseText(const std::string& v, std::size_t max, std::string& out) {
    if (v.size() > max) return false;
    out = v;
    return true;
}

// Requires the whole value to be one number in the classic locale. "3.5" read as an int stops at
// "." and fails the eof test, "12 mm" fails the same way, and an empty value fails the read. out
// changes only on success.
template <typename T>
bool ParseNumber(const std::string& v, T& out) {
    std::istringstream in(v);
    in.imbue(std::locale::classic());
    T x;
    if (!(in >> x) || !in.eof()) return false;
    out = x;
    return true;
}

}  // namespace

void ReadHostConfigFile(const std::string& path, HostConfig& c) {
    std::ifstream in(path);
    if (!in) throw HostError("cannot open settings file " + path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // n counts every line read, comments and blanks included, so the error prefix names the
        // line as an editor shows it.
        ++n;
        auto hash = line.find('#');
        // A '#' anywhere ends the line, so no value can contain one.
        if (hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        // Only the first '=' splits the line, so a value may itself contain '='.
        auto eq = line.find('=');
        const std::string where = path + ":" + std::to_string(n) + ": ";
        if (eq == std::string::npos) throw HostError(where + "expected key = value");
        std::string key = Trim(line.substr(0, eq)), v = Trim(line.substr(eq + 1));
        bool ok = true;
        // Text keys take the value as it is, even when empty. Numeric and boolean keys set ok, and
        // range checks run after the parse: machine_type = 8 parses but fails the 0..7 check.
        if (key == "language") c.language = v;
        else if (key == "language_font") c.languageFont = v;
        else if (key == "language_charset") ok = ParseNumber(v, c.languageCharset);
        else if (key == "marking_records") ok = ParseBool(v, c.markingRecords);
        else if (key == "machine_type") ok = ParseNumber(v, c.machineType) && c.machineType >= 0 && c.machineType <= 7;
        else if (key == "default_color_index") ok = ParseNumber(v, c.defaultColorIndex) && c.defaultColorIndex >= 0 && c.defaultColorIndex <= 255;
        else if (key == "drawing_folder") c.drawingFolder = v;
        else if (key == "machining_folder") c.machiningFolder = v;
        else if (key == "picture_folder") c.pictureFolder = v;
        else if (key == "font_folder") c.fontFolder = v;
        else if (key == "outbox_folder") c.outboxFolder = v;
        else if (key == "tool_diameter") ok = ParseNumber(v, c.toolDiameter) && c.toolDiameter >= 0;
        else if (key == "cut_width") ok = ParseNumber(v, c.cutWidth) && c.cutWidth >= 0;
        else if (key == "machining_name") c.machiningName = v;
        else if (key == "material") ok = ParseText(v, 31, c.material);
        else if (key == "tombstone_model") ok = ParseText(v, 127, c.tombstoneModel);
        else if (key == "tombstone_folder") ok = ParseText(v, 127, c.tombstoneFolder);
        else if (key == "side_walls") ok = ParseBool(v, c.sideWalls);
        else throw HostError(where + "unknown setting " + key);
        // ok is false for any refused parse, range or length, and the raw value is quoted back.
        if (!ok) throw HostError(where + "bad value for " + key + ": " + v);
    }
}

// Index 0 stays 0. Indices 1..9 are fixed colours, 10..249 are 24 hues 15 degrees apart with ten
// shades each, and 250..255 form a grey ramp. Each entry is packed with red in the low byte.
std::vector<std::uint32_t> DxfPalette() {
    std::vector<std::uint32_t> p(256, 0);
    auto bgr = [](int r, int g, int b) { return static_cast<std::uint32_t>(r | (g << 8) | (b << 16)); };
    const std::uint32_t first[9] = {bgr(255, 0, 0),   bgr(255, 255, 0), bgr(0, 255, 0),     bgr(0, 255, 255),   bgr(0, 0, 255),
                                    bgr(255, 0, 255), bgr(255, 255, 255), bgr(128, 128, 128), bgr(192, 192, 192)};
    for (int i = 1; i <= 9; ++i) p[i] = first[i - 1];
    const int brightness[5] = {255, 204, 153, 127, 76};
    for (int i = 10; i <= 249; ++i) {
        // Worked example: i = 10 gives hue 0 and k 0, so red 1, green 0 and blue 0 at brightness
        // 255, which is (255, 0, 0). i = 11 has an odd k, so each channel is lifted halfway to
        // white: (255, 127, 127), still at brightness[0].
        double hue = (i / 10 - 1) * 15.0;
        int k = i % 10;
        // The fully saturated colour of the hue, each channel 0..1.
        auto channel = [&](double offset) {
            // Ramps up over 0..60, is full from 60 to 180, ramps down over 180..240 and is zero
            // beyond. The offsets 120, 0 and 240 shift this one shape to give red, green and blue.
            double h = std::fmod(hue + offset, 360.0);
            if (h < 60) return h / 60;
            if (h < 180) return 1.0;
            if (h < 240) return (240 - h) / 60;
            return 0.0;
        };
        double c[3] = {channel(120), channel(0), channel(240)};  // red, green, blue
        int rgb[3];
        for (int j = 0; j < 3; ++j) {
            double v = (k % 2) ? 0.5 + c[j] / 2 : c[j];
            // k / 2 picks one brightness for each pair of shades, so k = 8 and k = 9 both use 76.
            // floor keeps each channel within 0..255.
            rgb[j] = static_cast<int>(std::floor(v * brightness[k / 2]));
        }
        p[i] = bgr(rgb[0], rgb[1], rgb[2]);
    }
    const int greys[6] = {0x33, 0x5B, 0x84, 0xAD, 0xD6, 0xFF};
    for (int i = 0; i < 6; ++i) p[250 + i] = bgr(greys[i], greys[i], greys[i]);
    p[250] = bgr(0x33, 0x33, 0x34);
    return p;
}

namespace {

// Starts from the library defaults, so every slot not named here keeps its default. It then
// overwrites the host fields and the 256 palette entries, which go into consecutive U32 slots 141
// through 396. The work record is cleared before the current machining is set, so nothing of an
// earlier machining remains.
void Fill(const HostConfig& c, kvd::HostSettings& s, kvd::WorkRecord& w) {
    kvd::SetHostDefaults(s);
    s.SetString(403, c.language);
    s.SetString(891, c.languageFont);
    s.SetByte(892, static_cast<std::uint8_t>(c.languageCharset));
    s.SetByte(408, static_cast<std::uint8_t>(c.markingRecords ? 0x80 : 0));
    // The mask keeps the byte within 0..7 even for a config that was not read from a file.
    s.SetByte(37, static_cast<std::uint8_t>(c.machineType & 7));
    s.SetByte(71, static_cast<std::uint8_t>(c.defaultColorIndex));
    s.SetString(5, c.drawingFolder);
    s.SetString(6, c.machiningFolder);
    s.SetString(7, c.pictureFolder);
    s.SetString(8, c.fontFolder);
    s.SetString(76, c.material);
    s.SetString(129, c.tombstoneModel);
    s.SetString(130, c.tombstoneFolder);
    s.SetByte(1503, c.sideWalls ? 9 : 0);  // a level of 9 or more offers the side walls
    std::vector<std::uint32_t> palette = DxfPalette();
    for (int i = 0; i < 256; ++i) s.SetU32(static_cast<std::uint16_t>(141 + i), palette[static_cast<std::size_t>(i)]);
    s.SetReal(20, 0.001L);  // semi-axes up to this give no ellipse
    s.SetReal(11, 1e-9L);   // lines closer to parallel than this do not meet
    w.Clear();
    w.SetToolDiameter(c.toolDiameter);
    w.SetCutWidth(c.cutWidth);
    w.Name.assign(c.machiningName);
}

}  // namespace

// Fills fresh records and saves them into a memory stream; the returned bytes are the stream's
// contents after SaveDfltByVar.
std::vector<std::uint8_t> HostSettingsStream(const HostConfig& c) {
    kvd::HostSettings s;
    kvd::WorkRecord w;
    Fill(c, s, w);
    kvd::StreamPtr stream(kvd::NewMemoryStream());
    kvd::SaveDfltByVar(stream.get(), s, w);
    return *kvd::MemoryStreamBytes(stream.get());
}

std::vector<std::uint8_t> HostSettingsBlock(const HostConfig& c) {
    kvd::HostSettings s;
    kvd::WorkRecord w;
    Fill(c, s, w);
    // Zero-filled first, so any byte SaveHostBlock does not write stays 0.
    std::vector<std::uint8_t> block(kvd::kHostBlockSize, 0);
    kvd::SaveHostBlock(s, w, block.data());
    return block;
}

}  // namespace kvdhost
