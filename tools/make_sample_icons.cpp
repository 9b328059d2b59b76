// Draws the sample game folder's inventory icon sheet and writes it as a DXT5
// DDS file: make_sample_icons <file>. The sheet has 50-pixel cells; the icons
// sit where the sample's "inv_grid_*" values point (rifle at column 0, row 0,
// 5 x 2 cells; scope at column 0, row 8, 2 x 1 cells), plus a few spare ones.
#include "model/proc_openIL.h"
#include "platform/bitmap.h"

#include <IL/il.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Cell = 50;
constexpr int SheetColumns = 5;
constexpr int SheetRows = 9;

struct Colour {
    double r, g, b;
};
struct Point {
    double x, y;
};

// Paints `colour` over every pixel as much as `inside` covers it (4 x 4
// samples a pixel), so edges come out with soft alpha.
void Fill(TBitmap& bmp, const Colour& colour, double left, double top, double right, double bottom,
          const std::function<bool(double, double)>& inside)
{
    // The box is clamped to the bitmap, and the right and bottom edges are rounded up so a pixel
    // that a shape only partly covers still gets sampled.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(bmp.Width() - 1, static_cast<int>(std::ceil(right)));
    const int y1 = std::min(bmp.Height() - 1, static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y <= y1; ++y) {
        uint8_t* row = bmp.ScanLine(y);
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            // Each pixel is tested at 16 points on a quarter-pixel grid. Pixel 10 is sampled at
            // 10.125, 10.375, 10.625 and 10.875 along each axis, so `hits` runs from 0 to 16.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
            // Pixels with no hits are left alone, so uncovered parts of the box keep what was
            // already drawn there.
            if (!hits)
                continue;
            uint8_t* p = row + x * 4;
            // Coverage is blended "source over" the existing pixel. With half coverage (a = 0.5)
            // over a transparent pixel, oa = 0.5 and mix returns the source colour unchanged, with
            // alpha lround(127.5) = 128. Over an opaque pixel, oa = 1 and the colour is an even
            // mix of the two. Since hits > 0 here, oa is never zero.
            const double a = hits / 16.0;
            const double da = p[3] / 255.0;
            const double oa = a + da * (1 - a);
            auto mix = [&](double src, uint8_t dst) {
                return static_cast<uint8_t>(std::lround((src * a + dst * da * (1 - a)) / oa));
            };
            // Bytes are stored in blue, green, red, alpha order, which matches the IL_BGRA layout
            // that main hands to DevIL.
            p[0] = mix(colour.b, p[0]);
            p[1] = mix(colour.g, p[1]);
            p[2] = mix(colour.r, p[2]);
            p[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
    }
}

// Fills the area enclosed by `pts`, sampled only inside their bounding box.
void Polygon(TBitmap& bmp, const Colour& colour, const std::vector<Point>& pts)
{
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (const Point& p : pts) {
        l = std::min(l, p.x), r = std::max(r, p.x);
        t = std::min(t, p.y), b = std::max(b, p.y);
    }
    Fill(bmp, colour, l, t, r, b, [&](double x, double y) {
        bool in = false;
        // Uses an even-odd crossing test. `j` trails `i`, so the closing edge from the last point
        // back to the first is counted as well. A point is inside when a horizontal ray to its
        // right crosses an odd number of edges.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                in = !in;
        return in;
    });
}

void Rect(TBitmap& bmp, const Colour& colour, double l, double t, double r, double b)
{
    // The four corners are given in order around the rectangle, so it is filled as a simple
    // polygon.
    Polygon(bmp, colour, {{l, t}, {r, t}, {r, b}, {l, b}});
}

void Ellipse(TBitmap& bmp, const Colour& colour, double cx, double cy, double rx, double ry)
{
    Fill(bmp, colour, cx - rx, cy - ry, cx + rx, cy + ry, [&](double x, double y) {
        // Normalising by the radii turns the ellipse test into a unit-circle test.
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    });
}

// Channels are on a 0 to 255 scale and go straight into Fill's byte blend.
const Colour Steel{58, 60, 64};
const Colour Dark{30, 31, 34};
const Colour Wood{150, 82, 38};
const Colour Glass{90, 170, 220};
const Colour Olive{92, 110, 56};
const Colour Brass{200, 160, 60};
const Colour White{235, 235, 230};
const Colour Red{200, 30, 30};

// A rifle with a wooden stock and a curved magazine in the 5 x 2 cells at (cx, cy).
void DrawRifle(TBitmap& bmp, int cx, int cy)
{
    // Converts cell coordinates to pixels. The scope at (0, 8) starts at pixel (0, 400).
    const double x = cx * Cell, y = cy * Cell;
    // Shapes are drawn back to front. Each later Fill blends over earlier ones, so the receiver
    // covers the end of the stock.
    Polygon(bmp, Wood, {{x + 4, y + 34}, {x + 62, y + 38}, {x + 62, y + 56}, {x + 8, y + 74}, {x + 4, y + 70}});
    Rect(bmp, Steel, x + 60, y + 34, x + 150, y + 52);                      // receiver
    Rect(bmp, Dark, x + 62, y + 30, x + 140, y + 35);                       // top cover
    Polygon(bmp, Dark, {{x + 96, y + 51}, {x + 110, y + 51}, {x + 104, y + 72}, {x + 92, y + 70}});  // grip
    Polygon(bmp, Steel, {{x + 116, y + 51}, {x + 134, y + 51}, {x + 142, y + 92}, {x + 124, y + 96}});  // magazine
    Rect(bmp, Wood, x + 150, y + 38, x + 190, y + 50);                      // handguard
    Rect(bmp, Dark, x + 150, y + 36, x + 238, y + 41);                      // barrel
    Rect(bmp, Dark, x + 226, y + 28, x + 231, y + 37);                      // front sight
    Rect(bmp, Steel, x + 236, y + 34, x + 247, y + 43);                     // muzzle brake
}

// A telescopic sight in the 2 x 1 cells at (cx, cy).
void DrawScope(TBitmap& bmp, int cx, int cy)
{
    const double x = cx * Cell, y = cy * Cell;
    Polygon(bmp, Dark, {{x + 3, y + 10}, {x + 22, y + 16}, {x + 22, y + 28}, {x + 3, y + 34}});
    Rect(bmp, Dark, x + 20, y + 16, x + 80, y + 28);
    Polygon(bmp, Dark, {{x + 78, y + 16}, {x + 97, y + 8}, {x + 97, y + 36}, {x + 78, y + 28}});
    Rect(bmp, Glass, x + 94, y + 11, x + 97, y + 33);
    Rect(bmp, Steel, x + 44, y + 9, x + 54, y + 16);   // turret
    Rect(bmp, Steel, x + 30, y + 28, x + 38, y + 40);  // mounts
    Rect(bmp, Steel, x + 62, y + 28, x + 70, y + 40);
}

void DrawGrenade(TBitmap& bmp, int cx, int cy)
{
    const double x = cx * Cell, y = cy * Cell;
    Ellipse(bmp, Olive, x + 25, y + 30, 15, 16);
    Rect(bmp, Steel, x + 20, y + 8, x + 31, y + 16);
    Polygon(bmp, Steel, {{x + 30, y + 9}, {x + 44, y + 16}, {x + 42, y + 20}, {x + 30, y + 14}});  // lever
}

void DrawMedkit(TBitmap& bmp, int cx, int cy)
{
    const double x = cx * Cell, y = cy * Cell;
    Rect(bmp, White, x + 6, y + 10, x + 44, y + 42);
    Rect(bmp, Red, x + 21, y + 15, x + 29, y + 37);
    Rect(bmp, Red, x + 11, y + 22, x + 39, y + 30);
}

void DrawCartridges(TBitmap& bmp, int cx, int cy)
{
    const double x = cx * Cell, y = cy * Cell;
    for (int i = 0; i < 5; ++i) {
        // Cartridges sit 17 pixels apart, starting 8, 25, 42, 59 and 76 pixels from the left edge
        // of the cell.
        const double l = x + 8 + i * 17;
        Rect(bmp, Brass, l, y + 18, l + 10, y + 44);
        Polygon(bmp, Dark, {{l + 1, y + 18}, {l + 5, y + 6}, {l + 9, y + 18}});
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Exits with 2 on wrong usage and with 1 when saving fails.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_icons <sheet.dds>\n");
        return 2;
    }
    TBitmap sheet;
    // The sheet is 250 x 450 pixels (5 x 9 cells of 50 pixels).
    sheet.SetSize(SheetColumns * Cell, SheetRows * Cell);  // all transparent
    DrawRifle(sheet, 0, 0);
    DrawGrenade(sheet, 0, 2);
    DrawMedkit(sheet, 1, 2);
    DrawCartridges(sheet, 2, 2);
    DrawScope(sheet, 0, 8);

    // DevIL has to be set up before any il* call below.
    InitOpenIL();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    const auto w = static_cast<ILuint>(sheet.Width());
    const auto h = static_cast<ILuint>(sheet.Height());
    // Allocates a 4-channel, 8-bit image with no data. ilSetPixels then copies the whole bitmap
    // into it, assuming rows of width * 4 bytes.
    bool ok = ilTexImage(w, h, 1, 4, IL_BGRA, IL_UNSIGNED_BYTE, nullptr) == IL_TRUE;
    if (ok) {
        ilSetPixels(0, 0, 0, w, h, 1, IL_BGRA, IL_UNSIGNED_BYTE, sheet.Bits());
        // Lets ilSave replace an existing file instead of failing.
        ilEnable(IL_FILE_OVERWRITE);
        // Selects DXT5, which keeps the soft edge alpha in its own interpolated block.
        ilSetInteger(IL_DXTC_FORMAT, IL_DXT5);
        ok = ilSave(IL_DDS, argv[1]) == IL_TRUE;
    }
    // The image is released on both the success and the failure path before the result is
    // reported.
    ilDeleteImages(1, &image);
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
