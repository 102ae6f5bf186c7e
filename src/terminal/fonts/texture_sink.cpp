/*
 * Two stores for the glyph cache's pages behind one interface. GlTextureSink makes, fills and
 * deletes textures of the current OpenGL context and puts back whatever texture was bound before
 * each call. MemoryTextureSink keeps each page as a byte vector in a map keyed by a counter, so
 * tests can read the pixels back through page(). Both carry their own handle inside the
 * ImTextureID that create returns, and update and destroy turn it back the same way.
 */
#include "terminal/fonts/texture_sink.h"

#include <GL/gl.h>

// Windows' OpenGL 1.1 header stops short of the value OpenGL 1.2 added.
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

#include <cstring>

namespace orvane::fonts {
namespace {

class GlTextureSink : public TextureSink {
public:
    ImTextureID create(int width, int height) override {
        // The binding is read first and restored at the end, so code that had a texture bound
        // still has it after a page is made.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Left undefined: only what update() writes is ever sampled.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        // The GL name travels in the ImTextureID through intptr_t; update and destroy undo the
        // same cast.
        return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex));
    }

    void update(ImTextureID id, int x, int y, int width, int height, const std::uint8_t* rgba) override {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(id)));
        // Rows are read tightly packed, 4 × width bytes each, and the setting stays at 1 after the
        // call.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }

    void destroy(ImTextureID id) override {
        GLuint tex = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(id));
        glDeleteTextures(1, &tex);
    }
};

}  // namespace

std::unique_ptr<TextureSink> make_gl_texture_sink() { return std::make_unique<GlTextureSink>(); }

ImTextureID MemoryTextureSink::create(int width, int height) {
    // Ids start at 1 and only grow, so no page gets id 0 and a destroyed page's id is never handed
    // out again.
    auto id = next_++;
    // Opaque white, not cleared: whatever relies on a clear page shows.
    pages_[id] = Page{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0xFF)};
    return reinterpret_cast<ImTextureID>(id);
}

// An id with no page is ignored. The rectangle is copied row by row: with x = 2, y = 1 and width 3
// on a page 10 pixels wide, row 0 lands at byte (1 × 10 + 2) × 4 = 48 and is 12 bytes long.
void MemoryTextureSink::update(ImTextureID tex, int x, int y, int width, int height, const std::uint8_t* rgba) {
    auto it = pages_.find(reinterpret_cast<std::intptr_t>(tex));
    if (it == pages_.end()) return;
    Page& p = it->second;
    for (int row = 0; row < height; ++row)
        std::memcpy(&p.rgba[(static_cast<std::size_t>(y + row) * p.width + x) * 4], rgba + static_cast<std::size_t>(row) * width * 4,
                    static_cast<std::size_t>(width) * 4);
}

void MemoryTextureSink::destroy(ImTextureID tex) { pages_.erase(reinterpret_cast<std::intptr_t>(tex)); }

// Null for an id never created or already destroyed.
const MemoryTextureSink::Page* MemoryTextureSink::page(ImTextureID tex) const {
    auto it = pages_.find(reinterpret_cast<std::intptr_t>(tex));
    return it == pages_.end() ? nullptr : &it->second;
}

}  // namespace orvane::fonts
