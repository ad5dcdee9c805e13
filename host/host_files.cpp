/*
 * Reads and writes the files of kvdhost commands so that a failure never leaves a half-written
 * target. Every write goes to a hidden temporary beside the target (TempName) and is renamed over
 * it only when complete. Single files use WriteBinaryFileAtomically. Commands with several outputs
 * register them in OutputFiles, which checks each path up front, lets writers fill the temporaries
 * and renames them all in Commit; its destructor deletes whatever was not committed.
 * ReadDrawingFile tells the JSON form from a piece stream by content.
 */
#include "host/host_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/element_json.h"
#include "host/errors.h"
#include "host/piece_commands.h"

namespace kvdhost {

namespace fs = std::filesystem;

namespace {

// Turns an errno value into the "cannot write PATH: reason" or "cannot read PATH: reason" message.
HostError SystemError(const std::string& what, const std::string& path, int error) {
    return HostError(what + " " + path + ": " + std::strerror(error));
}

std::string TempName(const std::string& path) {
    // Beside the target, so that the rename stays on one file system; the
    // target's extension last, for writers that choose the format by it.
    fs::path p(path);
    // Example: "out/a.dxf" in process 4711 gives "out/.a.dxf.tmp-4711.dxf". The process id keeps
    // two concurrent runs off one temporary, and the leading dot hides it from plain listings.
    std::string name = "." + p.filename().string() + ".tmp-" + std::to_string(::getpid()) + p.extension().string();
    return (p.parent_path() / name).string();
}

void WriteFile(const std::string& target, const std::string& file, const void* data, std::size_t size) {
    // errno is cleared so that a failing fopen which sets none is reported as EIO rather than as a
    // stale error.
    errno = 0;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) throw SystemError("cannot write", target, errno ? errno : EIO);
    bool ok = std::fwrite(data, 1, size, f) == size;
    // Saved at once because fflush and fclose may overwrite errno; the first failure is the one
    // reported.
    int error = errno;
    ok = std::fflush(f) == 0 && ok;
    if (!ok && !error) error = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        if (!error) error = errno ? errno : EIO;
        // The partial temporary is removed so a failed write leaves nothing behind.
        std::remove(file.c_str());
        throw SystemError("cannot write", target, error);
    }
}

}  // namespace

std::string ReadTextFile(const std::string& path) {
    std::error_code ec;
    // A folder is refused with EISDIR before opening, since the stream alone would not name that
    // reason. The error_code form keeps a failing check from throwing.
    if (fs::is_directory(path, ec)) throw SystemError("cannot read", path, EISDIR);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SystemError("cannot read", path, errno ? errno : ENOENT);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void CheckWritable(const std::string& path) {
    if (path.empty()) throw HostError("an output file name is empty");
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw SystemError("cannot write", path, EISDIR);
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) parent = ".";
    // Making an entry needs write and search permission on the folder. A bare file name has an
    // empty parent, which is checked as the current folder.
    if (::access(parent.c_str(), W_OK | X_OK) != 0) throw SystemError("cannot write", path, errno);
    // An existing target must itself be writable; a missing target is fine once the folder check
    // has passed.
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) throw SystemError("cannot write", path, errno);
}

void WriteBinaryFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes) {
    CheckWritable(path);
    const std::string tmp = TempName(path);
    WriteFile(path, tmp, bytes.data(), bytes.size());
    // The rename replaces the target in one step because the temporary lies on the same file
    // system. errno is saved before remove can change it.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        int error = errno;
        std::remove(tmp.c_str());
        throw SystemError("cannot write", path, error);
    }
}

void WriteTextFileAtomically(const std::string& path, const std::string& text) {
    WriteBinaryFileAtomically(path, std::vector<unsigned char>(text.begin(), text.end()));
}

OutputFiles::~OutputFiles() {
    // After a full Commit, temps_ is empty. After a failed or skipped Commit, every remaining
    // temporary is deleted, including ones never made.
    for (const auto& [target, temp] : temps_) std::remove(temp.c_str());
}

void OutputFiles::Add(const std::string& path) {
    if (path.empty()) return;
    CheckWritable(path);
    // Only the name is recorded; the file appears when Stage or an outside writer makes it. Adding
    // a path twice keeps one entry.
    temps_[path] = TempName(path);
}

std::string OutputFiles::TempFor(const std::string& path) const {
    auto it = temps_.find(path);
    // An unregistered path gives an empty string.
    return it == temps_.end() ? std::string() : it->second;
}

void OutputFiles::Stage(const std::string& path, const std::string& text) {
    auto it = temps_.find(path);
    if (it == temps_.end()) throw HostError("internal error: " + path + " is not an output of this command");
    WriteFile(path, it->second, text.data(), text.size());
}

void OutputFiles::Commit() {
    // Outputs that were made are put in place even when one was not made (a
    // script that ended the dialog before its preview picture was taken):
    // the drawing is kept, and the missing file is the error.
    std::string missing;
    // Entries are erased as they are handled, in target-path order. A rename failure therefore
    // leaves that entry and the rest for the destructor to delete.
    for (auto it = temps_.begin(); it != temps_.end(); it = temps_.erase(it)) {
        if (!fs::exists(it->second)) {
            if (missing.empty()) missing = it->first;
            continue;
        }
        if (std::rename(it->second.c_str(), it->first.c_str()) != 0) throw SystemError("cannot write", it->first, errno);
    }
    // Only the first missing target in map order is named.
    if (!missing.empty()) throw HostError("cannot write " + missing + ": it was not made");
}

namespace {

// A piece stream opens with its start record: tag 0, length 2, $FFF3.
bool LooksLikePieceStream(const std::string& bytes) {
    static const char kStart[] = {0, 0, 2, 0, 0, 0, '\xF3', '\xFF'};
    return bytes.size() >= sizeof kStart && std::memcmp(bytes.data(), kStart, sizeof kStart) == 0;
}

// The JSON form is an array; blanks and a byte-order mark may come first.
bool LooksLikeJsonList(const std::string& bytes) {
    // An empty or all-blank file gives false. Only the first non-blank byte is tested, so the
    // parser still judges the rest.
    std::size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
    return i < bytes.size() && bytes[i] == '[';
}

}  // namespace

std::vector<kvd::TTempElement> ReadDrawingFile(const std::string& path) {
    const std::string bytes = ReadTextFile(path);
    try {
        // JSON is tried first; any parser exception is rethrown with the path in front.
        if (LooksLikeJsonList(bytes)) return ElementsFromJson(bytes);
        if (LooksLikePieceStream(bytes)) {
            // The file is loaded again by path. The first non-empty list is the drawing, and a
            // stream whose lists are all empty gives no elements.
            LoadedPiece p = LoadPieceFile(path);
            for (auto& l : p.lists)
                if (!l.empty()) return l;
            return {};
        }
    } catch (const std::exception& e) {
        throw HostError(path + ": " + e.what());
    }
    // Reached when neither test matched; the message tells an empty file apart from other content.
    throw HostError(path + ": " + (bytes.empty() ? "an empty file" : "not a drawing") +
                    ": neither a JSON element list nor a piece stream");
}

void PrintElementTable(const std::vector<kvd::TTempElement>& elements, std::FILE* out) {
    std::fprintf(out, "%6s %4s %5s %12s %12s %10s %12s\n", "#", "code", "class", "X", "Y", "Z", "bulge");
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const kvd::TTempElement& e = elements[i];
        unsigned code = kvd::KindCode(e.Kind);
        // Start records show 0 in the bulge column whatever their Bulge field holds.
        std::fprintf(out, "%6zu %4u %5u %12.4f %12.4f %10.4f %12.8f\n", i, code, kvd::KindClass(e.Kind), e.X.ToDouble(),
                     e.Y.ToDouble(), e.Z.ToDouble(), code == kvd::ecStart ? 0.0 : e.Bulge.ToDouble());
    }
}

}  // namespace kvdhost
