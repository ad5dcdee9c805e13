// The six exports of libKvdDxf.so.
#include <exception>
#include <new>
#include <string>

#include "base/log.h"
#include "exchange/dxf_import.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_options_dialog.h"
#include "exchange/dxf_palette.h"
#include "exchange/dxf_writer.h"
#include "exchange/hpgl_reader.h"
#include "exchange/import_list.h"
#include "exchange/wmf_reader.h"
#include "kvd/error.h"
#include "kvd/kvddxf.h"
#include "ui/input_state.h"

namespace {

// Runs the body of an export: whatever escapes it leaves as a kvd::Error
// (written to the log first), the only exception type callers catch.
template <typename F>
void Guarded(const char* exportName, F&& body) {
    // The text of whatever escaped is kept here, so logging and rethrowing happen after the catch
    // handlers have finished.
    std::string message;
    try {
        body();
        return;
    } catch (const kvd::Error& e) {
        // A kvd::Error keeps its own message, without the export name in front.
        message = e.what();
    } catch (const std::bad_alloc&) {
        message = std::string(exportName) + ": out of memory";
    } catch (const std::exception& e) {
        message = std::string(exportName) + ": " + e.what();
    } catch (...) {
        message = std::string(exportName) + ": unknown exception";
    }
    // A failure while logging is swallowed, so the caller still receives the original message.
    try {
        kvd::WriteLog(message);
    } catch (...) {
    }
    throw kvd::Error(message);
}

}  // namespace

// With Shift held, only the options dialog is shown and *list stays untouched; otherwise *list is
// nulled before the import, so a throwing import leaves it null.
KVD_EXPORT void DXFtoTEMP(kvd::TTempElement** list, kvd::TDxfImportInfo* info, const char16_t* fileName) {
    Guarded("DXFtoTEMP", [&] {
        kvd::InitLog(kvd::kModuleExchange);
        if (kvd::ui::ShiftDown()) {
            kvd::dxf::ShowDxfOptionsDialog({});
            return;
        }
        if (!list || !info) throw kvd::Error("DXFtoTEMP: no list variable or no info record");
        *list = nullptr;
        // Messages from an earlier call are cleared so that only this import's messages are shown
        // at the end.
        kvd::dxf::ImportMessages().clear();
        kvd::dxf::ImportDxfFile(kvd::dxf::FileNameFromUtf16(fileName), *info);
        *list = kvd::dxf::ImportListHead;
        kvd::dxf::ShowImportMessages();
    });
}

// Unlike DXFtoTEMP, it neither starts the log nor clears or shows import messages.
KVD_EXPORT void HpglToTemp(kvd::TTempElement** list, const std::uint8_t* fileName) {
    Guarded("HpglToTemp", [&] {
        if (!list) throw kvd::Error("HpglToTemp: no list variable");
        *list = nullptr;
        kvd::dxf::ImportHpglFile(kvd::dxf::FileNameFromShortString(fileName));
        *list = kvd::dxf::ImportListHead;
    });
}

KVD_EXPORT void WMFtoTemp(kvd::TTempElement** list, const std::uint8_t* fileName) {
    Guarded("WMFtoTemp", [&] {
        if (!list) throw kvd::Error("WMFtoTemp: no list variable");
        *list = nullptr;
        kvd::dxf::ImportWmfFile(kvd::dxf::FileNameFromShortString(fileName));
        *list = kvd::dxf::ImportListHead;
    });
}

KVD_EXPORT void DisposeDXFfromTEMP() {
    // Frees the list the last import handed out through *list.
    Guarded("DisposeDXFfromTEMP", [] { kvd::dxf::DisposeImportList(); });
}

KVD_EXPORT void DXFout(kvd::TTempElement** listA, kvd::TTempElement** drawing, kvd::TTempElement** listC,
                       const std::uint8_t* nameOrLanguage, std::uint16_t* flags) {
    Guarded("DXFout", [&] {
        kvd::InitLog(kvd::kModuleExchange);
        // A null flags pointer counts as flag word 0, which means a plain export.
        const std::uint16_t flagWord = flags ? *flags : 0;
        const std::string name = kvd::dxf::FileNameFromShortString(nameOrLanguage);
        // In dialog mode nothing is written: the options are edited, reloaded, and the work-plane
        // option is reported back through *flags.
        if (flagWord & kvd::kDxfOutDialog) {
            kvd::dxf::ShowDxfOptionsDialog(name);
            kvd::dxf::LoadDxfOptions();
            if (flags) {
                *flags = static_cast<std::uint16_t>(*flags & ~kvd::kDxfOutWorkPlaneOption);
                if (kvd::dxf::DxfOptions.Bit(kvd::dxf::obExportWorkPlane)) *flags |= kvd::kDxfOutWorkPlaneOption;
            }
            return;
        }
        kvd::dxf::ImportMessages().clear();
        kvd::dxf::LoadDxfOptions();
        // Any null list variable is passed on as an empty list (nullptr).
        kvd::dxf::WriteDxfFile(name, listA ? *listA : nullptr, drawing ? *drawing : nullptr,
                               listC ? *listC : nullptr, flagWord);
        kvd::dxf::ShowImportMessages();
    });
}

KVD_EXPORT void LoadDxfColoursTable(std::uint32_t* table) {
    Guarded("LoadDxfColoursTable", [&] {
        // A null table is ignored, and no palette is filled.
        if (table) kvd::dxf::FillDxfPalette(table);
    });
}
