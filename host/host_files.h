// Files kvdhost reads and writes for people and scripts.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kvd/element.h"

namespace kvdhost {

// The whole file; throws HostError "cannot read PATH: <the system's reason>".
std::string ReadTextFile(const std::string& path);

// Writes through a temporary file beside the target, renamed over it when
// complete; throws HostError "cannot write PATH: <reason>".
void WriteTextFileAtomically(const std::string& path, const std::string& text);
void WriteBinaryFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes);

// Throws HostError "cannot write PATH: <reason>" when no file can be made at
// `path` (its folder is missing or not writable, or it is a folder itself).
void CheckWritable(const std::string& path);

// The outputs of one command. Every path is checked when it is added, before
// the command does anything; each output goes to a temporary file beside its
// target, and Commit renames them all over their targets at the end. What was
// not committed is removed, so a failed or cancelled command leaves no output
// and no good file replaced.
class OutputFiles {
public:
    OutputFiles() = default;
    ~OutputFiles();
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    // Registers an output (an empty path is ignored) and checks it.
    void Add(const std::string& path);
    // The temporary file of a registered output, for writers that make the
    // file themselves; it keeps the target's extension.
    std::string TempFor(const std::string& path) const;
    // Writes the text into the output's temporary file.
    void Stage(const std::string& path, const std::string& text);
    // Renames every output's temporary file over its target; an output whose
    // temporary file was never made is then an error naming it.
    void Commit();

private:
    std::map<std::string, std::string> temps_;  // target -> temporary file
};

// The elements of a drawing file: the JSON form (an element list), or a piece
// stream (its first non-empty list), told apart by their content. Anything
// else is refused with HostError naming the file and the reason.
std::vector<kvd::TTempElement> ReadDrawingFile(const std::string& path);

// One line per element: index, code, class, X, Y, Z, bulge.
void PrintElementTable(const std::vector<kvd::TTempElement>& elements, std::FILE* out);

}  // namespace kvdhost
