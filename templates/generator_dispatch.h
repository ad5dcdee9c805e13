// The generator of each tab.
#pragma once
#include "templates/template_tabs.h"

namespace kvd {

// Sets MarkingIndex to the tab's kind, then runs the generator of the tab on
// TemplateParams, appending through AddShapeElement. False for a tab whose
// generator is not built yet (it emits nothing).
bool RunGenerator(TemplateTab tab);
bool GeneratorBuilt(TemplateTab tab);

}  // namespace kvd
