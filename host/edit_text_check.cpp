/*
 * Checks a text meant for a numeric edit of the templates dialog. The control's slot and its
 * case-insensitive name select an entry of the slot table. The text is then parsed with the
 * dialog's own readers and held to the range of that entry's type.
 */
#include "host/edit_text_check.h"

#include <cfloat>
#include <cmath>

#include "kvd/real48.h"
#include "templates/parameter_editing_slots.h"
#include "templates/parameter_editing_text.h"

namespace kvdhost {

namespace {

// Folds only ASCII A to Z, so "Width" matches "WIDTH", while all other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> RefusedEditText(const std::string& control, const std::string& text) {
    using kvd::templates::SlotType;
    const int slot = kvd::templates::SlotOfEdit(control);
    // Slot 0 means the control is not a numeric edit, so any text passes.
    if (slot == 0) return std::nullopt;
    for (const kvd::templates::SlotDef& def : kvd::templates::SlotTable()) {
        // The first entry that matches both the slot and the name decides.
        if (def.slot != slot || !SameName(def.control, control)) continue;
        const std::string name(def.control);
        auto decimal = [&](long double max) -> std::optional<std::string> {
            auto v = kvd::templates::ReadDecimal(text);
            if (!v) return name + " takes a number (decimal point \".\"), not \"" + text + "\"";
            // Compares the magnitude, so the limit holds for negative values as well.
            if (std::fabs(*v) > max) return name + " takes a number up to " + std::to_string(static_cast<double>(max)) +
                                            ", not \"" + text + "\"";
            return std::nullopt;
        };
        auto whole = [&](long long min, long long max) -> std::optional<std::string> {
            auto v = kvd::templates::ReadInteger(text);
            if (!v) return name + " takes a whole number, not \"" + text + "\"";
            if (*v < min || *v > max)
                return name + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                       ", not \"" + text + "\"";
            return std::nullopt;
        };
        switch (def.type) {
            case SlotType::R6: return decimal(kvd::kReal48Max);
            case SlotType::D8:
            case SlotType::Quad: return decimal(DBL_MAX);
            case SlotType::F4: return decimal(FLT_MAX);
            case SlotType::LinkedHole: return decimal(DBL_MAX);
            case SlotType::I4: return whole(INT32_MIN, INT32_MAX);
            // From 0 to 65535, so "70000" and "-1" are both refused.
            case SlotType::U2: return whole(0, 0xFFFF);
            case SlotType::Count: return whole(INT32_MIN, INT32_MAX);  // the dialog limits it to its range
            default: return std::nullopt;                              // text fields
        }
    }
    // A slot with no matching table entry accepts the text.
    return std::nullopt;
}

}  // namespace kvdhost
