// The right panel's GIT section: branch, ahead and behind, the line totals
// and the changed files, each of which opens its diff window on a click.
#include <algorithm>

#include "ui/icons.h"
#include "ui/right_panel.h"
#include "ui/right_panel_texts.h"
#include "ui/text_fit.h"
#include "ui/widgets.h"

namespace orvane::ui {

namespace {

void mono_label(std::string_view text, Rgba color, ImFont* mono) {
    if (mono) ImGui::PushFont(mono);
    colored_label(text, color);
    if (mono) ImGui::PopFont();
}

// The added and removed totals at the right edge: the removed one last.
float numstat_width(const std::string& plus, const std::string& minus, ImFont* mono) {
    return label_width_in(mono, plus) + ImGui::GetStyle().ItemSpacing.x + label_width_in(mono, minus);
}

void numstat_labels(const std::string& plus, const std::string& minus, ImFont* mono) {
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - numstat_width(plus, minus, mono));
    const Palette& p = current_palette();
    mono_label(plus, p.success, mono);
    ImGui::SameLine();
    mono_label(minus, p.danger, mono);
}

// The branch mark, drawn as tall as the capitals of the branch beside it.
void branch_mark(Rgba color) {
    const float size = icon_size_beside_text(ImGui::GetFontSize());
    ImGui::Dummy(ImVec2(size, ImGui::GetTextLineHeight()));
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    paint_icon(ImGui::GetWindowDrawList(), Icon::Branch,
               ImVec2((a.x + b.x) * 0.5f, a.y + capitals_middle(ImGui::GetFontSize())), size, im(color));
}

// The totals keep their place at the right edge; the branch gives way
// first, then the behind and ahead counts.
void git_header_row(const GitStatus& git, ImFont* mono) {
    const std::string ahead = git.ahead > 0 ? ahead_label(git.ahead) : "";
    const std::string behind = git.behind > 0 ? behind_label(git.behind) : "";
    const std::string plus = added_label(git.added), minus = removed_label(git.removed);
    enum { Branch, Ahead, Behind };
    const ImGuiStyle& st = ImGui::GetStyle();
    const float mark = icon_size_beside_text(ImGui::GetFontSize()) + st.ItemInnerSpacing.x;
    const float gaps = st.ItemSpacing.x * float(1 + !ahead.empty() + !behind.empty());
    const float budget = ImGui::GetContentRegionAvail().x - numstat_width(plus, minus, mono) - gaps - mark;
    const std::size_t order[] = {Branch, Behind, Ahead};
    const std::vector<float> room =
        shrink_to_fit({strong_label_width(git.branch), label_width(ahead), label_width(behind)}, order, budget);
    const Palette& p = current_palette();
    branch_mark(p.foreground);
    ImGui::SameLine(0, st.ItemInnerSpacing.x);
    strong_label(fit_text(git.branch, room[Branch], strong_label_width), p.foreground);
    if (!ahead.empty()) {
        ImGui::SameLine();
        colored_label(fit_text(ahead, room[Ahead], label_width), p.success);
    }
    if (!behind.empty()) {
        ImGui::SameLine();
        colored_label(fit_text(behind, room[Behind], label_width), p.warning);
    }
    numstat_labels(plus, minus, mono);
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
        wrapped_label("Not a git repository", current_palette().muted);
        return;
    }
    const GitStatus& git = *snapshot.git;
    git_header_row(git, services.mono);
    ImGui::Dummy(ImVec2(0, 4));
    if (git.files.empty()) {
        wrapped_label("Working tree clean \u2728", current_palette().muted);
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
