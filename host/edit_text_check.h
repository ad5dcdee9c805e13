// The texts the templates dialog's edits accept, checked before kvdhost sets
// them: the dialog quietly keeps the old value for a text it cannot read (so
// that a person half-way through typing loses nothing), which a script would
// never notice.
#pragma once
#include <optional>
#include <string>

namespace kvdhost {

// Why `text` is not a value of the edit `control`, or nothing when it is (or
// when the control is not a numeric edit of the templates dialog). Uses the
// dialog's own number rules: a decimal number with "." (blanks around it
// allowed, an empty text reads as 0), whole numbers for the counting fields,
// within the field's range.
std::optional<std::string> RefusedEditText(const std::string& control, const std::string& text);

}  // namespace kvdhost
