/*
 * Hashes a frame's draw data into one number and decides after each frame whether a settling frame
 * must follow input.
 */
#include "app/host/frame_settle.h"

#include <functional>
#include <string_view>

#include <imgui.h>

namespace orvane {
namespace {

std::uint64_t combine(std::uint64_t h, std::uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

template <class T>
std::uint64_t bytes_hash(const ImVector<T>& v) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(v.Data), std::size_t(v.Size) * sizeof(T)));
}

}  // namespace

std::uint64_t picture_digest(const ImDrawData* data) {
    // Null or invalid draw data give 0, so two such frames in a row count as unchanged.
    if (!data || !data->Valid) return 0;
    std::uint64_t h = std::uint64_t(data->CmdListsCount);
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        h = combine(h, bytes_hash(list->VtxBuffer));
        h = combine(h, bytes_hash(list->IdxBuffer));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            h = combine(h, std::uint64_t(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
            h = combine(h, (std::uint64_t(cmd.ElemCount) << 32) | cmd.IdxOffset);
            const float clip[4] = {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w};
            h = combine(h, std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(clip), sizeof clip)));
        }
    }
    return h;
}

bool FrameSettle::another(std::uint64_t picture, bool input, bool settling) {
    const bool changed = !have_last_ || picture != last_;
    last_ = picture;
    have_last_ = true;
    if (input) in_a_row_ = 0;
    // The run stops when the frame was neither input nor a still-changing settling frame, or after
    // kMaxFrames in a row, and the count restarts. Example: input, two changed settles and then an
    // equal one give true, true, true, false.
    if (!(input || (settling && changed)) || in_a_row_ >= kMaxFrames) {
        in_a_row_ = 0;
        return false;
    }
    ++in_a_row_;
    return true;
}

}  // namespace orvane
