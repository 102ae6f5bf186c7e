// The window's last picture, kept so that a frame repaints only the regions
// that changed. Where the window system can show part of the back buffer
// (platform/back_buffer_regions.h; Mesa's GLX has it) the back buffer
// itself keeps the picture: it is never swapped, and only the
// repainted regions are copied to the window. Elsewhere the picture is kept
// in an offscreen framebuffer of the window's size and copied whole to the
// back buffer before each swap. Without framebuffer objects (a driver older
// than OpenGL 3.0) every frame draws straight to the window.
#pragma once
#include <vector>

#include "app/host/frame_damage.h"
#include "config/theme.h"

struct ImDrawData;
struct GLFWwindow;

namespace orvane {

class KeptPicture {
public:
    explicit KeptPicture(GLFWwindow* window);  // needs the window's context current
    ~KeptPicture();
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

    // False when the picture was lost and had to be made again at `width`
    // by `height` pixels: the caller repaints it all.
    bool ready(int width, int height);
    // Draws `data` into the picture, only inside `regions` (clearing them to
    // `clear` first), and shows the picture. With no picture kept, draws
    // everything straight to the back buffer. True when the caller must
    // swap buffers to show it.
    bool draw(ImDrawData* data, const std::vector<DamageRect>& regions, Rgba clear);
    // Shows the whole picture again (the window system lost the window's
    // content); true when the caller must swap buffers.
    bool show_all();

    bool kept() const { return fbo_ != 0 || sub_buffer_; }

private:
    void release();
    void show_region(int x0, int y0, int x1, int y1);

    GLFWwindow* window_;
    // The back buffer keeps the picture and regions of it are shown.
    bool sub_buffer_ = false;
    bool resized_ = false;  // the driver's back buffer still has the old size
    unsigned fbo_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0;
    bool usable_ = false;
};

}  // namespace orvane
