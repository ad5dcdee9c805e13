/*
 * Writes everything in the DXF file except its entities: the HEADER, CLASSES, TABLES and BLOCKS
 * sections before them, and the OBJECTS section and EOF after them. A Skeleton reads the drawing
 * summary and its flavour. The lightweight flavour gets the full set of tables, handles, subclass
 * markers, blocks and objects; the other flavours get a shorter header and only the LTYPE, LAYER
 * and STYLE tables. Layer names and handles come from the summary's colour list and class-layer
 * flags, the same data the entity writer uses for each entity's layer. The handle seed is derived
 * from the highest fixed, layer and entity handle. WriteDxfPrologue must run before the entities
 * and WriteDxfEpilogue after them.
 */
#include "exchange/dxf_writer_skeleton.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace kvd::dxf {

namespace {

using Sv = std::string_view;

// Fixed handles of the lightweight flavour's tables, blocks and objects.
constexpr Sv kFixedHandles[] = {"1",  "2",  "3",  "5",  "6",  "7",  "8",  "9",  "A",  "B",  "C",  "D",  "E",  "F",
                                "10", "12", "13", "14", "15", "16", "17", "18", "19", "1A", "1B", "1C", "1D", "27"};
// The model space block record's handle; TEXT entities in the lightweight flavour name "18" as
// their owner, so the two must stay equal.
constexpr Sv kModelSpaceRecord = "18";
// Handles of the class layers, which HandleSeed counts only when the summary asks for those
// layers.
constexpr Sv kCupsLayerHandle = "F6";
constexpr Sv kStopperLayerHandle = "F13";

// Reads uppercase hexadecimal digits, e.g. "1A" gives 26 and "F13" gives 3859.
std::uint64_t HexValue(Sv handle) {
    std::uint64_t v = 0;
    for (char c : handle) {
        const unsigned d = c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'A' + 10);
        v = v * 16 + d;
    }
    return v;
}

// The colour index in decimal after "E": colour 12 gives "E12", which HexValue reads as 3602.
std::string LayerHandle(std::uint8_t colour) { return "E" + std::to_string(colour); }

// Holds the buffer and summary by reference and fixes lw_ once, so every section decides from the
// same flag which lightweight-only parts to add.
class Skeleton {
public:
    Skeleton(DxfOutBuffer& out, const DxfDrawingSummary& s)
        : out_(out), s_(s), lw_(s.flavour == DxfFlavour::Lightweight) {}

    // Leaves the ENTITIES section open for the entity writer; Epilogue closes it with ENDSEC, so
    // the two calls must bracket the entities.
    void Prologue() {
        Header();
        if (lw_) Classes();
        Tables();
        Blocks();
        out_.Group("  0", "SECTION");
        out_.Group("  2", "ENTITIES");
    }

    void Epilogue() {
        out_.Group("  0", "ENDSEC");
        if (lw_) Objects();
        out_.Group("  0", "EOF");
    }

private:
    // Short helpers: Var writes the "  9" name group, VarI puts an integer under group 70, and
    // VarR puts a real under group 40.
    void G(Sv code, Sv value) { out_.Group(code, value); }
    void I(Sv code, std::int64_t v) { out_.GroupInt(code, v); }
    void Var(Sv name) { G("  9", name); }
    void VarS(Sv name, Sv code, Sv value) {
        Var(name);
        G(code, value);
    }
    void VarI(Sv name, std::int64_t v) {
        Var(name);
        I(" 70", v);
    }
    void VarR(Sv name, Sv value) { VarS(name, " 40", value); }
    void Point3(Sv a, Sv b, Sv c) {
        G(" 10", a);
        G(" 20", b);
        G(" 30", c);
    }

    void Header() {
        G("  0", "SECTION");
        G("  2", "HEADER");
        // The version string comes from DxfVersionOf, one per flavour.
        VarS("$ACADVER", "  1", DxfVersionOf(s_.flavour));
        if (lw_) {
            VarI("$ACADMAINTVER", 0);
            VarS("$DWGCODEPAGE", "  3", "ANSI_1252");
        }
        G("9", "$INSBASE");
        Point3("0.0", "0.0", "0.0");
        // The file's Y runs the other way: its smallest Y is the drawing's largest.
        G("9", "$EXTMIN");
        // Example: record Y from 5 to 40 gives $EXTMIN Y -40 and $EXTMAX Y -5; with no geometry,
        // both corners are written as zero.
        out_.GroupReal(" 10", s_.hasExtents ? s_.minX : 0.0);
        out_.GroupReal(" 20", s_.hasExtents ? -s_.maxY : 0.0);
        if (lw_) G(" 30", "0.0");
        G("9", "$EXTMAX");
        out_.GroupReal(" 10", s_.hasExtents ? s_.maxX : 0.0);
        out_.GroupReal(" 20", s_.hasExtents ? -s_.minY : 0.0);
        if (lw_) G(" 30", "0.0");
        Var("$LIMMIN");
        G(" 10", "0.0");
        G(" 20", "0.0");
        Var("$LIMMAX");
        G(" 10", "420.0");
        G(" 20", "297.0");
        VarI("$ORTHOMODE", 0);
        VarI("$REGENMODE", 1);
        VarI("$FILLMODE", 1);
        VarI("$QTEXTMODE", 0);
        VarI("$MIRRTEXT", 1);
        VarI("$DRAGMODE", 2);
        G("9", "$LTSCALE");
        G(" 40", "25");
        // The lightweight variables follow the ones every flavour shares, before the section ends.
        if (lw_) LightweightHeader();
        G("  0", "ENDSEC");
    }

    // Fixed values for the lightweight flavour; only $HANDSEED depends on the drawing.
    void LightweightHeader() {
        VarI("$OSMODE", 0);
        VarI("$ATTMODE", 1);
        VarR("$TEXTSIZE", "2.5");
        VarR("$TRACEWID", "1.0");
        VarS("$TEXTSTYLE", "  7", "Standard");
        VarS("$CLAYER", "  8", "0");
        VarS("$CELTYPE", "  6", "BYLAYER");
        Var("$CECOLOR");
        I(" 62", 256);
        VarR("$CELTSCALE", "1.0");
        VarI("$DELOBJ", 1);
        VarI("$DISPSILH", 0);
        VarR("$DIMSCALE", "1.0");
        VarR("$DIMASZ", "2.5");
        VarR("$DIMEXO", "0.625");
        VarR("$DIMDLI", "3.75");
        VarR("$DIMRND", "0.0");
        VarR("$DIMDLE", "0.0");
        VarR("$DIMEXE", "1.25");
        VarR("$DIMTP", "0.0");
        VarR("$DIMTM", "0.0");
        VarR("$DIMTXT", "2.5");
        VarR("$DIMCEN", "2.5");
        VarR("$DIMTSZ", "0.0");
        VarI("$DIMTOL", 0);
        VarI("$DIMLIM", 0);
        VarI("$DIMTIH", 0);
        VarI("$DIMTOH", 0);
        VarI("$DIMSE1", 0);
        VarI("$DIMSE2", 0);
        VarI("$DIMTAD", 1);
        VarI("$DIMZIN", 8);
        VarS("$DIMBLK", "  1", "");
        VarI("$DIMASO", 1);
        VarI("$DIMSHO", 1);
        VarS("$DIMPOST", "  1", "");
        VarS("$DIMAPOST", "  1", "");
        VarI("$DIMALT", 0);
        VarI("$DIMALTD", 4);
        VarR("$DIMALTF", "0.0394");
        VarR("$DIMLFAC", "1.0");
        VarI("$DIMTOFL", 1);
        VarR("$DIMTVP", "0.0");
        VarI("$DIMTIX", 0);
        VarI("$DIMSOXD", 0);
        VarI("$DIMSAH", 0);
        VarS("$DIMBLK1", "  1", "");
        VarS("$DIMBLK2", "  1", "");
        VarS("$DIMSTYLE", "  2", "Standard");
        VarI("$DIMCLRD", 0);
        VarI("$DIMCLRE", 0);
        VarI("$DIMCLRT", 0);
        VarR("$DIMTFAC", "1.0");
        VarR("$DIMGAP", "0.625");
        VarI("$DIMJUST", 0);
        VarI("$DIMSD1", 0);
        VarI("$DIMSD2", 0);
        VarI("$DIMTOLJ", 1);
        VarI("$DIMTZIN", 0);
        VarI("$DIMALTZ", 0);
        VarI("$DIMALTTZ", 0);
        VarI("$DIMFIT", 3);
        VarI("$DIMUPT", 0);
        VarI("$DIMUNIT", 8);
        VarI("$DIMDEC", 4);
        VarI("$DIMTDEC", 4);
        VarI("$DIMALTU", 8);
        VarI("$DIMALTTD", 4);
        VarS("$DIMTXSTY", "  7", "Standard");
        VarI("$DIMAUNIT", 0);
        VarI("$LUNITS", 2);
        VarI("$LUPREC", 4);
        VarR("$SKETCHINC", "1.0");
        VarR("$FILLETRAD", "10.0");
        VarI("$AUNITS", 0);
        VarI("$AUPREC", 0);
        VarS("$MENU", "  1", ".");
        VarR("$ELEVATION", "0.0");
        VarR("$PELEVATION", "0.0");
        VarR("$THICKNESS", "0.0");
        VarI("$LIMCHECK", 0);
        VarI("$BLIPMODE", 0);
        VarR("$CHAMFERA", "10.0");
        VarR("$CHAMFERB", "10.0");
        VarR("$CHAMFERC", "20.0");
        VarR("$CHAMFERD", "0.0");
        VarI("$SKPOLY", 0);
        VarR("$TDCREATE", "2455195.729287650");
        VarR("$TDUPDATE", "2455195.729287650");
        VarR("$TDINDWG", "0.0000000000");
        VarR("$TDUSRTIMER", "0.0000000000");
        VarI("$USRTIMER", 1);
        VarS("$ANGBASE", " 50", "0.0");
        VarI("$ANGDIR", 0);
        VarI("$PDMODE", 0);
        VarR("$PDSIZE", "0.0");
        VarR("$PLINEWID", "0.0");
        VarI("$COORDS", 1);
        VarI("$SPLFRAME", 0);
        VarI("$SPLINETYPE", 6);
        VarI("$SPLINESEGS", 8);
        VarI("$ATTDIA", 0);
        VarI("$ATTREQ", 1);
        VarI("$HANDLING", 1);
        // Computed, because the seed must lie above the handles of the layers and entities this
        // drawing adds.
        VarS("$HANDSEED", "  5", HandleSeed(s_));
        // Each of the five surface variables gets 6.
        for (Sv v : {"$SURFTAB1", "$SURFTAB2", "$SURFTYPE", "$SURFU", "$SURFV"}) VarI(v, 6);
        // Writes NAME, ORG, XDIR and YDIR for both the model and paper space UCS, with the axes
        // along X and Y.
        for (Sv prefix : {"$UCS", "$PUCS"}) {
            const std::string p(prefix);
            VarS(p + "NAME", "  2", "");
            Var(p + "ORG");
            Point3("0.0", "0.0", "0.0");
            Var(p + "XDIR");
            Point3("1.0", "0.0", "0.0");
            Var(p + "YDIR");
            Point3("0.0", "1.0", "0.0");
        }
        // $USERI1 to $USERI5 as integers, then $USERR1 to $USERR5 as reals.
        for (char i = '1'; i <= '5'; ++i) VarI(std::string("$USERI") + i, 0);
        for (char i = '1'; i <= '5'; ++i) VarR(std::string("$USERR") + i, "0.0");
        VarI("$WORLDVIEW", 1);
        VarI("$SHADEDGE", 3);
        VarI("$SHADEDIF", 70);
        VarI("$TILEMODE", 1);
        VarI("$MAXACTVP", 48);
        Var("$PINSBASE");
        Point3("0.0", "0.0", "0.0");
        VarI("$PLIMCHECK", 0);
        Var("$PEXTMIN");
        Point3("1.000000E+20", "1.000000E+20", "1.000000E+20");
        Var("$PEXTMAX");
        Point3("-1.000000E+20", "-1.000000E+20", "-1.000000E+20");
        Var("$PLIMMIN");
        G(" 10", "0.0");
        G(" 20", "0.0");
        Var("$PLIMMAX");
        G(" 10", "420.0");
        G(" 20", "297.0");
        VarI("$UNITMODE", 0);
        VarI("$VISRETAIN", 1);
        VarI("$PLINEGEN", 0);
        VarI("$PSLTSCALE", 1);
        VarI("$TREEDEPTH", 3020);
        VarI("$PICKSTYLE", 1);
        VarS("$CMLSTYLE", "  2", "Standard");
        VarI("$CMLJUST", 0);
        VarR("$CMLSCALE", "20.0");
        VarI("$PROXYGRAPHICS", 1);
        VarI("$MEASUREMENT", 1);
    }

    // Declares the LWPOLYLINE class; it is written only in the lightweight flavour, the one whose
    // contours are LWPOLYLINE entities.
    void Classes() {
        G("  0", "SECTION");
        G("  2", "CLASSES");
        G("  0", "CLASS");
        G("  1", "LWPOLYLINE");
        G("  2", "AcDbPolyline");
        G("  3", "\"AutoCAD\"");
        G(" 90", "        0");
        G("280", "     0");
        G("281", "     1");
        G("  0", "ENDSEC");
    }

    // "  0" TABLE, its name, and in the lightweight flavour its handle and subclass.
    void Table(Sv name, Sv handle) {
        G("  0", "TABLE");
        G("  2", name);
        if (lw_) {
            G("  5", handle);
            G("100", "AcDbSymbolTable");
        }
    }
    void Record(Sv type, Sv handle, Sv subclass) {
        G("  0", type);
        G("  5", handle);
        G("100", "AcDbSymbolTableRecord");
        G("100", subclass);
    }
    void EndTable() { G("  0", "ENDTAB"); }

    // Tables come in a fixed order: the viewport only in the lightweight flavour, then line types,
    // layers and styles for all flavours, then the lightweight-only VIEW, UCS, APPID, DIMSTYLE and
    // BLOCK_RECORD tables.
    void Tables() {
        G("  0", "SECTION");
        G("  2", "TABLES");
        if (lw_) Vports();
        Linetypes();
        Layers();
        Styles();
        if (lw_) {
            Table("VIEW", "6");
            // The integer after each TABLE header comes before its records: 0 for the empty VIEW
            // and UCS tables, 1 for APPID's single ACAD record.
            I(" 70", 0);
            EndTable();
            Table("UCS", "7");
            I(" 70", 0);
            EndTable();
            Table("APPID", "9");
            I(" 70", 1);
            Record("APPID", "10", "AcDbRegAppTableRecord");
            G("  2", "ACAD");
            I(" 70", 0);
            EndTable();
            DimStyles();
            Table("BLOCK_RECORD", "1");
            I(" 70", 0);
            // The model space record, whose handle the TEXT entities point back to.
            Record("BLOCK_RECORD", kModelSpaceRecord, "AcDbBlockTableRecord");
            G("  2", "*MODEL_SPACE");
            Record("BLOCK_RECORD", "15", "AcDbBlockTableRecord");
            G("  2", "*PAPER_SPACE");
            EndTable();
        }
        G("  0", "ENDSEC");
    }

    // One *ACTIVE viewport with fixed view values, independent of the drawing's extents.
    void Vports() {
        Table("VPORT", "8");
        I(" 70", 8);
        Record("VPORT", "27", "AcDbViewportTableRecord");
        G("  2", "*ACTIVE");
        I(" 70", 0);
        G(" 10", "0.0");
        G(" 20", "0.0");
        G(" 11", "1.0");
        G(" 21", "1.0");
        G(" 12", "286.236486");
        G(" 22", "148.5");
        G(" 13", "0.0");
        G(" 23", "0.0");
        G(" 14", "10.0");
        G(" 24", "10.0");
        G(" 15", "10.0");
        G(" 25", "10.0");
        G(" 16", "0.0");
        G(" 26", "0.0");
        G(" 36", "1.0");
        G(" 17", "0.0");
        G(" 27", "0.0");
        G(" 37", "0.0");
        G(" 40", "297.0");
        G(" 41", "1.927518");
        G(" 42", "50.0");
        G(" 43", "0.0");
        G(" 44", "0.0");
        G(" 50", "0.0");
        G(" 51", "0.0");
        I(" 71", 0);
        I(" 72", 100);
        I(" 73", 1);
        I(" 74", 1);
        I(" 75", 0);
        I(" 76", 0);
        I(" 77", 0);
        I(" 78", 0);
        EndTable();
    }

    void Linetypes() {
        Table("LTYPE", "5");
        // Both branches leave one LTYPE record open. The lightweight branch writes BYBLOCK,
        // BYLAYER and CONTINUOUS in full and then starts record B; the other just starts a bare
        // LTYPE. The groups after the branch finish that last record.
        if (lw_) {
            I(" 70", 2);
            const Sv names[] = {"BYBLOCK", "BYLAYER", "CONTINUOUS"};
            const Sv handles[] = {"12", "13", "14"};
            for (int i = 0; i < 3; ++i) {
                Record("LTYPE", handles[i], "AcDbLinetypeTableRecord");
                G("  2", names[i]);
                I(" 70", 0);
                G("  3", i == 2 ? "Solid line" : "");
                I(" 72", 65);
                I(" 73", 0);
                G(" 40", "0.0");
            }
            Record("LTYPE", "B", "AcDbLinetypeTableRecord");
        } else {
            G(" 70", "  1");
            G("  0", "LTYPE");
        }
        // The colour and class layers' group 6 names this line type.
        G(" 2", "ZIDADI");
        G(" 70", "  0");
        G(" 3", "SOLID LINE");
        G(" 72", "  65");
        G(" 73", "  0");
        G(" 40", "0.0");
        EndTable();
    }

    // Lightweight layers carry a handle and subclass markers; the colour goes under group 62,
    // padded with two spaces.
    void Layer(Sv handle, Sv name, int colour) {
        G("  0", "LAYER");
        if (lw_) {
            G("  5", handle);
            G("100", "AcDbSymbolTableRecord");
            G("100", "AcDbLayerTableRecord");
        }
        G(" 2", name);
        G(" 70", "  0");
        G(" 62", "  " + std::to_string(colour));
        G(" 6", "ZIDADI");
    }

    void Layers() {
        Table("LAYER", "2");
        // An empty colour list still yields the colour 0 layer written below. Example: colours {1,
        // 5} with the cups layer in the lightweight flavour give 2 + 1 + 0 + 1 = 4.
        const std::size_t colourCount = s_.colourLayers.empty() ? 1 : s_.colourLayers.size();
        const std::size_t count = colourCount + (s_.cupsLayer ? 1 : 0) + (s_.stopperLayer ? 1 : 0) + (lw_ ? 1 : 0);
        G(" 70", "  " + std::to_string(count));
        if (s_.colourLayers.empty()) Layer(LayerHandle(0), ColourLayerName(0), 7);
        // Colour index 0 gets layer colour 7; the names come from ColourLayerName, the same names
        // the entity writer puts on each contour.
        for (std::uint8_t c : s_.colourLayers) Layer(LayerHandle(c), ColourLayerName(c), c == 0 ? 7 : c);
        if (s_.cupsLayer) Layer(kCupsLayerHandle, kCupsLayerName, 7);
        if (s_.stopperLayer) Layer(kStopperLayerHandle, kStopperLayerName, 7);
        if (lw_) {
            // Layer "0" with handle E, which TEXT entities and the blocks' group 8 name.
            Record("LAYER", "E", "AcDbLayerTableRecord");
            G("  2", "0");
            I(" 70", 0);
            I(" 62", 7);
            G("  6", "CONTINUOUS");
        }
        EndTable();
    }

    // One Standard style in every flavour, the style TEXT entities name; in the lightweight
    // flavour, its handle F is what DIMSTYLE's group 340 points to.
    void Styles() {
        Table("STYLE", "3");
        if (lw_) {
            I(" 70", 1);
            Record("STYLE", "F", "AcDbTextStyleTableRecord");
            G("  2", "Standard");
            I(" 70", 0);
            G(" 40", "0.0");
            G(" 41", "1.0");
            G(" 50", "0.0");
            I(" 71", 0);
            G(" 42", "2.5");
            G("  3", "txt");
            G("  4", "");
        } else {
            G(" 70", "  1");
            G("  0", "STYLE");
            G(" 2", "Standard");
            G(" 70", "  0");
            G(" 40", "0.0");
            G(" 41", "1.0");
            G(" 50", "0.0");
            G(" 71", "   0");
            G(" 42", "5.0");
            G(" 3", "txt");
        }
        EndTable();
    }

    // A single Standard dimension style, carrying its handle under group 105 rather than 5.
    void DimStyles() {
        Table("DIMSTYLE", "A");
        I(" 70", 1);
        G("  0", "DIMSTYLE");
        G("105", "1D");
        G("100", "AcDbSymbolTableRecord");
        G("100", "AcDbDimStyleTableRecord");
        G("  2", "Standard");
        I(" 70", 0);
        for (Sv code : {"  3", "  4", "  5", "  6", "  7"}) G(code, "");
        G(" 40", "1.0");
        G(" 41", "0.18");
        G(" 42", "0.0625");
        G(" 43", "0.38");
        G(" 44", "0.18");
        for (Sv code : {" 45", " 46", " 47", " 48"}) G(code, "0.0");
        G("140", "0.18");
        G("141", "0.09");
        G("142", "0.0");
        G("143", "25.4");
        G("144", "1.0");
        G("145", "0.0");
        G("146", "1.0");
        G("147", "0.09");
        I(" 71", 0);
        I(" 72", 0);
        I(" 73", 1);
        I(" 74", 1);
        for (Sv code : {" 75", " 76", " 77", " 78"}) I(code, 0);
        I("170", 0);
        I("171", 2);
        for (Sv code : {"172", "173", "174", "175", "176", "177", "178"}) I(code, 0);
        I("270", 2);
        I("271", 4);
        I("272", 4);
        I("273", 2);
        I("274", 2);
        G("340", "F");
        I("275", 0);
        for (Sv code : {"280", "281", "282"}) I(code, 0);
        I("283", 1);
        for (Sv code : {"284", "285", "286"}) I(code, 0);
        I("287", 3);
        I("288", 0);
        EndTable();
    }

    // An empty block: BLOCK and ENDBLK with their own handles and nothing between them; paper adds
    // group 67 = 1 to both.
    void Block(Sv name, Sv beginHandle, Sv endHandle, bool paper) {
        G("  0", "BLOCK");
        G("  5", beginHandle);
        G("100", "AcDbEntity");
        if (paper) I(" 67", 1);
        G("  8", "0");
        G("100", "AcDbBlockBegin");
        G("  2", name);
        I(" 70", 0);
        Point3("0.0", "0.0", "0.0");
        G("  3", name);
        G("  1", "");
        G("  0", "ENDBLK");
        G("  5", endHandle);
        G("100", "AcDbEntity");
        if (paper) I(" 67", 1);
        G("  8", "0");
        G("100", "AcDbBlockEnd");
    }

    void Blocks() {
        G("  0", "SECTION");
        G("  2", "BLOCKS");
        // Only the lightweight flavour defines the model and paper space blocks; the other
        // flavours write an empty section.
        if (lw_) {
            Block("*MODEL_SPACE", "19", "1A", false);
            Block("*PAPER_SPACE", "16", "17", true);
        }
        G("  0", "ENDSEC");
    }

    // The reactor group, then the owner: the dictionary that holds the object.
    void Reactor(Sv owner) {
        G("102", "{ACAD_REACTORS");
        G("330", owner);
        G("102", "}");
        G("330", owner);
    }

    // The root dictionary C, owned by 0, names ACAD_GROUP in dictionary D and ACAD_MLINESTYLE in
    // dictionary 1B. Dictionary 1B holds the Standard MLINESTYLE 1C, and each child's reactor
    // names its parent.
    void Objects() {
        G("  0", "SECTION");
        G("  2", "OBJECTS");
        G("  0", "DICTIONARY");
        G("  5", "C");
        G("330", "0");
        G("100", "AcDbDictionary");
        G("  3", "ACAD_GROUP");
        G("350", "D");
        G("  3", "ACAD_MLINESTYLE");
        G("350", "1B");
        G("  0", "DICTIONARY");
        G("  5", "D");
        Reactor("C");
        G("100", "AcDbDictionary");
        G("  0", "DICTIONARY");
        G("  5", "1B");
        Reactor("C");
        G("100", "AcDbDictionary");
        G("  3", "Standard");
        G("350", "1C");
        G("  0", "MLINESTYLE");
        G("  5", "1C");
        Reactor("1B");
        G("100", "AcDbMlineStyle");
        G("  2", "Standard");
        I(" 70", 0);
        G("  3", "");
        I(" 62", 256);
        G(" 51", "90.0");
        G(" 52", "90.0");
        // Two elements follow, at offsets 0.5 and -0.5, each with colour and line type by layer.
        I(" 71", 2);
        G(" 49", "0.5");
        I(" 62", 256);
        G("  6", "BYLAYER");
        G(" 49", "-0.5");
        I(" 62", 256);
        G("  6", "BYLAYER");
        G("  0", "ENDSEC");
    }

    DxfOutBuffer& out_;
    const DxfDrawingSummary& s_;
    bool lw_;
};

}  // namespace

// Colour 0 maps to kBaseLayerName itself, and any other colour appends its decimal index, e.g. 3
// gives kBaseLayerName followed by "3". The tables and the entity writer both call this, which
// keeps their layer names in step.
std::string ColourLayerName(std::uint8_t colour) {
    return colour == 0 ? std::string(kBaseLayerName) : kBaseLayerName + std::to_string(colour);
}

// Takes the highest of the fixed handles, the layer handles Layers writes and the last entity
// handle, and returns one more in uppercase hexadecimal. Example: with no entities, colours {1}
// and no class layers, E1 is 225, above 27 at 39, so the seed is E2.
std::string HandleSeed(const DxfDrawingSummary& s) {
    std::uint64_t highest = 0;
    auto note = [&](Sv h) {
        const std::uint64_t v = HexValue(h);
        if (v > highest) highest = v;
    };
    for (Sv h : kFixedHandles) note(h);
    // Mirrors Layers: an empty colour list writes the colour 0 layer, so its handle counts.
    if (s.colourLayers.empty()) note(LayerHandle(0));
    for (std::uint8_t c : s.colourLayers) note(LayerHandle(c));
    if (s.cupsLayer) note(kCupsLayerHandle);
    if (s.stopperLayer) note(kStopperLayerHandle);
    const std::size_t entities = s.writtenContours + s.texts.size();
    // One handle per written contour and text, issued from kFirstEntityHandle upward, so the last
    // is kFirstEntityHandle + entities - 1.
    if (entities > 0) note(std::to_string(kFirstEntityHandle + entities - 1));
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(highest + 1));
    return buf;
}

// Each call builds a fresh Skeleton over the same summary; nothing passes between prologue and
// epilogue except that summary.
void WriteDxfPrologue(DxfOutBuffer& out, const DxfDrawingSummary& s) { Skeleton(out, s).Prologue(); }
void WriteDxfEpilogue(DxfOutBuffer& out, const DxfDrawingSummary& s) { Skeleton(out, s).Epilogue(); }

}  // namespace kvd::dxf
