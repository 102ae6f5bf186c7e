// Import and export of the configuration through the system's file dialogs.
#include <imgui.h>

#include "app/app.h"
#include "config/config_transfer.h"
#include "platform/file_dialog.h"
#include "terminal/fonts/setup_fonts.h"

namespace orvane {
namespace {

platform::FileDialogRequest config_dialog(bool save) {
    platform::FileDialogRequest request;
    request.save = save;
    request.title = save ? "Export orvane config" : "Import orvane config";
    if (save) request.proposed_name = "orvane-config.toml";
    request.filter_label = "orvane config";
    request.filter_extension = "toml";
    return request;
}

}  // namespace

void App::import_config(Frame& frame) {
    std::optional<std::string> path = platform::show_file_dialog(config_dialog(false));
    if (!path) return;
    Parsed<Config> imported = read_import_file(*path);
    if (!imported) {
        show_toast("Import failed: " + imported.error);
        return;
    }
    const std::vector<std::string> corrected = correct_config_values(*imported.value);
    std::vector<std::string> changed = apply_import(config, tab_name_edits, std::move(*imported.value));
    // A new font_path applies at once; the fonts switch before the next frame.
    if (ImGuiContext* ctx = ImGui::GetCurrentContext()) fonts::setup_fonts(ctx, config);
    mark_dirty(frame.now);
    save_config(frame.now);
    std::string text = "Imported config \u00b7 " + std::to_string(changed.size()) + " tab name(s) updated";
    if (!corrected.empty()) text += " \u00b7 out of range, corrected: " + corrected_keys_text(corrected);
    show_toast(std::move(text));
}

void App::export_config(Frame& frame) {
    // Names other instances wrote join this instance's first; a failed save
    // shows its own toast and the export goes on.
    save_config(frame.now);
    std::optional<std::string> path = platform::show_file_dialog(config_dialog(true));
    if (!path) return;
    show_toast(export_config_file(config, *path));
}

}  // namespace orvane
