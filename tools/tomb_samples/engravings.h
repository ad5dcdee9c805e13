// Line drawings to engrave, in record coordinates (millimetres, Y growing
// downwards as on the preview).
#pragma once
#include "engine/files/owned_element_list.h"

namespace tomb_samples {

// A laurel branch: a curved stem with pairs of leaves.
kvd::files::OwnedElementList LaurelBranch();
// The outline of a Latin cross with a second outline inside it.
kvd::files::OwnedElementList Cross();

}  // namespace tomb_samples
