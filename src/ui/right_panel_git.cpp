// The right panel's GIT section: branch, ahead and behind, the line totals
// and the changed files, each of which opens its diff window on a click.
#include <algorithm>

#include "ui/right_panel.h"
#include "ui/right_panel_texts.h"
#include "terminal/fonts/interface_text.h"
#include "ui/widgets.h"

namespace orvane::ui {

namespace {

void mono_label(std::string_view text, Rgba color, ImFont* mono) {
    if (mono) ImGui::PushFont(mono);
    colored_label(text, color);
    if (mono) ImGui::PopFont();
}

float mono_width(std::string_view text, ImFont* mono) {
    ImFont* f = mono ? mono : ImGui::GetFont();
    text = fonts::toolkit_text(text, f);
    return f->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

// The added and removed totals at the right edge: the removed one last.
void numstat_labels(std::uint32_t added, std::uint32_t removed, ImFont* mono) {
    const std::string plus = added_label(added), minus = removed_label(removed);
    const float width = mono_width(plus, mono) + ImGui::GetStyle().ItemSpacing.x + mono_width(minus, mono);
    ImGui::SameLine();
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - width));
    const Palette& p = current_palette();
    mono_label(plus, p.success, mono);
    ImGui::SameLine();
    mono_label(minus, p.danger, mono);
}

void git_header_row(const GitStatus& git, ImFont* mono) {
    const std::string branch = branch_label(git.branch);
    strong_label(branch, current_palette().foreground);
    if (git.ahead > 0) {
        ImGui::SameLine();
        colored_label(ahead_label(git.ahead), current_palette().success);
    }
    if (git.behind > 0) {
        ImGui::SameLine();
        colored_label(behind_label(git.behind), current_palette().warning);
    }
    numstat_labels(git.added, git.removed, mono);
}

// One changed file; true when its path was clicked this frame.
bool git_file_row(const GitFileChange& change, ImFont* mono) {
    const StatusLetter letter = status_letter(change.status);
    mono_label(letter.letter, letter.color, mono);
    if (is_staged(change.status)) {
        ImGui::SameLine();
        small_label("\u25CF", current_palette().success);
        hover_text("staged");
    }
    ImGui::SameLine();
    small_label(change.path, current_palette().foreground);
    const bool clicked = ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    hover_text("Click to view diff");
    return clicked;
}

}  // namespace

void git_section(const RightPanelSnapshot& snapshot, const RightPanelServices& services,
                 std::optional<DiffView>& diff_view) {
    ImGui::Dummy(ImVec2(0, 14));
    muted_label("GIT");
    if (!snapshot.git || !snapshot.git->is_repo) {
        colored_label("Not a git repository", current_palette().muted);
        return;
    }
    const GitStatus& git = *snapshot.git;
    git_header_row(git, services.mono);
    ImGui::Dummy(ImVec2(0, 4));
    if (git.files.empty()) {
        colored_label("Working tree clean \u2728", current_palette().muted);
        return;
    }
    std::optional<GitFileChange> clicked;
    const std::size_t rows = std::min(git.files.size(), kMaxGitFileRows);
    for (std::size_t i = 0; i < rows; ++i) {
        ImGui::PushID(int(i));
        if (git_file_row(git.files[i], services.mono)) clicked = git.files[i];
        ImGui::PopID();
    }
    if (!clicked) return;
    DiffView view{clicked->path, make_shared_cell<std::optional<std::string>>()};
    if (services.start_diff) services.start_diff(snapshot.folder, *clicked, view.text);
    diff_view = std::move(view);
}

}  // namespace orvane::ui
