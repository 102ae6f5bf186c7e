// The window host: a GLFW window with an OpenGL 3.3 context and a Dear ImGui
// context. It paints only on demand (input, a repaint request from any
// thread, or a repaint the application scheduled); an idle window runs no
// frames.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host/frame.h"
#include "config/theme.h"
#include "platform/repaint.h"

struct ImGuiContext;

namespace orvane {

struct WindowOptions {
    std::string title = "Orvane";
    std::string app_id = "Orvane";  // the window class
    int width = 1280, height = 780;
    int min_width = 520, min_height = 300;
    bool transparent = true;
    bool accept_drops = true;
    int icon_size = 0;                  // square icon, 0: none
    std::vector<std::uint8_t> icon_rgba;  // rows top to bottom, straight alpha
};

// What the application creator receives.
struct CreationContext {
    ImGuiContext* imgui = nullptr;
    platform::Repaint repaint;  // copies go to every worker thread
    Instant now{};
};

class GuiApp {
public:
    virtual ~GuiApp() = default;
    virtual void update(Frame& frame) = 0;
    // Called once after the window has closed, before the app is released.
    virtual void on_exit() {}
    // Fills the window before each frame is painted.
    virtual Rgba clear_color() const { return {}; }
};

using AppCreator = std::function<std::unique_ptr<GuiApp>(CreationContext&)>;

// Opens the window, builds the app with `create` and runs until the window
// has closed. Returns the toolkit's error text when the window cannot be
// opened; absent after a normal close.
std::optional<std::string> run_gui(const WindowOptions& options, const AppCreator& create);

// Keeps the keys and characters that something already took (a shortcut)
// from the toolkit's widgets for the rest of this frame.
void hide_taken_input_from_widgets(const platform::InputEvents& input);

}  // namespace orvane
