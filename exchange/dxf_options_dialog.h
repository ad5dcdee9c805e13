// The dialog "Importa/esporta formato DXF" that edits the exchange options.
#pragma once
#include <string>

#include "ui/form.h"

namespace kvd::dxf {

// Fourteen check boxes, one per option bit, the five layer-name edits, OK
// (saves the options file) and Cancel (saves nothing).
class TDxfForm : public ui::Form {
public:
    TDxfForm();

private:
    void FormShow();
    void OkClick();
};

// Loads the options, takes `language` (UTF-8, its first 128 characters)
// when it is not empty, and runs the dialog modally; OK saves the options.
void ShowDxfOptionsDialog(const std::string& language);

}  // namespace kvd::dxf
