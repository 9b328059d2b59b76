// Draws the sample folder's character icons (four 64 x 64 portraits side by
// side) and saves them as the DDS texture of the NPC atlas, DXT1 compressed.
// Usage: make_sample_atlas <output.dds>
#include <IL/il.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int Cell = 64;
constexpr int Width = Cell * 4;
constexpr int Height = Cell;

struct Rgb {
    uint8_t r, g, b;
};

class Canvas {
public:
    Canvas() : m_pixels(static_cast<size_t>(Width) * Height * 3) {}

    // y counted from the top.
    void Put(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= Width || y >= Height)
            return;
        // The picture library keeps the bottom row first.
        uint8_t* p = &m_pixels[(static_cast<size_t>(Height - 1 - y) * Width + x) * 3];
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
    void Rect(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Put(x, y, c);
    }
    // Filled ellipse; `top` limits it to its upper half.
    void Ellipse(int cx, int cy, int rx, int ry, Rgb c, bool top = false)
    {
        for (int y = cy - ry; y <= (top ? cy : cy + ry); ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                long dx = x - cx, dy = y - cy;
                if (dx * dx * ry * ry + dy * dy * rx * rx <= static_cast<long>(rx) * rx * ry * ry)
                    Put(x, y, c);
            }
    }
    // Shoulders and chest: a trapezoid widening downwards to the cell's bottom.
    void Body(int left, int top, Rgb c)
    {
        for (int y = top; y < Height; ++y) {
            int spread = std::min(12 + (y - top) * 2, 30);
            Rect(left + 32 - spread, y, left + 32 + spread, y + 1, c);
        }
    }
    const uint8_t* Data() const { return m_pixels.data(); }

private:
    std::vector<uint8_t> m_pixels;
};

const Rgb Skin{222, 178, 140};
const Rgb Eye{30, 24, 20};

void Background(Canvas& c, int left, Rgb top, Rgb bottom)
{
    for (int y = 0; y < Cell; ++y) {
        Rgb k{static_cast<uint8_t>(top.r + (bottom.r - top.r) * y / Cell),
              static_cast<uint8_t>(top.g + (bottom.g - top.g) * y / Cell),
              static_cast<uint8_t>(top.b + (bottom.b - top.b) * y / Cell)};
        c.Rect(left, y, left + Cell, y + 1, k);
    }
    c.Rect(left, 0, left + Cell, 1, {20, 20, 20});
    c.Rect(left, Cell - 1, left + Cell, Cell, {20, 20, 20});
    c.Rect(left, 0, left + 1, Cell, {20, 20, 20});
    c.Rect(left + Cell - 1, 0, left + Cell, Cell, {20, 20, 20});
}

void Face(Canvas& c, int left, Rgb mouth)
{
    c.Rect(left + 28, 34, left + 36, 42, Skin);  // neck
    c.Ellipse(left + 32, 24, 11, 13, Skin);
    c.Rect(left + 27, 22, left + 30, 25, Eye);
    c.Rect(left + 34, 22, left + 37, 25, Eye);
    c.Rect(left + 29, 31, left + 36, 33, mouth);
}

// A soldier: green uniform and helmet.
void Army(Canvas& c, int left)
{
    Background(c, left, {120, 140, 150}, {60, 70, 80});
    c.Body(left, 40, {70, 90, 50});
    c.Rect(left + 30, 40, left + 34, Cell, {50, 66, 36});
    Face(c, left, {150, 90, 80});
    c.Ellipse(left + 32, 19, 14, 11, {80, 100, 58}, true);
    c.Rect(left + 18, 18, left + 46, 21, {60, 78, 44});
}

// A bandit: black leather jacket and a dark hood over the head.
void Bandit(Canvas& c, int left)
{
    Background(c, left, {150, 120, 100}, {70, 50, 40});
    c.Body(left, 40, {35, 32, 30});
    c.Ellipse(left + 32, 26, 16, 18, {45, 42, 40});
    Face(c, left, {120, 60, 50});
    c.Rect(left + 21, 12, left + 43, 16, {45, 42, 40});
    c.Rect(left + 24, 36, left + 40, 40, {45, 42, 40});  // scarf
}

// A trader: brown coat, grey beard and glasses.
void Trader(Canvas& c, int left)
{
    Background(c, left, {170, 160, 120}, {90, 80, 50});
    c.Body(left, 40, {110, 75, 45});
    Face(c, left, {140, 80, 70});
    c.Ellipse(left + 32, 34, 10, 6, {170, 170, 165});
    c.Rect(left + 25, 21, left + 31, 26, {60, 60, 60});
    c.Rect(left + 33, 21, left + 39, 26, {60, 60, 60});
    c.Rect(left + 31, 22, left + 33, 23, {60, 60, 60});
    c.Ellipse(left + 32, 14, 11, 4, {110, 100, 95}, true);
}

// A barman: white shirt, dark waistcoat, bald with dark moustache.
void Barman(Canvas& c, int left)
{
    Background(c, left, {110, 90, 120}, {50, 35, 60});
    c.Body(left, 40, {235, 235, 230});
    c.Rect(left + 14, 46, left + 26, Cell, {40, 40, 45});
    c.Rect(left + 38, 46, left + 50, Cell, {40, 40, 45});
    Face(c, left, {90, 60, 50});
    c.Rect(left + 27, 29, left + 38, 31, {60, 40, 30});
    c.Rect(left + 29, 40, left + 35, 44, {120, 20, 30});  // bow tie
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.dds>\n", argv[0]);
        return 2;
    }
    Canvas canvas;
    Army(canvas, 0);
    Bandit(canvas, Cell);
    Trader(canvas, Cell * 2);
    Barman(canvas, Cell * 3);

    ilInit();
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_LOWER_LEFT);
    ilEnable(IL_FILE_OVERWRITE);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool ok = ilTexImage(Width, Height, 1, 3, IL_BGR, IL_UNSIGNED_BYTE, const_cast<uint8_t*>(canvas.Data()));
    ilSetInteger(IL_DXTC_FORMAT, IL_DXT1);
    ok = ok && ilSave(IL_DDS, argv[1]);
    ilDeleteImages(1, &image);
    if (!ok) {
        std::fprintf(stderr, "could not write %s (DevIL error %d)\n", argv[1], static_cast<int>(ilGetError()));
        return 1;
    }
    return 0;
}
