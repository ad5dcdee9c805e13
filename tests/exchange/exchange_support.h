// Common ground of the exchange tests: the import list as plain points,
// fixture files, and a scratch host folder.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/log.h"
#include "exchange/import_list.h"
#include "kvd/element.h"

namespace kvd::dxf::test {

// A record cut down to its kind code and its X and Y, the fields that comparisons between contours
// use.
struct Point {
    unsigned code;
    double x, y;
};

// The records of ImportList, in list order.
inline std::vector<TTempElement> ImportedElements() {
    std::vector<TTempElement> out;
    // Each record is copied by value. The copies keep the Next fields of the list, so only their
    // other fields are used here.
    for (const TTempElement* e = ImportListHead; e; e = e->Next) out.push_back(*e);
    return out;
}

inline std::vector<Point> ImportedPoints() {
    std::vector<Point> out;
    for (const TTempElement& e : ImportedElements())
        out.push_back({KindCode(e.Kind), e.X.ToDouble(), e.Y.ToDouble()});
    return out;
}

// The contours of ImportList: each a start and the elements after it.
inline std::vector<std::vector<Point>> ImportedContours() {
    std::vector<std::vector<Point>> out;
    for (const Point& p : ImportedPoints()) {
        // A new contour opens at each start record. If the list begins with a record that is not a
        // start, that record opens a contour of its own, so nothing is dropped. For example, the
        // codes [line, start, line] give [[line], [start, line]].
        if (p.code == ecStart || out.empty()) out.emplace_back();
        out.back().push_back(p);
    }
    return out;
}

inline void ExpectPoints(const std::vector<Point>& got, const std::vector<Point>& want, double tolerance = 1e-6) {
    // ASSERT stops the test on a size mismatch, so the loop never reads past the end of got.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].code, want[i].code) << "element " << i;
        EXPECT_NEAR(got[i].x, want[i].x, tolerance) << "element " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tolerance) << "element " << i;
    }
}

inline std::string FixturePath(const std::string& relative) {
    const char* src = std::getenv("KVD_SOURCE_DIR");
    // When KVD_SOURCE_DIR is unset, the path is taken relative to the working directory.
    return std::string(src ? src : ".") + "/tests/fixtures/" + relative;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // This reads every byte unchanged. A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

inline bool PendingLogHas(const std::string& part) {
    for (const std::string& l : PendingLogLines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// A host folder of its own per test (KVD_HOST_DIR), removed afterwards;
// the import list is given back after each test.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and the process id make the folder distinct for each test and each
        // parallel run.
        dir_ = std::filesystem::temp_directory_path() /
               ("kvd_exchange_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ::setenv("KVD_HOST_DIR", dir_.c_str(), 1);
        // The log is reset here and in TearDown, so PendingLogHas sees only this test's lines.
        ResetLogForTesting();
    }
    void TearDown() override {
        DisposeImportList();
        ResetLogForTesting();
        // The error_code overload lets a failed removal pass without throwing from TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The text is written byte for byte, with no line-end translation.
    void WriteFile(const std::string& name, const std::string& text) const {
        WriteFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    std::filesystem::path dir_;
};

}  // namespace kvd::dxf::test
