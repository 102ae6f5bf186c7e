/*
 * Picks one of three modes from the program arguments: it prints the version line to the parent
 * console, runs the hook subcommand, or opens the window. In window mode the first argument, when
 * given, names the start folder, the window gets its icon, and run_gui builds the App through the
 * callback. A startup error is reported and gives exit status 1.
 */
#include <string>
#include <vector>

#include "app/state/app.h"
#include "app/cli/command_line.h"
#include "app/host/gui_host.h"
#include "app/host/icon.h"
#include "platform/command_line.h"
#include "platform/console_output.h"
#include "platform/startup_error.h"

using namespace orvane;

namespace {

int run_window(const std::vector<std::string>& args) {
    std::optional<std::string> start_folder;
    if (!args.empty()) start_folder = start_folder_from_argument(args[0]);

    WindowOptions options;  // "Orvane", 1280 by 780, at least 520 by 300, transparent, drops on
    options.icon_size = kIconSize;
    options.icon_rgba = make_window_icon();

    std::optional<std::string> error = run_gui(options, [&](CreationContext& ctx) -> std::unique_ptr<GuiApp> {
        return App::create(ctx, start_folder);
    });
    if (error) {
        // Most often no OpenGL 3.3 context: a driver too old or missing.
        platform::report_startup_error(*error);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    switch (mode_of(args)) {
    case Mode::Version:
        platform::write_to_parent_console(version_line() + "\n");
        return 0;
    case Mode::Hook:
        // A hook call with no further argument passes an empty string.
        run_hook_subcommand(args.size() > 1 ? args[1] : std::string());
        return 0;
    case Mode::Window:
        return run_window(args);
    }
    return 0;
}
