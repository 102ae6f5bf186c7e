// A window-less toolkit context for drawing views in tests: fonts built,
// a display size, and frames that run one host window around a view.
#pragma once
#include <functional>

#include <imgui.h>

#include "platform/input_events.h"

namespace orvane::test {

class HeadlessGui {
public:
    explicit HeadlessGui(float width = 1000, float height = 700) {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(width, height);
        io.KeyMap[ImGuiKey_Enter] = platform::keys::Enter;
        io.KeyMap[ImGuiKey_Escape] = platform::keys::Escape;
        unsigned char* px;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    ~HeadlessGui() { ImGui::DestroyContext(ctx_); }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    ImGuiIO& io() { return ImGui::GetIO(); }

    // One frame with `body` drawn inside a host window at the top-left.
    void frame(const std::function<void()>& body, bool in_window = true, float width = 300) {
        io().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        if (in_window) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(width, 700));
            ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            body();
            ImGui::End();
        } else {
            body();
        }
        ImGui::Render();
    }

    // Moves the pointer and sets the button for the next frame.
    void pointer(float x, float y, int button = -1) {
        io().MousePos = ImVec2(x, y);
        for (int b = 0; b < 3; ++b) io().MouseDown[b] = b == button;
    }

private:
    ImGuiContext* ctx_ = nullptr;
};

}  // namespace orvane::test
