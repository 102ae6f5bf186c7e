// Import and export. The file dialog runs on a thread of its own, so the
// window keeps painting while it is open; the first frame that sees its
// answer carries it out.
#include <system_error>

#include <imgui.h>

#include "app/state/app.h"
#include "config/config_transfer.h"
#include "platform/path_text.h"
#include "platform/thread.h"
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

const char* failure_prefix(bool save) { return save ? "Export failed: " : "Import failed: "; }

}  // namespace

void App::import_config(Frame& frame) { start_file_dialog(false); }

void App::export_config(Frame& frame) {
    // Names other instances wrote join this instance's first; a failed save
    // shows its own toast and the export goes on.
    save_config(frame.now);
    start_file_dialog(true);
}

void App::start_file_dialog(bool save) {
    if (file_dialog) return;  // one dialog at a time
    auto answer = make_shared_cell<std::optional<platform::FileDialogAnswer>>();
    FileDialogRunner run = file_dialog_runner ? file_dialog_runner : platform::show_file_dialog;
    try {
        platform::start_named_thread("file-dialog", [answer, run, r = repaint, request = config_dialog(save)] {
            platform::FileDialogAnswer a = run(request);
            {
                std::lock_guard g(answer->lock);
                answer->value = std::move(a);
            }
            r.request();
        });
    } catch (const std::system_error& e) {
        show_toast(failure_prefix(save) + std::string(e.what()));
        return;
    }
    file_dialog = PendingFileDialog{save, std::move(answer)};
}

void App::update_file_dialog(Frame& frame) {
    if (!file_dialog) return;
    std::optional<platform::FileDialogAnswer> answer = read_shared(file_dialog->answer);
    if (!answer) return;
    const bool save = file_dialog->save;
    file_dialog.reset();
    if (!answer->error.empty()) show_toast(failure_prefix(save) + answer->error);
    else if (!answer->path) return;  // cancelled: no message
    else if (save) show_toast(orvane::export_config_file(config, platform::path_from_utf8(*answer->path)));
    else import_config_file(*answer->path, frame.now);
}

void App::import_config_file(const std::string& path, Instant now) {
    Parsed<Config> imported = read_import_file(platform::path_from_utf8(path));
    if (!imported) {
        show_toast("Import failed: " + imported.error);
        return;
    }
    const std::vector<std::string> corrected = correct_config_values(*imported.value);
    std::vector<std::string> changed = apply_import(config, tab_name_edits, std::move(*imported.value));
    // A new font_path applies at once; the fonts switch before the next frame.
    std::optional<std::string> unusable_font;
    if (ImGuiContext* ctx = ImGui::GetCurrentContext()) unusable_font = fonts::setup_fonts(ctx, config);
    mark_dirty(now);
    save_config(now);
    std::string text = "Imported config \u00b7 " + std::to_string(changed.size()) + " tab name(s) updated";
    if (!corrected.empty()) text += " \u00b7 out of range, corrected: " + corrected_keys_text(corrected);
    if (unusable_font) text += "\n" + fonts::unusable_font_message(*unusable_font);
    show_toast(std::move(text));
}

}  // namespace orvane
