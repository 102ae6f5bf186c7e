#include "app/host/gui_host.h"

// The fence calls are OpenGL 3.2; Windows' own GL header stops at 1.1.
#define GLFW_INCLUDE_GLEXT
#include <GLFW/glfw3.h>
#ifdef _WIN32
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>
#endif
#include <imgui.h>
#include <imgui_freetype.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "app/host/app_creation.h"
#include "app/host/frame_damage.h"
#include "app/host/frame_pacer.h"
#include "app/host/frame_settle.h"
#include "app/host/kept_picture.h"
#include "app/host/repaint_sink.h"
#include "app/host/toolkit_input.h"
#include "terminal/fonts/display_scale.h"
#include "terminal/fonts/setup_fonts.h"
#include "ui/widgets.h"
#include "platform/ime_position.h"
#include "platform/input_events.h"
#include "platform/termination.h"

namespace orvane {
namespace {

using platform::InputEvents;
using platform::KeyAction;

static_assert(platform::keys::Escape == GLFW_KEY_ESCAPE && platform::keys::Menu == GLFW_KEY_MENU &&
              platform::keys::KpEqual == GLFW_KEY_KP_EQUAL && platform::keys::F25 == GLFW_KEY_F25 &&
              platform::keys::GraveAccent == GLFW_KEY_GRAVE_ACCENT && platform::keys::A == GLFW_KEY_A);
static_assert(platform::mods::Shift == GLFW_MOD_SHIFT && platform::mods::Control == GLFW_MOD_CONTROL &&
              platform::mods::Alt == GLFW_MOD_ALT && platform::mods::Super == GLFW_MOD_SUPER &&
              platform::mods::CapsLock == GLFW_MOD_CAPS_LOCK && platform::mods::NumLock == GLFW_MOD_NUM_LOCK);
static_assert(int(KeyAction::Release) == GLFW_RELEASE && int(KeyAction::Press) == GLFW_PRESS &&
              int(KeyAction::Repeat) == GLFW_REPEAT);

// State the GLFW callbacks write into; reached through the window's user pointer.
struct CallbackState {
    InputEvents pending;
    bool woke = false;  // something happened that needs a frame
    std::optional<float> scale;  // the window's new content scale, taken before the next frame
    bool exposed = true;  // the window system lost what the window showed
};

CallbackState* state_of(GLFWwindow* w) { return static_cast<CallbackState*>(glfwGetWindowUserPointer(w)); }

void on_key(GLFWwindow* w, int key, int scancode, int action, int mods) {
    auto* s = state_of(w);
    s->pending.push_key(key, scancode, KeyAction(action), mods);
    s->woke = true;
}
void on_char_mods(GLFWwindow* w, unsigned int cp, int mods) {
    auto* s = state_of(w);
    s->pending.push_text(char32_t(cp), mods);
    s->woke = true;
}
void on_mouse_button(GLFWwindow* w, int button, int action, int mods) {
    double x, y;
    glfwGetCursorPos(w, &x, &y);
    auto* s = state_of(w);
    s->pending.push_mouse_button(button, KeyAction(action), mods, x, y);
    s->woke = true;
}
void on_scroll(GLFWwindow* w, double dx, double dy) {
    double x, y;
    glfwGetCursorPos(w, &x, &y);
    auto* s = state_of(w);
    // The scroll callback carries no modifiers; the keys held say them.
    auto held = [w](int a, int b) { return glfwGetKey(w, a) == GLFW_PRESS || glfwGetKey(w, b) == GLFW_PRESS; };
    int mods = 0;
    if (held(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT)) mods |= GLFW_MOD_SHIFT;
    if (held(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL)) mods |= GLFW_MOD_CONTROL;
    if (held(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT)) mods |= GLFW_MOD_ALT;
    s->pending.push_wheel(dx, dy, x, y, mods);
    s->woke = true;
}
void on_drop(GLFWwindow* w, int count, const char** paths) {
    double x, y;
    glfwGetCursorPos(w, &x, &y);
    std::vector<std::string> list(paths, paths + count);
    auto* s = state_of(w);
    s->pending.push_drop(std::move(list), x, y);
    s->woke = true;
}
void on_focus(GLFWwindow* w, int focused) {
    auto* s = state_of(w);
    s->pending.push_focus(focused == GLFW_TRUE);
    s->woke = true;
}
void on_wake(GLFWwindow* w) { state_of(w)->woke = true; }
void on_cursor_pos(GLFWwindow* w, double, double) { on_wake(w); }
void on_cursor_enter(GLFWwindow* w, int) { on_wake(w); }
void on_expose(GLFWwindow* w) {
    state_of(w)->exposed = true;
    on_wake(w);
}
void on_size(GLFWwindow* w, int, int) { on_expose(w); }
void on_content_scale(GLFWwindow* w, float x, float) {
    state_of(w)->scale = x;
    on_wake(w);
}

// The window's minimum size follows the scale; its size itself the window
// system scales (GLFW_SCALE_TO_MONITOR).
void apply_scale(GLFWwindow* window, ImGuiContext* imgui, const WindowOptions& options, float reported) {
    fonts::apply_display_scale(imgui, reported);
    const float k = fonts::display_scale();
    glfwSetWindowSizeLimits(window, fonts::to_pixels(float(options.min_width), k),
                            fonts::to_pixels(float(options.min_height), k), GLFW_DONT_CARE, GLFW_DONT_CARE);
}


// A fence behind each frame's swap, so the loop can tell whether the
// graphics pipeline still works on the last frame. Without fences (an old
// driver) every frame counts as drawn.
class FrameFence {
public:
    FrameFence()
        : fence_(reinterpret_cast<PFNGLFENCESYNCPROC>(glfwGetProcAddress("glFenceSync"))),
          wait_(reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(glfwGetProcAddress("glClientWaitSync"))),
          delete_(reinterpret_cast<PFNGLDELETESYNCPROC>(glfwGetProcAddress("glDeleteSync"))) {}
    void after_swap() {
        if (!fence_ || !wait_ || !delete_) return;
        release();
        sync_ = fence_(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();  // the fence must reach the pipeline, or it never signals
    }
    bool still_drawing() {
        if (!sync_) return false;
        GLenum r = wait_(sync_, 0, 0);
        if (r == GL_TIMEOUT_EXPIRED) return true;
        release();
        return false;
    }
    void release() {
        if (sync_) delete_(sync_);
        sync_ = nullptr;
    }

private:
    PFNGLFENCESYNCPROC fence_;
    PFNGLCLIENTWAITSYNCPROC wait_;
    PFNGLDELETESYNCPROC delete_;
    GLsync sync_ = nullptr;
};

// Waits up to a few milliseconds for any repaint request (the reader asks
// after every read).
bool echo_arrived(const HostRepaintSink& sink) {
    constexpr std::int64_t kEchoWaitNs = 4'000'000;
    const std::int64_t until = HostRepaintSink::now_ns() + kEchoWaitNs;
    while (true) {
        std::int64_t now = HostRepaintSink::now_ns();
        if (sink.deadline() <= now) return true;
        if (now >= until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
}

std::string g_last_error;
void on_glfw_error(int code, const char* text) { g_last_error = text ? text : ("GLFW error " + std::to_string(code)); }

std::string take_error(const char* fallback) {
    std::string e = g_last_error.empty() ? fallback : g_last_error;
    g_last_error.clear();
    return e;
}

void apply_commands(GLFWwindow* window, const FrameCommands& c, HostRepaintSink& sink) {
    if (c.cancel_close) glfwSetWindowShouldClose(window, GLFW_FALSE);
    if (c.title) glfwSetWindowTitle(window, c.title->c_str());
    if (c.request_attention) glfwRequestWindowAttention(window);
    if (c.repaint_after) sink.request_repaint(*c.repaint_after);
    if (c.rebuild_fonts) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    if (c.close) {
        // The next frame sees this as a close request, which the app may still let through.
        glfwSetWindowShouldClose(window, GLFW_TRUE);
        sink.request_repaint(std::chrono::milliseconds(0));
    }
}

}  // namespace

void hide_taken_input_from_widgets(const platform::InputEvents& input) {
    if (!ImGui::GetCurrentContext()) return;
    ImGuiIO& io = ImGui::GetIO();
    for (const auto& e : input.events) {
        if (!e.taken) continue;
        if (e.kind == platform::InputKind::Key && e.key >= 0 && e.key < IM_ARRAYSIZE(io.KeysDown)) {
            io.KeysDown[e.key] = false;
            io.KeysDownDuration[e.key] = -1.0f;
        } else if (e.kind == platform::InputKind::Text) {
            auto& q = io.InputQueueCharacters;
            for (int i = 0; i < q.Size; ++i)
                if (char32_t(q[i]) == e.codepoint) {
                    q.erase(q.Data + i);
                    break;
                }
        }
    }
}

std::optional<std::string> run_gui(const WindowOptions& options, const AppCreator& create) {
    glfwSetErrorCallback(on_glfw_error);
    if (!glfwInit()) return take_error("the window system could not be started");

    // The toolkit's context needs no window, so the app can be built while
    // the window comes up. Repaint requests can be made from now on: the
    // window system's wake-up exists from glfwInit.
    // The app builds its fonts before the window exists: at the primary
    // monitor's scale, which the window usually opens on.
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        float sx = 1, sy = 1;
        glfwGetMonitorContentScale(monitor, &sx, &sy);
        fonts::set_display_scale(sx);
    }
    IMGUI_CHECKVERSION();
    ImGuiContext* imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the program keeps no toolkit state between runs
    io.LogFilename = nullptr;
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    auto sink = std::make_shared<HostRepaintSink>(glfwPostEmptyEvent);
    CreationContext ctx{imgui, platform::Repaint(sink), Clock::now()};
    std::optional<AppCreation> creation(std::in_place, create, ctx);

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);  // the size is in points
    glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, options.transparent ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
    GLFWwindow* window = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!window) {
        // Mostly a graphics driver without OpenGL 3.3, which the user can act on.
        std::string e = "No window with OpenGL 3.3 could be opened: " + take_error("no reason given");
        creation.reset();  // the app and its tabs go without a window
        sink->shut_down();
        ImGui::DestroyContext(imgui);
        glfwTerminate();
        return e;
    }
    {
        float sx = 1, sy = 1;
        glfwGetWindowContentScale(window, &sx, &sy);
        apply_scale(window, imgui, options, sx);
    }
    if (options.icon_size > 0 &&
        options.icon_rgba.size() == std::size_t(options.icon_size) * options.icon_size * 4) {
        GLFWimage icon{options.icon_size, options.icon_size, const_cast<unsigned char*>(options.icon_rgba.data())};
        glfwSetWindowIcon(window, 1, &icon);
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    CallbackState callbacks;
    glfwSetWindowUserPointer(window, &callbacks);
    // Installed before the toolkit's backend, which calls them from its own.
    // Key events carry NumLock, so the keypad can tell digits from navigation.
    glfwSetInputMode(window, GLFW_LOCK_KEY_MODS, GLFW_TRUE);
    glfwSetKeyCallback(window, on_key);
    glfwSetCharModsCallback(window, on_char_mods);
    glfwSetMouseButtonCallback(window, on_mouse_button);
    glfwSetScrollCallback(window, on_scroll);
    glfwSetWindowFocusCallback(window, on_focus);
    glfwSetCursorEnterCallback(window, on_cursor_enter);
    glfwSetCursorPosCallback(window, on_cursor_pos);
    glfwSetWindowSizeCallback(window, on_size);
    glfwSetFramebufferSizeCallback(window, on_size);
    glfwSetWindowContentScaleCallback(window, on_content_scale);
    glfwSetWindowRefreshCallback(window, on_expose);
    glfwSetWindowCloseCallback(window, on_wake);
    if (options.accept_drops) glfwSetDropCallback(window, on_drop);

    std::unique_ptr<GuiApp> app = creation->take();
    creation.reset();
    // The end of the program, once: the window goes at once; saving and
    // ending the tabs follow. A request of the system to end (a signal, the
    // session's end) comes here as a close that nothing cancels.
    auto end_app = [&] {
        if (!app) return;
        glfwHideWindow(window);
        app->on_exit();
        app.reset();
        platform::termination_handled();
    };
#ifdef _WIN32
    void* native_window = glfwGetWin32Window(window);
#else
    void* native_window = nullptr;
#endif
    platform::watch_termination_requests(glfwPostEmptyEvent, native_window, end_app);
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    // Keys and characters reach the widgets through the feed, at most one
    // change of a key per frame, not straight from the window system.
    glfwSetKeyCallback(window, on_key);
    glfwSetCharCallback(window, nullptr);
    ToolkitInputFeed toolkit_input;
    // The backend hands the toolkit the native window; the toolkit reports
    // where text input stands (the terminal's cursor, a text field's caret).
    io.ImeSetInputScreenPosFn = [](int x, int y) { platform::place_ime_window(ImGui::GetIO().ImeWindowHandle, x, y); };
    ImGui_ImplOpenGL3_Init("#version 330");

    const bool debug_frames = std::getenv("ORVANE_DEBUG_FRAMES") != nullptr;
    unsigned long long frames = 0;
    FramePacer pacer;
    FrameFence fence;
    std::optional<KeptPicture> picture(std::in_place, window);
    FrameDamage damage;
    bool fonts_changed = false;  // textures the last picture used hold other glyphs now
    Rgba last_clear{};
    std::uint64_t pictures = 0;  // pictures shown: the settling frames' measure of change
    bool paint = true;  // the first frame always paints
    // After input the toolkit needs frames to settle hover, layout and what a
    // click opened or closed: they follow until the picture stops changing,
    // each a refresh after the last, so the shell's echo of a key, arriving
    // meanwhile, is the one that settles it instead of queueing behind an
    // extra frame.
    std::int64_t settle_at = FramePacer::kNever;
    FrameSettle settle;
    bool measure_again = false;  // a window that opened hidden needs the next frame
    int measured_in_a_row = 0;
    // When the next paced frame may start: what was asked for, no earlier
    // than the refresh slot, and not while the last frame is still drawn.
    auto next_paced = [&](std::int64_t now) {
        std::int64_t at = std::min(pacer.earliest(std::min(sink->deadline(), settle_at)),
                                   pacer.earliest_quiet(sink->quiet_deadline()));
        if (at <= now && fence.still_drawing()) at = now + 1'000'000;
        return at;
    };
    while (true) {
        if (paint || measure_again) {
            glfwPollEvents();
        } else {
            std::int64_t now = HostRepaintSink::now_ns();
            std::int64_t at = next_paced(now);
            if (at > now && !callbacks.woke) {
                sink->going_to_sleep(at, pacer.slot(), pacer.quiet_slot());
                // A request that came in before the sink knew the loop sleeps.
                if (next_paced(HostRepaintSink::now_ns()) >= at) {
                    if (at == FramePacer::kNever) glfwWaitEvents();
                    else glfwWaitEventsTimeout(double(at - now) / 1e9);
                }
                sink->woke();
            } else {
                glfwPollEvents();
            }
        }
        if (!app || platform::termination_requested()) break;
        const std::int64_t start = HostRepaintSink::now_ns();
        bool due = next_paced(start) <= start;
        if (due) sink->take_due(start);
        bool had_input = callbacks.woke;
        callbacks.woke = false;
        bool closing = glfwWindowShouldClose(window);
        if (!(paint || measure_again || due || had_input || closing)) continue;
        sink->frame_started(start);
        pacer.started(start, !(paint || measure_again || had_input || closing));
        paint = false;
        measure_again = false;
        const bool settling = settle_at != FramePacer::kNever;
        settle_at = FramePacer::kNever;

        Frame frame;
        frame.now = Clock::now();
        frame.input = std::move(callbacks.pending);
        callbacks.pending.clear();
        frame.close_requested = closing;
        frame.focused = glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE;
        if (callbacks.scale) {  // the window moved to a monitor of another scale
            apply_scale(window, imgui, options, *callbacks.scale);
            callbacks.scale.reset();
            fonts_changed = true;  // glyphs baked again at the new scale
        }
        const float k = fonts::display_scale();
        int w, h;
        glfwGetWindowSize(window, &w, &h);
        frame.width = float(w) / k;
        frame.height = float(h) / k;

        // A font change asked for during the last frame.
        if (fonts::apply_pending_fonts(imgui)) fonts_changed = true;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        fonts::measure_in_points(io, k);
        toolkit_input.add(frame.input);
        hand_to_toolkit(io, toolkit_input.take());
        ImGui::NewFrame();
        app->update(frame);
        ImGui::Render();
        toolkit_input.note_taken(frame.input);
        if (toolkit_input.carrying()) callbacks.woke = true;  // the rest goes to the widgets next frame

        // A key typed into a shell is echoed within a few milliseconds:
        // waiting that long for the echo before painting shows key and echo
        // in one frame, drawn at once, instead of two frames one after the
        // other. A key nothing answers costs the wait and is painted as is.
        if (!closing && frame.commands.echo_expected && echo_arrived(*sink)) {
            apply_commands(window, frame.commands, *sink);
            paint = true;  // the next frame, right away, shows the echo
            continue;
        }

        // Only what changed since the last picture is drawn again; a frame
        // that changed nothing draws nothing and shows nothing.
        int fbw, fbh;
        glfwGetFramebufferSize(window, &fbw, &fbh);
        ImDrawData* draw_data = ImGui::GetDrawData();
        const Rgba clear = app->clear_color();
        if (!picture->ready(fbw, fbh) || fonts_changed || !(clear == last_clear)) damage.invalidate();
        fonts_changed = false;
        last_clear = clear;
        std::vector<DamageRect> regions;
        if (picture->kept()) regions = damage.next(draw_data);
        const bool changed = !picture->kept() || !regions.empty();
        if (changed || callbacks.exposed) {
            bool swap = changed ? picture->draw(draw_data, regions, clear) : false;
            // A picture swapped in whole is shown whole already.
            if (callbacks.exposed && !(changed && swap)) swap = picture->show_all() || swap;
            callbacks.exposed = false;
            if (swap) glfwSwapBuffers(window);
            fence.after_swap();
            ++frames;
            if (debug_frames) {
                float area = 0;
                for (const DamageRect& r : regions) area += r.area();
                const float whole = frame.width * frame.height;
                std::fprintf(stderr, "orvane-frame %llu redrawn %.0f of %.0f\n", frames,
                             picture->kept() ? area : whole, whole);
            }
        }
        pacer.finished(start, HostRepaintSink::now_ns());

        fonts_changed = frame.commands.rebuild_fonts;
        apply_commands(window, frame.commands, *sink);
        if (closing && !frame.commands.cancel_close) break;
        if (changed) ++pictures;
        const std::uint64_t shown = picture->kept() ? pictures : picture_digest(draw_data);
        if (settle.another(shown, had_input, settling)) settle_at = start + FramePacer::kRefreshNs;
        // A window that opened in this frame shows in the next one; a few in
        // a row at most, so that nothing can keep the loop spinning.
        const bool measuring = ui::window_waits_for_its_size();
        if (measuring && measured_in_a_row++ < 3) measure_again = true;
        if (!measuring) measured_in_a_row = 0;
    }

    fence.release();
    picture.reset();
    end_app();
    sink->shut_down();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(imgui);
    glfwDestroyWindow(window);
    glfwTerminate();
    if (debug_frames) std::fprintf(stderr, "orvane-frames-total %llu\n", frames);
    return std::nullopt;
}

}  // namespace orvane
