// Draws examples/sample.png, the project's own sample picture: gradients, a
// sun, hills, a house, a ring and a checkerboard, in integer arithmetic so
// that every build draws the same bytes.
//
//   kz_make_sample OUT.png
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Rgb {
    int r, g, b;
};

class Canvas {
public:
    Canvas() : pixels_(kWidth * kHeight * 3) {}
    void Set(int x, int y, Rgb c) {
        // Shapes may reach past the edges: pixels outside the picture are dropped here, so the
        // drawing functions need no clipping.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        // Rows run top to bottom without padding, three bytes a pixel: (2, 1) starts at (320 + 2)
        // * 3 = 966.
        std::uint8_t* p = &pixels_[(y * kWidth + x) * 3];
        p[0] = static_cast<std::uint8_t>(c.r);
        p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.b);
    }
    const std::uint8_t* data() const { return pixels_.data(); }

private:
    std::vector<std::uint8_t> pixels_;
};

// Multiplies before dividing, so the fraction survives integer division: Mix(30, 200, 120, 239) is
// 30 + 20400 / 239 = 115. Step 0 gives `from`, step == steps gives `to`; steps must not be 0.
int Mix(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

Rgb Mix(Rgb from, Rgb to, int step, int steps) {
    return {Mix(from.r, to.r, step, steps), Mix(from.g, to.g, step, steps), Mix(from.b, to.b, step, steps)};
}

void Sky(Canvas& canvas) {
    for (int y = 0; y < kHeight; ++y) {
        const Rgb left = Mix(Rgb{30, 40, 110}, Rgb{200, 120, 90}, y, kHeight - 1);
        const Rgb right = Mix(Rgb{60, 150, 200}, Rgb{250, 210, 140}, y, kHeight - 1);
        for (int x = 0; x < kWidth; ++x) canvas.Set(x, y, Mix(left, right, x, kWidth - 1));
    }
}

void Sun(Canvas& canvas, int cx, int cy, int radius) {
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // Blends by squared distance, which needs no square root and keeps the centre pale: at
            // half the radius only a quarter of the change is made.
            if (d2 <= radius * radius) canvas.Set(x, y, Mix(Rgb{255, 250, 190}, Rgb{250, 150, 30}, d2, radius * radius));
        }
    }
}

// Hills: y above a sawtooth-with-plateaus ridge line is left alone.
void Hills(Canvas& canvas) {
    for (int x = 0; x < kWidth; ++x) {
        const int phase = x % 160;
        // Each 160-pixel hill rises 40 pixels to its middle, and the second stands 12 higher: the
        // ridge is at 150 for x = 0, 110 for 80, 138 for 160 and 98 for 240.
        const int ridge = 150 - (phase < 80 ? phase : 160 - phase) / 2 - (x / 160) * 12;
        for (int y = ridge; y < kHeight; ++y) canvas.Set(x, y, Mix(Rgb{70, 140, 60}, Rgb{20, 60, 25}, y - ridge, kHeight - ridge));
    }
}

// Fills x0 to x1 - 1 and y0 to y1 - 1; the right and bottom bounds are left out.
void Box(Canvas& canvas, int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) canvas.Set(x, y, c);
}

void House(Canvas& canvas) {
    Box(canvas, 40, 150, 120, 210, Rgb{190, 50, 40});
    for (int y = 115; y < 150; ++y) {  // roof: a triangle over the walls
        // Half the roof's width grows from 0 at the tip to 34 * 48 / 35 = 46 in the last row, so
        // the eaves stick out past the walls.
        const int half = (y - 115) * 48 / 35;
        for (int x = 80 - half; x <= 80 + half; ++x) canvas.Set(x, y, Rgb{90, 40, 30});
    }
    Box(canvas, 52, 162, 72, 182, Rgb{240, 230, 120});
    Box(canvas, 88, 162, 108, 182, Rgb{240, 230, 120});
    Box(canvas, 72, 185, 88, 210, Rgb{60, 30, 20});
}

void Ring(Canvas& canvas, int cx, int cy, int outer, int inner) {
    for (int y = cy - outer; y <= cy + outer; ++y) {
        for (int x = cx - outer; x <= cx + outer; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= outer * outer && d2 >= inner * inner) canvas.Set(x, y, Rgb{150, 60, 190});
        }
    }
}

void Checkerboard(Canvas& canvas, int x0, int y0, int cells, int size) {
    // Cells whose column and row add up to an odd number are light, so the top left one is dark.
    for (int y = 0; y < cells * size; ++y)
        for (int x = 0; x < cells * size; ++x)
            canvas.Set(x0 + x, y0 + y, ((x / size + y / size) % 2) != 0 ? Rgb{250, 250, 250} : Rgb{20, 20, 20});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kz_make_sample OUT.png\n");
        return 2;
    }
    Canvas canvas;
    // Later shapes paint over earlier ones. The sky comes first because it covers every pixel, and
    // the hills must precede the house, which stands in front of them.
    Sky(canvas);
    Sun(canvas, 250, 60, 34);
    Hills(canvas);
    House(canvas);
    Ring(canvas, 190, 175, 30, 18);
    Checkerboard(canvas, 250, 160, 6, 8);
    std::FILE* file = std::fopen(argv[1], "wb");
    const auto append = [](void* context, void* data, int size) {
        std::fwrite(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(context));
    };
    // The null test comes first, so the encoder never runs without an open file.
    const bool written = file != nullptr &&
                         stbi_write_png_to_func(append, file, kWidth, kHeight, 3, canvas.data(), kWidth * 3) != 0;
    // Closing writes out what is still buffered, so a failure here also means the picture was not
    // saved.
    if (file != nullptr && std::fclose(file) != 0) return 1;
    if (!written) {
        std::fprintf(stderr, "kz_make_sample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
