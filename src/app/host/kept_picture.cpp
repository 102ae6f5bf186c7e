#include "app/host/kept_picture.h"

// Framebuffer objects are OpenGL 3.0; Windows' own GL header stops at 1.1.
#define GLFW_INCLUDE_GLEXT
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cmath>

#include "platform/back_buffer_regions.h"

namespace orvane {
namespace {

struct FboCalls {
    PFNGLGENFRAMEBUFFERSPROC gen = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC del = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC attach = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC status = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blit = nullptr;
    bool all() const { return gen && del && bind && attach && status && blit; }
};

FboCalls& calls() {
    static FboCalls c;
    return c;
}

template <class F>
F load(const char* name) {
    return reinterpret_cast<F>(glfwGetProcAddress(name));
}

// The draw data clipped to one region for one pass; the clip rectangles go
// back as they were afterwards. Lists that paint nothing inside the region
// (the terminal's grid when only the tab list changed) are left out, so
// their vertices are not handed to the renderer again.
void draw_within(ImDrawData* data, const DamageRect& r) {
    std::vector<ImVec4> kept;
    std::vector<ImDrawList*> lists;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        bool inside = false;
        for (ImDrawCmd& cmd : data->CmdLists[n]->CmdBuffer) {
            kept.push_back(cmd.ClipRect);
            cmd.ClipRect = ImVec4(std::max(cmd.ClipRect.x, r.x0), std::max(cmd.ClipRect.y, r.y0),
                                  std::min(cmd.ClipRect.z, r.x1), std::min(cmd.ClipRect.w, r.y1));
            inside = inside || (cmd.ClipRect.z > cmd.ClipRect.x && cmd.ClipRect.w > cmd.ClipRect.y);
        }
        if (inside) lists.push_back(data->CmdLists[n]);
    }
    ImDrawData pass = *data;
    pass.CmdLists = lists.data();
    pass.CmdListsCount = static_cast<int>(lists.size());
    pass.TotalVtxCount = pass.TotalIdxCount = 0;
    for (ImDrawList* l : lists) pass.TotalVtxCount += l->VtxBuffer.Size, pass.TotalIdxCount += l->IdxBuffer.Size;
    if (!lists.empty()) ImGui_ImplOpenGL3_RenderDrawData(&pass);
    std::size_t k = 0;
    for (int n = 0; n < data->CmdListsCount; ++n)
        for (ImDrawCmd& cmd : data->CmdLists[n]->CmdBuffer) cmd.ClipRect = kept[k++];
}

}  // namespace

KeptPicture::KeptPicture(GLFWwindow* window) : window_(window) {
    sub_buffer_ = platform::can_show_back_buffer_regions(window);
    FboCalls& c = calls();
    c.gen = load<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    c.del = load<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    c.bind = load<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    c.attach = load<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
    c.status = load<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    c.blit = load<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
    usable_ = c.all();
}

KeptPicture::~KeptPicture() { release(); }

void KeptPicture::release() {
    if (fbo_) calls().del(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    width_ = height_ = 0;
}

bool KeptPicture::ready(int width, int height) {
    if (sub_buffer_) {
        // A new size is a new back buffer, which the driver makes only at a
        // swap: until then it keeps the old one, and a region shown at the
        // new size would reach outside it.
        const bool same = width == width_ && height == height_;
        width_ = width;
        height_ = height;
        if (!same) resized_ = true;
        return same;
    }
    if (!usable_) return false;
    if (fbo_ && width == width_ && height == height_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    FboCalls& c = calls();
    GLint last_texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last_texture);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // In the byte order window surfaces use, so that the copy to the window
    // can be a plain copy rather than a draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glBindTexture(GL_TEXTURE_2D, GLuint(last_texture));
    c.gen(1, &fbo_);
    c.bind(GL_FRAMEBUFFER, fbo_);
    c.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = c.status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    c.bind(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        usable_ = false;  // this driver cannot keep a picture: draw straight
        return false;
    }
    width_ = width;
    height_ = height;
    return false;
}

void KeptPicture::show_region(int x0, int y0, int x1, int y1) {
    platform::show_back_buffer_region(window_, x0, height_ - y1, x1 - x0, y1 - y0);
}

bool KeptPicture::show_all() {
    if (sub_buffer_) {
        show_region(0, 0, width_, height_);
        return false;
    }
    if (!fbo_) return false;
    FboCalls& c = calls();
    c.bind(GL_READ_FRAMEBUFFER, fbo_);
    c.bind(GL_DRAW_FRAMEBUFFER, 0);
    c.blit(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    c.bind(GL_FRAMEBUFFER, 0);
    return true;
}

bool KeptPicture::draw(ImDrawData* data, const std::vector<DamageRect>& regions, Rgba clear) {
    const int fbw = int(data->DisplaySize.x * data->FramebufferScale.x);
    const int fbh = int(data->DisplaySize.y * data->FramebufferScale.y);
    FboCalls& c = calls();
    // The framebuffer holds premultiplied colour, which is what the clear
    // colour already is.
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
    if (!kept()) {
        glViewport(0, 0, fbw, fbh);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(data);
        return true;
    }
    // After a resize one swap makes the driver take the window's new size
    // before anything is drawn, and the new picture is shown by a second,
    // whole swap: the driver's buffer and the window agree again before any
    // part of it is shown alone.
    const bool whole = sub_buffer_ && resized_;
    if (whole) glfwSwapBuffers(window_);
    resized_ = false;
    if (fbo_) c.bind(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    const float sx = data->FramebufferScale.x, sy = data->FramebufferScale.y;
    struct Pixels {
        int x0, y0, x1, y1;
    };
    std::vector<Pixels> shown;
    for (const DamageRect& r : regions) {
        const int x0 = int(std::lround((r.x0 - data->DisplayPos.x) * sx));
        const int x1 = int(std::lround((r.x1 - data->DisplayPos.x) * sx));
        const int y0 = int(std::lround((r.y0 - data->DisplayPos.y) * sy));
        const int y1 = int(std::lround((r.y1 - data->DisplayPos.y) * sy));
        if (x1 <= x0 || y1 <= y0) continue;
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, height_ - y1, x1 - x0, y1 - y0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        draw_within(data, r);
        shown.push_back({x0, y0, x1, y1});
    }
    if (sub_buffer_) {
        // Shown after every region is drawn: the first copy makes the
        // renderer finish all of them at once rather than one by one.
        if (!whole)
            for (const Pixels& p : shown) show_region(p.x0, p.y0, p.x1, p.y1);
        return whole;
    }
    return show_all();
}

}  // namespace orvane
