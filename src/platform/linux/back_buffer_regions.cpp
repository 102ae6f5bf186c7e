#include "platform/back_buffer_regions.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

namespace orvane::platform {
namespace {

// Mesa's GLX (its software renderer included) copies a rectangle of the
// back buffer to the window; other drivers may not have it.
using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

CopySubBuffer copy_sub_buffer() {
    static CopySubBuffer f = glfwExtensionSupported("GLX_MESA_copy_sub_buffer")
                                 ? reinterpret_cast<CopySubBuffer>(glfwGetProcAddress("glXCopySubBufferMESA"))
                                 : nullptr;
    return f;
}

}  // namespace

bool can_show_back_buffer_regions(GLFWwindow* window) {
    return copy_sub_buffer() != nullptr && glfwGetX11Display() &&
           glfwGetGLXWindow(window);
}

void show_back_buffer_region(GLFWwindow* window, int x, int y, int width, int height) {
    copy_sub_buffer()(glfwGetX11Display(), glfwGetGLXWindow(window), x, y, width, height);
}

}  // namespace orvane::platform
