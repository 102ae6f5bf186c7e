/*
 * Builds a Windows .ico file in memory from one square RGBA image. icon_image_bytes shrinks the
 * image to one size by averaging blocks of pixels, then writes a 40-byte bitmap header, bottom-up
 * BGRA rows and a zeroed 1-bit mask. icon_file_bytes makes one such image for each entry of
 * kIconFileSizes, then writes the directory header, one 16-byte entry per image with its offset,
 * and the images in that same order. Every multi-byte field is little-endian.
 */
#include "app/host/icon_file.h"

#include <cmath>

namespace orvane {

namespace {

// Writes the low 16 bits of v, low byte first.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> icon_image_bytes(const std::vector<std::uint8_t>& rgba, int from, int size) {
    // The whole-number ratio between the sizes: from 64 to 16 gives 4, so each output pixel
    // averages a 4 by 4 block.
    const int step = from / size;
    // Mask rows are padded to 32 bits: size 16 gives 4 bytes per row, and 64 gives 8.
    const int mask_row = ((size + 31) / 32) * 4;
    std::vector<std::uint8_t> out;
    put32(out, 40);                                 // BITMAPINFOHEADER
    put32(out, std::uint32_t(size));
    // The height counts the colour rows and the mask rows, so it is twice the size.
    put32(out, std::uint32_t(size * 2));            // the pixels and the mask
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);                                  // BI_RGB
    put32(out, std::uint32_t(size * size * 4 + mask_row * size));
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int row = size - 1; row >= 0; --row) {
        for (int col = 0; col < size; ++col) {
            // Colours are averaged by their coverage, so the transparent
            // border adds no dark fringe.
            double r = 0, g = 0, b = 0, a = 0, pr = 0, pg = 0, pb = 0;
            for (int y = row * step; y < (row + 1) * step; ++y)
                for (int x = col * step; x < (col + 1) * step; ++x) {
                    const std::uint8_t* p = &rgba[(std::size_t(y) * from + x) * 4];
                    r += p[0] * double(p[3]);
                    g += p[1] * double(p[3]);
                    b += p[2] * double(p[3]);
                    a += p[3];
                    pr += p[0];
                    pg += p[1];
                    pb += p[2];
                }
            const double n = double(step) * step;
            // Fully transparent cells keep their plain average, so the
            // image at its own size is the window icon byte for byte.
            auto channel = [&](double weighted, double plain) {
                // A 2 by 2 block with one opaque red pixel and three clear ones gives red 255 and
                // alpha 64.
                return std::uint8_t(std::lround(a > 0 ? weighted / a : plain / n));
            };
            out.push_back(channel(b, pb));
            out.push_back(channel(g, pg));
            out.push_back(channel(r, pr));
            out.push_back(std::uint8_t(std::lround(a / n)));
        }
    }
    // The mask stays all zero, so the alpha channel alone decides transparency.
    out.resize(out.size() + std::size_t(mask_row) * size, 0);
    return out;
}

std::vector<std::uint8_t> icon_file_bytes(const std::vector<std::uint8_t>& rgba, int size) {
    const std::size_t count = std::size(kIconFileSizes);
    std::vector<std::vector<std::uint8_t>> images;
    for (int s : kIconFileSizes) images.push_back(icon_image_bytes(rgba, size, s));
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // an icon
    put16(out, unsigned(count));
    // The first image starts right after the header and the entries: 6 + 16 × 3 = 54 bytes.
    std::uint32_t offset = std::uint32_t(6 + 16 * count);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(std::uint8_t(kIconFileSizes[i]));
        out.push_back(std::uint8_t(kIconFileSizes[i]));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, std::uint32_t(images[i].size()));
        put32(out, offset);
        offset += std::uint32_t(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace orvane
