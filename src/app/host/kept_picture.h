// The window's last picture, kept in an offscreen framebuffer of the
// window's size, so that a frame repaints only the regions that changed and
// then copies the whole picture to the window. Without framebuffer objects
// (a driver older than OpenGL 3.0) every frame draws straight to the window.
#pragma once
#include <vector>

#include "app/host/frame_damage.h"
#include "config/theme.h"

struct ImDrawData;

namespace orvane {

class KeptPicture {
public:
    KeptPicture();  // needs the window's context current
    ~KeptPicture();
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

    // Draws `data` into the picture, only inside `regions` (clearing them to
    // `clear` first), and copies the picture to the window's back buffer.
    // With no picture kept (no framebuffer objects), draws everything
    // straight to the window. False when the picture was lost and had to be
    // made again at `width` by `height` pixels: the caller repaints it all.
    bool ready(int width, int height);
    void draw(ImDrawData* data, const std::vector<DamageRect>& regions, Rgba clear);

    bool kept() const { return fbo_ != 0; }

private:
    void release();

    unsigned fbo_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0;
    bool usable_ = false;
};

}  // namespace orvane
