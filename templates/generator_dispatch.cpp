#include "templates/generator_dispatch.h"

#include "templates/shape_output.h"
#include "templates/generators/bathroom_top.h"
#include "templates/generators/coping.h"
#include "templates/generators/corner_top.h"
#include "templates/generators/ellipse.h"
#include "templates/generators/irregular_polygon.h"
#include "templates/generators/kitchen_top.h"
#include "templates/generators/rectangle.h"
#include "templates/generators/regular_polygon.h"
#include "templates/generators/step.h"
#include "templates/generators/straight_cuts.h"
#include "templates/generators/tombstone.h"
#include "templates/template_parameters.h"

namespace kvd {

namespace {
using Generator = void (*)(const TemplateParameters&);

// The composer writes what it generated back into the items (their boxes,
// the text status), and the items live in the record it is given.
void ComposeTombstone(const TemplateParameters&) { GenerateTombstone(TemplateParams); }

// One generator per tab, in page order. A tab without one emits nothing (an
// empty drawing) but still names its kind.
constexpr Generator kGenerators[kTemplateTabs] = {
    GenerateRegularPolygon,    // Regolare
    GenerateRectangle,         // Rettangolo
    GenerateIrregularPolygon,  // Irregolare
    GenerateEllipse,           // Ellisse
    GenerateStraightCuts,      // Tagli rettilinei
    GenerateKitchenTop,        // Piano cucina
    GenerateBathroomTop,       // Top bagno
    GenerateCornerTop,         // Top ad angolo
    ComposeTombstone,          // Lapide
    GenerateStep,              // Scalino
    GenerateCoping,            // Copertina
};

Generator GeneratorOf(TemplateTab tab) {
    const int i = static_cast<int>(tab);
    return (i >= 0 && i < kTemplateTabs) ? kGenerators[i] : nullptr;
}
}  // namespace

bool GeneratorBuilt(TemplateTab tab) { return GeneratorOf(tab) != nullptr; }

bool RunGenerator(TemplateTab tab) {
    // The kind comes first, whether or not anything is drawn: the output
    // records of a confirmed dialog name it.
    MarkingIndex = KindOfTab(tab);
    Generator g = GeneratorOf(tab);
    if (!g) return false;
    g(TemplateParams);
    return true;
}

}  // namespace kvd
