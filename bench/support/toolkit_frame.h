// A window-less toolkit context with the program's fonts built and a frame in
// progress, so draw lists and the glyph cache work as in a real frame; the
// frame ends and the context goes with the object.
#pragma once
#include <memory>
#include <optional>

#include <imgui.h>

#include "terminal/fonts/glyph_cache.h"
#include "terminal/fonts/setup_fonts.h"

namespace orvane::bench {

struct ToolkitFrame {
    ImGuiContext* ctx = nullptr;

    ToolkitFrame() {
        fonts::use_texture_sink(std::make_unique<fonts::MemoryTextureSink>());
        ctx = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        fonts::setup_fonts(ctx, std::nullopt);
        unsigned char* px;
        int w, h;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        ImGui::GetIO().DisplaySize = ImVec2(2000, 1200);
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
    }
    ~ToolkitFrame() {
        ImGui::EndFrame();
        ImGui::DestroyContext(ctx);
    }
    ToolkitFrame(const ToolkitFrame&) = delete;
    ToolkitFrame& operator=(const ToolkitFrame&) = delete;
};

}  // namespace orvane::bench
