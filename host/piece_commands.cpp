/*
 * Loads and saves piece files through the Ardatalink exports LoadPieceByVar and SavePieceByVar,
 * and runs the "piece dump" and "piece save" commands on them. Loading copies the record and its
 * four element lists into host vectors, then gives the library's lists back by loading an empty
 * stream into the same record. Saving fills a fresh record allocated with LowNew with a
 * length-prefixed Windows-1252 name and four linked lists of element copies. Dump prints the name
 * and a table per list and can stage a JSON form; save checks the output, the name and every input
 * before the library writes anything.
 */
#include "host/piece_commands.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <cstring>
#include <exception>

#include "base/cp1252.h"

#include "host/element_json.h"
#include "host/host_stream.h"
#include "host/host_files.h"
#include "host/errors.h"
#include "host/library_loader.h"
#include "host/low_memory.h"

namespace kvdhost {

using kvd::TPieceRecord;
using kvd::TTempElement;

// The length is QString::size(), counted in UTF-16 units, so a character outside the Basic
// Multilingual Plane takes two char16_t values.
std::u16string Utf16(const std::string& utf8) {
    QString s = QString::fromUtf8(utf8.c_str());
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

namespace {

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string PieceNameOf(const TPieceRecord& r) {
    // PieceName[0] is the length byte, and the text follows it; the length is capped at the array
    // size minus one so a bad length byte cannot read past the array.
    std::size_t n = std::min<std::size_t>(r.PieceName[0], sizeof r.PieceName - 1);
    return kvd::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(r.PieceName + 1), n));
}

// Builds a linked list below 4 GiB from element copies (the host's own memory).
TTempElement* LinkLowList(const std::vector<TTempElement>& elements) {
    // Returns nullptr for an empty vector; otherwise a doubly linked list whose head has a null
    // Prev and whose tail has a null Next.
    TTempElement* head = nullptr;
    TTempElement* tail = nullptr;
    for (const TTempElement& src : elements) {
        auto* e = LowNew<TTempElement>();
        *e = src;
        // The copy carries the source's Next pointer, which must not leak into the new list.
        e->Next = nullptr;
        e->Prev = tail;
        if (tail) tail->Next = e;
        else head = e;
        tail = e;
    }
    return head;
}

}  // namespace

// Converts one code point at a time, so the error can name the exact character Windows-1252 lacks
// rather than just failing on the whole name.
std::string PieceNameToCp1252(const std::string& utf8) {
    QString name = QString::fromUtf8(utf8.c_str());
    std::string out;
    for (char32_t cp : name.toUcs4()) {
        std::string one;
        kvd::AppendUtf8(one, cp);
        bool lossy = false;
        std::string byte = kvd::Utf8ToCp1252(one, '?', &lossy);
        if (lossy) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
            throw HostError("the piece name cannot hold \"" + one + "\" (" + code +
                            "): piece names are Windows-1252 text");
        }
        out += byte;
    }
    // The limit is checked on the converted bytes; in Windows-1252 each character is one byte, so
    // 75 bytes are 75 characters. An empty name passes.
    if (out.size() > 75) throw HostError("a piece name holds at most 75 characters, not " + std::to_string(out.size()));
    return out;
}

LoadedPiece LoadPieceFile(const std::string& path) {
    Library lib("Ardatalink");
    auto load = lib.Get<LoadPieceByVarFn>("LoadPieceByVar");
    // The export takes the address of this pointer and fills the record it points to.
    auto* record = LowNew<TPieceRecord>();
    // A null stream makes the export read the named file.
    KvdStream* none = nullptr;
    std::u16string name = Utf16(path);
    std::exception_ptr failure;
    try {
        load(name.c_str(), &none, &record, false);
    } catch (...) {
        // The error is kept rather than thrown, so the release call below still runs.
        failure = std::current_exception();  // what was read stays the library's: give it back first
    }
    LoadedPiece out;
    if (!failure) {
        out.record = *record;
        kvd::Ptr32<TTempElement>* heads[4] = {&record->List0, &record->List1, &record->List2, &record->List3};
        // ElementsOf copies each list into a vector; the library's nodes stay the library's.
        for (int i = 0; i < 4; ++i) out.lists[i] = ElementsOf(*heads[i]);
        // The copied record must not point at lists that the release call below frees.
        out.record.List0 = out.record.List1 = out.record.List2 = out.record.List3 = nullptr;
        out.record.DisplayObject = nullptr;
    }
    // Give the library's lists back: loading an empty stream into the same record frees them.
    HostMemoryStream empty;
    KvdStream* s = empty.stream();
    // The second call names no file and passes an empty stream. It runs whether or not loading
    // succeeded, and before any rethrow.
    load(nullptr, &s, &record, false);
    if (failure) std::rethrow_exception(failure);
    return out;
}

void SavePieceFile(const std::string& path, const std::string& name, const std::vector<TTempElement> (&lists)[4]) {
    Library lib("Ardatalink");
    auto save = lib.Get<SavePieceByVarFn>("SavePieceByVar");
    auto* record = LowNew<TPieceRecord>();
    // The name is converted first, so an invalid name throws before any list is linked.
    const std::string stored = PieceNameToCp1252(name);
    // Pascal-style name: byte 0 holds the length, at most 75 after the check above.
    record->PieceName[0] = static_cast<std::uint8_t>(stored.size());
    std::memcpy(record->PieceName + 1, stored.data(), stored.size());
    record->List0 = LinkLowList(lists[0]);
    record->List1 = LinkLowList(lists[1]);
    record->List2 = LinkLowList(lists[2]);
    record->List3 = LinkLowList(lists[3]);
    KvdStream* none = nullptr;
    std::u16string file = Utf16(path);
    // Null stream: the export writes to the named file.
    save(file.c_str(), &none, &record);
}

std::string PieceToJson(const LoadedPiece& p) {
    const TPieceRecord& r = p.record;
    std::string out = "{\n";
    out += "\"PieceName\": " + JsonString(PieceNameOf(r)) + ",\n";
    out += "\"PieceData0\": \"" + HexBytes(r.PieceData0, sizeof r.PieceData0) + "\",\n";
    // Each field is copied into v, and its four bytes are written in memory order.
    auto u32 = [&](const char* key, std::uint32_t v) { out += std::string("\"") + key + "\": \"" + HexBytes(&v, 4) + "\",\n"; };
    u32("PieceData8", r.PieceData8);
    u32("PieceData12", r.PieceData12);
    u32("PieceData16", r.PieceData16);
    u32("PieceData20", r.PieceData20);
    u32("PieceData24", r.PieceData24);
    u32("PieceData28", r.PieceData28);
    u32("PieceData32", r.PieceData32);
    out += "\"PieceData112\": \"" + HexBytes(r.PieceData112, sizeof r.PieceData112) + "\",\n";
    out += "\"PieceData136\": \"" + HexBytes(r.PieceData136, sizeof r.PieceData136) + "\",\n";
    out += "\"PieceData160\": \"" + HexBytes(&r.PieceData160, 2) + "\",\n";
    out += "\"PieceHeader\": \"" + HexBytes(r.PieceHeader, sizeof r.PieceHeader) + "\"";
    for (int i = 0; i < 4; ++i) {
        std::string list = ElementListToJson(p.lists[i]);
        while (!list.empty() && list.back() == '\n') list.pop_back();
        out += ",\n\"List" + std::to_string(i) + "\": " + list;
    }
    return out + "\n}\n";
}

namespace {

// A file operand: anything that starts with "-" is an option kvdhost does not know.
const std::string& Operand(const std::string& a) {
    // Rejects a dash-led argument before it could be taken as a file name.
    if (!a.empty() && a[0] == '-') throw UsageError("unknown option " + a);
    return a;
}

}  // namespace

int CmdPiece(const Args& a) {
    if (a.empty()) throw UsageError("piece takes dump or save");
    if (a[0] == "dump") {
        // Dump accepts exactly "dump FILE" or "dump FILE --json OUT". For other shapes, a stray
        // option is reported by name first: "dump a.piece -x" throws "unknown option -x" rather
        // than the usage line.
        if (a.size() != 2 && !(a.size() == 4 && a[2] == "--json")) {
            for (std::size_t i = 2; i < a.size(); ++i)
                if (a[i] != "--json") Operand(a[i]);
            throw UsageError("piece dump FILE [--json OUT]");
        }
        const std::string& file = Operand(a[1]);
        OutputFiles outputs;
        // The JSON output is registered before the piece is loaded; it is staged and committed
        // only after loading and printing succeed.
        if (a.size() == 4) outputs.Add(a[3]);
        LoadedPiece p;
        try {
            p = LoadPieceFile(file);
        } catch (const std::exception& e) {
            // Prefixes the file name so the library's message says which file failed.
            throw HostError(file + ": " + e.what());
        }
        std::printf("PieceName: %s\n", PieceNameOf(p.record).c_str());
        for (int i = 0; i < 4; ++i) {
            std::printf("List%d: %zu elements\n", i, p.lists[i].size());
            PrintElementTable(p.lists[i], stdout);
        }
        if (a.size() == 4) {
            outputs.Stage(a[3], PieceToJson(p));
            outputs.Commit();
        }
        return 0;
    }
    if (a[0] == "save") {
        if (a.size() < 2) throw UsageError("piece save OUT [--name TEXT] [--list0 IN] ... [--list3 IN]");
        const std::string& out = Operand(a[1]);
        std::string name;
        std::string inputs[4];
        // Options come in name/value pairs; a repeated option keeps its last value.
        for (std::size_t i = 2; i < a.size(); i += 2) {
            // Takes "--name" and the seven-character "--list0" to "--list3"; "--list4" or "--list"
            // is refused.
            if (a[i] != "--name" && !(a[i].size() == 7 && a[i].rfind("--list", 0) == 0 && a[i][6] >= '0' && a[i][6] <= '3'))
                throw UsageError("unknown option " + a[i]);
            if (i + 1 >= a.size()) throw UsageError(a[i] + " needs a value");
            if (a[i] == "--name") name = a[i + 1];
            else inputs[a[i][6] - '0'] = a[i + 1];
        }
        // Everything that can fail comes before the output is touched; the
        // library then replaces it only with a whole piece.
        CheckWritable(out);
        // Called only for its check; the result is dropped and SavePieceFile converts the name
        // again.
        PieceNameToCp1252(name);
        std::vector<TTempElement> lists[4];
        for (int i = 0; i < 4; ++i)
            if (!inputs[i].empty()) lists[i] = ReadDrawingFile(inputs[i]);
        SavePieceFile(out, name, lists);
        // The name is printed as the user gave it, in UTF-8, not in its stored form.
        std::printf("%s: piece \"%s\" with %zu, %zu, %zu, %zu elements\n", out.c_str(), name.c_str(), lists[0].size(),
                    lists[1].size(), lists[2].size(), lists[3].size());
        return 0;
    }
    throw UsageError("piece takes dump or save, not " + a[0]);
}

}  // namespace kvdhost
