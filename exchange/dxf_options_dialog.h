// The dialog "Importa/esporta formato DXF" that edits the exchange options.
#pragma once
#include <string>

namespace kvd::dxf {

// Loads the options, takes `language` (first 128 characters) when it is not
// empty, and runs the dialog modally; OK saves the options.
void ShowDxfOptionsDialog(const std::string& language);

}  // namespace kvd::dxf
