/*
 * Paints the picture and relief items on the 2D preview by mapping each item's box from drawing
 * units to pixels through PreviewGeometry. A picture file is read once and kept as the item's
 * preview picture in the token table of tombstone_items; a relief is turned into a picture by the
 * ReliefPictureMaker callback and kept the same way. When an item asks for the stone's colour, the
 * canvas pixels under its box are copied out and blended with the picture by TakeOverStoneColour
 * before drawing. Items are painted in index order, so each one blends with what the lower ones
 * left.
 */
#include "templates/tombstone_painting.h"

#include <QImage>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "base/log.h"
#include "kvd/error.h"
#include "templates/tombstone_items.h"

namespace kvd {

namespace {

// llrint uses the current rounding mode, by default to nearest with ties to even: 2.5 gives 2 and
// 3.5 gives 4.
int RoundInt(long double v) { return static_cast<int>(std::llrint(v)); }

std::string Upper(std::string s) {
    // toupper takes values of unsigned char, so bytes above 127 are cast before the call.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Matches anywhere in the name, not only at its end.
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The item's picture as read from its file, 24 bits, kept until the item is
// reset; its transparent colour follows the item's flag at every painting,
// so ticking "Trasparenza rispetto al colore bianco" shows at once. Null when
// it cannot be read.
ui::Picture* LoadedPicture(TombstoneItem& it, int k) {
    // The key is worked out again at each painting, so a kept picture follows a changed flag.
    const ui::Color key = (it.Flags & kItemWhiteTransparent) ? ui::clWhite : ui::clBlack;
    if (ui::Picture* kept = ItemPreviewPicture(it, k)) {
        kept->transparentColor = key;
        return kept;
    }
    auto pic = std::make_unique<ui::Picture>();
    try {
        // Only kvd's Error is caught here.
        pic->LoadFromFile(ItemPath(it.FirstFileName));
    } catch (const Error& e) {
        WriteLog(std::string("Lapide: ") + e.what());
        return nullptr;
    }
    // An empty picture is not kept, so the file is read again at the next painting.
    if (pic->Empty()) return nullptr;
    pic->SetFormat(ui::PixelFormat::Bits24);
    pic->transparentColor = key;
    pic->transparent = true;
    // The returned pointer belongs to the item's entry and lasts until that entry is released.
    return &SetItemPreviewPicture(it, k, std::move(pic));
}

ui::Picture* ReliefPicture(TombstoneItem& it, int k) {
    if (ui::Picture* kept = ItemPreviewPicture(it, k)) return kept;
    // A relief that failed once stays null without being read again until the item is reset.
    const files::ReliefSurface* mesh = ItemReliefSurface(it, k);
    if (!mesh) return nullptr;
    // The record takes the mesh's own size before the maker runs.
    it.RefX = mesh->SizeX;
    it.RefY = mesh->SizeY;
    const ReliefPictureMaker& make = CurrentReliefPictureMaker();
    // With no maker, or when it returns nothing or an empty picture, nothing is kept and the maker
    // is asked again at the next painting.
    if (!make) return nullptr;
    std::optional<ui::Picture> made = make(k);
    if (!made || made->Empty()) return nullptr;
    auto pic = std::make_unique<ui::Picture>(*made);
    pic->transparentColor = ui::clBlack;
    pic->transparent = true;
    return &SetItemPreviewPicture(it, k, std::move(pic));
}

}  // namespace

ui::Rect ItemPreviewRect(const TombstoneItem& it, const PreviewGeometry& g) {
    // The box is centred on X, Y, with no flip of the y axis. Example: X = 100, W = 40, minX = 0,
    // S = 2, offX = 10 gives left 10 + round(80 * 2) = 170 and right 10 + round(120 * 2) = 250.
    const long double X = it.X, Y = it.Y, W = it.SizeX, H = it.SizeY;
    return {g.offX + RoundInt((X - g.minX - W / 2) * g.S), g.offY + RoundInt((Y - g.minY - H / 2) * g.S),
            g.offX + RoundInt((X - g.minX + W / 2) * g.S), g.offY + RoundInt((Y - g.minY + H / 2) * g.S)};
}

ui::Picture TakeOverStoneColour(const ui::Picture& picture, const ui::Picture& stone) {
    // RGB888 stores three bytes per pixel in R, G, B order, which the byte offsets below rely on.
    const QImage src = picture.Image().convertToFormat(QImage::Format_RGB888);
    QImage under = stone.Image().convertToFormat(QImage::Format_RGB888);
    if (under.size() != src.size())
        under = under.scaled(src.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(src.size(), QImage::Format_RGB888);
    if (!src.isNull() && !under.isNull()) {
        const uchar* p0 = src.constScanLine(0);
        // Example: a first pixel of (30, 60, 90) gives A = 60.
        const int A = RoundInt((p0[0] + p0[1] + p0[2]) / 3.0L);
        for (int y = 0; y < src.height(); ++y) {
            const uchar* s = src.constScanLine(y);
            const uchar* b = under.constScanLine(y);
            uchar* o = out.scanLine(y);
            for (int x = 0; x < src.width(); ++x) {
                const int P = s[3 * x + 2];  // blue
                // The shift is a fraction of 255 - b in both directions. Example: P = 200, A = 60
                // gives f = 140 * 0.9 / 255 ≈ 0.494, so b = 100 becomes 100 + round(155 * 0.494) =
                // 177; P = 0 gives f ≈ -0.212, so 100 becomes 100 - 33 = 67.
                const long double f = (P - A) * 0.9L / 255.0L;
                for (int c = 0; c < 3; ++c) {
                    const int v = b[3 * x + c] + RoundInt((255 - b[3 * x + c]) * f);
                    o[3 * x + c] = static_cast<uchar>(std::clamp(v, 0, 255));
                }
            }
        }
    }
    ui::Picture result;
    result.Assign(out);
    // The result keeps the source's transparency so the same key colour drops out when drawn.
    result.transparent = picture.transparent;
    result.transparentColor = picture.transparentColor;
    return result;
}

void PaintTombstoneItems(ui::Canvas& canvas, const PreviewGeometry& g, TemplateParameters& p) {
    if (!g.valid) return;
    for (int k = 0; k < kTombstoneItemCount; ++k) {
        TombstoneItem& it = p.TombstoneItems[k];
        // Written as !(x > 0) so that a NaN size also counts as empty.
        if (!(it.SizeX > 0) || !(it.SizeY > 0)) continue;
        const std::string path = ItemPath(it.FirstFileName);
        std::error_code ec;
        // The error_code form does not throw; a filesystem error counts as a missing file.
        if (path.empty() || !std::filesystem::is_regular_file(path, ec)) continue;
        const std::string upper = Upper(path);
        const ui::Rect dest = ItemPreviewRect(it, g);
        // The relief test comes first, so a name containing both ".ZCS" and ".JPG" is painted as a
        // relief.
        if (Contains(upper, ".ZCS")) {
            if (ui::Picture* relief = ReliefPicture(it, k)) canvas.StretchDraw(dest, *relief);
            continue;
        }
        // The upper-cased name makes the extension test ignore case.
        if (!Contains(upper, ".JPG") && !Contains(upper, ".BMP")) continue;
        ui::Picture* pic = LoadedPicture(it, k);
        if (!pic) continue;
        if (it.Flags & kItemTakesBackgroundColour) {
            // The stone is copied from the canvas before this item is drawn, so it holds the
            // contours and lower items under the box, stretched to the picture's size.
            ui::Picture stone(pic->Width(), pic->Height());
            stone.SetFormat(ui::PixelFormat::Bits24);
            stone.GetCanvas().CopyRect({0, 0, pic->Width(), pic->Height()}, canvas, dest);
            // The blended copy is a temporary, so the kept picture stays as read.
            canvas.StretchDraw(dest, TakeOverStoneColour(*pic, stone));
        } else {
            canvas.StretchDraw(dest, *pic);
        }
    }
}

}  // namespace kvd
