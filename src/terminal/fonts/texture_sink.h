// Where the glyph cache puts its pages of pixels: OpenGL textures in the
// program, memory in tests and benchmarks. Pixels are RGBA, 8 bits each,
// straight (not premultiplied) alpha, which is what the toolkit's renderer blends.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <imgui.h>

namespace orvane::fonts {

class TextureSink {
public:
    virtual ~TextureSink() = default;
    // A new texture; what update() has not written is undefined.
    virtual ImTextureID create(int width, int height) = 0;
    virtual void update(ImTextureID tex, int x, int y, int width, int height, const std::uint8_t* rgba) = 0;
    virtual void destroy(ImTextureID tex) = 0;
};

// Textures of the current OpenGL context (the window's).
std::unique_ptr<TextureSink> make_gl_texture_sink();

// Keeps the pages in memory, so tests can look at the pixels.
class MemoryTextureSink : public TextureSink {
public:
    struct Page {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    ImTextureID create(int width, int height) override;
    void update(ImTextureID tex, int x, int y, int width, int height, const std::uint8_t* rgba) override;
    void destroy(ImTextureID tex) override;
    const Page* page(ImTextureID tex) const;

private:
    std::map<std::intptr_t, Page> pages_;
    std::intptr_t next_ = 1;
};

}  // namespace orvane::fonts
