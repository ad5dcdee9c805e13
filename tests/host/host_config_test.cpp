/*
 * Checks two parts of the host configuration: the DXF colour palette, and the settings file
 * reader. A settings file overrides the values from DefaultHostConfig. The result is turned into a
 * settings stream, and the library's LoadDfltByVar reads it back to confirm each value. Each
 * malformed line must raise a HostError that names its line.
 */
#include "host/host_config.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "base/host_settings.h"
#include "base/streams.h"
#include "host/errors.h"

using namespace kvdhost;

// The palette is indexed by DXF colour number, so index 1 is the first colour and p[0] is never
// looked at.
TEST(HostPalette, DxfColourNumbers) {
    std::vector<std::uint32_t> p = DxfPalette();
    struct Case {
        int index;
        std::uint32_t rgb;  // as written: 0xRRGGBB
    } cases[] = {{1, 0xFF0000}, {7, 0xFFFFFF}, {9, 0xC0C0C0}, {10, 0xFF0000}, {11, 0xFF7F7F}, {20, 0xFF3F00},
                 {30, 0xFF7F00}, {134, 0x009999}, {135, 0x4C9999}, {249, 0x4C262F}, {250, 0x333334}, {255, 0xFFFFFF}};
    for (const Case& c : cases) {
        // Entries are stored with red in the low byte: a stored 0x0000FF is red and must compare
        // as 0xFF0000.
        std::uint32_t bgr = p[static_cast<std::size_t>(c.index)];
        // Swaps bytes 0 and 2 so that the stored value can be compared with the table's 0xRRGGBB
        // form.
        std::uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        EXPECT_EQ(rgb, c.rgb) << c.index;
    }
}

TEST(HostConfig, SettingsFileOverridesDefaultsAndNamesBadLines) {
    // The process id in the name keeps two test runs on one machine from writing the same file.
    std::string path = "/tmp/kvdhost-config-" + std::to_string(::getpid()) + ".ini";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadHostConfigFile opens it.
    std::ofstream(path) << "# a comment\nlanguage = ENGLISH\nmarking_records = off\ntool_diameter = 12.5\n"
                           "material = MARMO\ntombstone_model = /opt/host/MODELLO.ZW7\ntombstone_folder = /srv/out\n"
                           "side_walls = on\n";
    HostConfig c = DefaultHostConfig("/opt/host");
    ReadHostConfigFile(path, c);
    EXPECT_EQ(c.language, "ENGLISH");
    EXPECT_FALSE(c.markingRecords);
    EXPECT_FLOAT_EQ(c.toolDiameter, 12.5f);
    // The file has no drawing folder line, so the default built from the host folder survives the
    // read.
    EXPECT_EQ(c.drawingFolder, "/opt/host/DRAWINGS");

    // The stream reads back through the libraries' own reader.
    std::vector<std::uint8_t> bytes = HostSettingsStream(c);
    kvd::StreamPtr s(kvd::NewMemoryStream(bytes.data(), bytes.size()));
    kvd::HostSettings settings;
    kvd::WorkRecord work;
    std::vector<std::uint8_t> r952;
    std::uint8_t presence = kvd::LoadDfltByVar(s.get(), settings, work, r952);
    // Both the first and the last presence bits must be set, so the stream was read from start to
    // end.
    EXPECT_EQ(presence & (kvd::kHostPresenceFirst | kvd::kHostPresenceLast), kvd::kHostPresenceFirst | kvd::kHostPresenceLast);
    EXPECT_EQ(settings.LanguageName(), "ENGLISH");
    EXPECT_FALSE(settings.MarkingRecordsEnabled());
    // Colour 11 is 0xFF7F7F in the palette test above; the settings hold it with red in the low
    // byte.
    EXPECT_EQ(settings.HostPalette(11), 0x7F7FFFu);
    EXPECT_FLOAT_EQ(work.ToolDiameter(), 12.5f);
    EXPECT_EQ(settings.MaterialName(), "MARMO");
    EXPECT_EQ(settings.TombstoneModelFile(), "/opt/host/MODELLO.ZW7");
    EXPECT_EQ(settings.TombstoneOutputFolder(), "/srv/out");
    EXPECT_TRUE(settings.OffersSideWalls());
    EXPECT_EQ(DefaultHostConfig("/opt/host").material, "GRANITO") << "the preview shows stone out of the box";

    const std::string longName = "material = " + std::string(32, 'M') + "\n";
    for (std::string bad : {std::string("colour = red\n"), std::string("machine_type = 9\n"),
                            std::string("tool_diameter = ten\n"), std::string("just words\n"), longName,
                            std::string("side_walls = maybe\n")}) {
        std::ofstream(path) << "language = X\n" << bad;
        try {
            // `c` is reused after the successful read, so the rejection comes from the bad line
            // and not from an empty configuration.
            ReadHostConfigFile(path, c);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const HostError& e) {
            EXPECT_NE(std::string(e.what()).find(":2:"), std::string::npos) << e.what();
        }
    }
    std::remove(path.c_str());
}
