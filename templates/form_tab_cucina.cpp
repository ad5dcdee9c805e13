// Tab "Piano cucina": kitchen top (kind 1) with its item pages (holes,
// reinforcements, joint and through cuts), the edge inclinations and the
// side walls ("Alzatine", one page per side).
#include "templates/form_layout.h"
#include "templates/form_tabs.h"

namespace kvd::templates {
namespace {
using namespace layout;
// P is the tab's own sheet; the size, count, marking and item-page rows sit directly on it.
constexpr std::string_view P = "TabSheet6";
// K is PageControl2, declared on P at row 13. The hole page, every KVD_BAR_PAGE sheet, the
// inclination page and the side-wall page attach to it.
constexpr std::string_view K = "PageControl2";
// S is PageControl6, nested in TabSheet19; the four KVD_SIDE_PAGE sheets attach to it, not to K.
constexpr std::string_view S = "PageControl6";
// Both the "Distanza" row and the "Altezza generale" row start here, and their edits start at
// kSideX + 124 = 260.
constexpr int kSideX = 136;  // right of the side ticks

// Expands to a sheet on K, a radio group captioned "Max " followed by max, and three label/edit
// pairs on rows 2..4. All the arguments are pasted into string literals, so they must be literals.
// For example, ("TabSheet13", …, "RadioGroup4", "6", "34", "35", "36") gives RadioGroup4 "Max 6"
// and Edit34, Edit35 and Edit36.
#define KVD_BAR_PAGE(sheet, caption, group, max, ex, ey, el)                      \
    Sheet(sheet, K, caption), Radio(group, sheet, "Max " max, 0, 2, "", 1),       \
        Lbl("LabelE" ex, sheet, "Orizzontale", 2), Num("Edit" ex, sheet, 2, "Orizzontale"), \
        Lbl("LabelE" ey, sheet, "Verticale", 3), Num("Edit" ey, sheet, 3, "Verticale"),     \
        Lbl("LabelE" el, sheet, "Lunghezza", 4), Num("Edit" el, sheet, 4, "Lunghezza")

// Expands to a sheet on S with five label/edit pairs on rows 0..4: the wall height and its four
// edge inclinations. "Destra" gives Edit179 for the height and Edit164..Edit167 for the
// inclinations.
#define KVD_SIDE_PAGE(sheet, caption, eh, ea, ed, eb, es)                                        \
    Sheet(sheet, S, caption), Lbl("LabelE" eh, sheet, "Altezza", 0), Num("Edit" eh, sheet, 0, "Altezza"), \
        Lbl("LabelE" ea, sheet, "Inclinazione alto", 1), Num("Edit" ea, sheet, 1, "Inclinazione alto"),    \
        Lbl("LabelE" ed, sheet, "Inclinazione destra", 2), Num("Edit" ed, sheet, 2, "Inclinazione destra"), \
        Lbl("LabelE" eb, sheet, "Inclinazione basso", 3), Num("Edit" eb, sheet, 3, "Inclinazione basso"),   \
        Lbl("LabelE" es, sheet, "Inclinazione sinistra", 4), Num("Edit" es, sheet, 4, "Inclinazione sinistra")

// Rows restart from 0 under each parent, and every sheet's entry comes before the controls placed
// on it. Edit numbers do not follow row order: on TabSheet12, Edit182 sits between Edit30 and
// Edit31. CheckBox18 and CheckBox19 share row 8 side by side. The CheckListBox1 items run Alto,
// Destra, Basso, Sinistra, the same order as TabSheet20..23. The "Altezza generale" check box
// stands where the label of Edit177 would be. PageControl6 starts at RowY(4) - 8, below the list,
// and is 5 * kRowH + 40 tall, enough for the five rows of each side page.
constexpr ControlSpec kTable[] = {
    Lbl("LabelE22", P, "Larghezza", 0),
    Num("Edit22", P, 0, "Larghezza"),
    Lbl("LabelE23", P, "Altezza", 1),
    Num("Edit23", P, 1, "Altezza"),
    Lbl("LabelE24", P, "Numero fori", 2),
    Num("Edit24", P, 2, "Numero fori"),
    Lbl("LabelE25", P, "Numero rinforzi orizzontali", 3),
    Num("Edit25", P, 3, "Numero rinforzi orizzontali"),
    Lbl("LabelE26", P, "Numero rinforzi verticali", 4),
    Num("Edit26", P, 4, "Numero rinforzi verticali"),
    Lbl("LabelE27", P, "Numero tagli incastro", 5),
    Num("Edit27", P, 5, "Numero tagli incastro"),
    Lbl("LabelE28", P, "Numero passanti orizz.", 6),
    Num("Edit28", P, 6, "Numero passanti orizz."),
    Lbl("LabelE29", P, "Numero passanti vert.", 7),
    Num("Edit29", P, 7, "Numero passanti vert."),
    Check("CheckBox18", P, "Alzatine", 8, 0, 120),
    Check("CheckBox19", P, "Esporta in un solo gruppo", 8, 1, 180),
    // marking of the kind
    Lbl("LabelE108", P, "Marcatura", 9),
    Text("Edit108", P, 9, "Marcatura", 30),
    Lbl("LabelC6", P, "Colore", 10),
    Colour("ColorBox6", P, 10),
    Lbl("LabelE129", P, "Quantità", 11),
    Num("Edit129", P, 11, "Quantità"),
    Lbl("LabelE137", P, "Direzione", 12),
    Num("Edit137", P, 12, "Direzione"),
    // item pages
    Pages("PageControl2", P, 13, 11),
    Sheet("TabSheet12", K, "Foro"),
    Radio("RadioGroup3", "TabSheet12", "Max 3", 0, 2, "", 1),
    Lbl("LabelE30", "TabSheet12", "Orizzontale", 2),
    Num("Edit30", "TabSheet12", 2, "Orizzontale"),
    Lbl("LabelE182", "TabSheet12", "Distanza da destra", 3),
    Num("Edit182", "TabSheet12", 3, "Distanza da destra"),
    Lbl("LabelE31", "TabSheet12", "Verticale", 4),
    Num("Edit31", "TabSheet12", 4, "Verticale"),
    Lbl("LabelE32", "TabSheet12", "Larghezza", 5),
    Num("Edit32", "TabSheet12", 5, "Larghezza"),
    Lbl("LabelE33", "TabSheet12", "Altezza", 6),
    Num("Edit33", "TabSheet12", 6, "Altezza"),
    Radio("RadioGroup2", "TabSheet12", "Speciali", 7, 2, "Nessuno\nSinistra\nDestra\nEntrambi", 4),
    Check("CheckBox22", "TabSheet12", "posizione orizzontale dal centro", 9, 0, kPageW - 30),
    KVD_BAR_PAGE("TabSheet13", "Rinforzo orizz.", "RadioGroup4", "6", "34", "35", "36"),
    KVD_BAR_PAGE("TabSheet14", "Rinforzo vert.", "RadioGroup5", "8", "37", "38", "39"),
    KVD_BAR_PAGE("TabSheet15", "Incastro", "RadioGroup6", "2", "40", "41", "42"),
    KVD_BAR_PAGE("TabSheet16", "Passante orizz.", "RadioGroup7", "2", "43", "44", "45"),
    KVD_BAR_PAGE("TabSheet17", "Passante vert.", "RadioGroup8", "2", "46", "47", "48"),
    Sheet("TabSheet18", K, "Inclinazione"),
    Lbl("LabelE90", "TabSheet18", "Inclinazione alto", 0),
    Num("Edit90", "TabSheet18", 0, "Inclinazione alto"),
    Lbl("LabelE161", "TabSheet18", "Inclinazione destra", 1),
    Num("Edit161", "TabSheet18", 1, "Inclinazione destra"),
    Lbl("LabelE162", "TabSheet18", "Inclinazione basso", 2),
    Num("Edit162", "TabSheet18", 2, "Inclinazione basso"),
    Lbl("LabelE163", "TabSheet18", "Inclinazione sinistra", 3),
    Num("Edit163", "TabSheet18", 3, "Inclinazione sinistra"),
    // side walls
    Sheet("TabSheet19", K, "Alzatine"),
    {"CheckListBox1", ControlClass::CheckListBox, "TabSheet19", "", kLabelX, RowY(0), 120, 3 * kRowH + 16, {},
     "Alto\nDestra\nBasso\nSinistra"},
    {"LabelE176", ControlClass::Label, "TabSheet19", "Distanza", kSideX, RowY(0) + 3, 120, 16},
    {"Edit176", ControlClass::Edit, "TabSheet19", "", kSideX + 124, RowY(0), 72, 21, "Distanza"},
    {"CheckBox20", ControlClass::CheckBox, "TabSheet19", "Altezza generale", kSideX, RowY(1), 122, 20},
    {"Edit177", ControlClass::Edit, "TabSheet19", "", kSideX + 124, RowY(1), 72, 21, "Altezza generale"},
    {"PageControl6", ControlClass::PageControl, "TabSheet19", "", 4, RowY(4) - 8, kPageW - 24, 5 * kRowH + 40},
    KVD_SIDE_PAGE("TabSheet20", "Alto", "178", "157", "158", "159", "160"),
    KVD_SIDE_PAGE("TabSheet21", "Destra", "179", "164", "165", "166", "167"),
    KVD_SIDE_PAGE("TabSheet22", "Basso", "180", "168", "169", "170", "171"),
    KVD_SIDE_PAGE("TabSheet23", "Sinistra", "181", "172", "173", "174", "175"),
};

#undef KVD_BAR_PAGE
#undef KVD_SIDE_PAGE

}  // namespace

// The table is a constexpr array with static storage, so the returned span stays valid for the
// whole program.
std::span<const ui::ControlSpec> TabCucinaTable() { return kTable; }

}  // namespace kvd::templates
