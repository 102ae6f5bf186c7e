// Import and export through the file dialog: the dialog runs beside the
// frames, its answer is carried out in a later frame, and a missing dialog
// program is said, not taken for a cancel.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "support/scoped_env.h"
#include "app/state/app.h"
#include "support/app_fixture.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

using namespace orvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class AppFileDialog : public test::AppFixture {
protected:
    // Frames until the dialog's answer has been carried out.
    void run_until_answered() {
        for (int i = 0; i < 500 && app->file_dialog; ++i) {
            run();
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_FALSE(app->file_dialog);
    }
    // A dialog that answers what the test gives it, when it gives it.
    std::shared_future<platform::FileDialogAnswer> answer_when_given() {
        std::shared_future<platform::FileDialogAnswer> f = given_.get_future().share();
        app->file_dialog_runner = [f, this](const platform::FileDialogRequest& r) {
            asked_ = r;
            return f.get();
        };
        return f;
    }
    void run_action(Action action) {
        Frame f = frame_at(t0 + 1s);
        app->run_action(f, action);
    }
    std::promise<platform::FileDialogAnswer> given_;
    platform::FileDialogRequest asked_;
    test::TempDir files_{"orvane-dialog"};
};

}  // namespace

TEST_F(AppFileDialog, FramesGoOnWhileTheDialogIsOpenAndTheImportFollowsItsAnswer) {
    const fs::path file = files_ / "in.toml";
    std::ofstream(file) << "font_size = inf\ntitle = 'Mine'\n[tab_names]\n'/srv/a' = 'A'\n";
    answer_when_given();
    run_action(Action::ImportConfig);
    ASSERT_TRUE(app->file_dialog);
    // The interface keeps running; a second request while one is open does nothing.
    for (int i = 0; i < 3; ++i) run();
    run_action(Action::ImportConfig);
    EXPECT_TRUE(app->file_dialog);
    EXPECT_EQ(app->config.title, "Orvane");

    given_.set_value({file.string(), {}});
    run_until_answered();
    EXPECT_EQ(asked_.title, "Import orvane config");
    EXPECT_FALSE(asked_.save);
    EXPECT_EQ(app->config.title, "Mine");
    EXPECT_EQ(app->config.font_size, 14.0f);
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "Imported config \u00b7 1 tab name(s) updated \u00b7 out of range, corrected: font_size");
}

TEST_F(AppFileDialog, ExportWritesWhereTheDialogSaysAndACancelSaysNothing) {
    const fs::path file = files_ / "out.toml";
    answer_when_given();
    run_action(Action::ExportConfig);
    given_.set_value({file.string(), {}});
    run_until_answered();
    EXPECT_TRUE(asked_.save);
    EXPECT_EQ(asked_.proposed_name, "orvane-config.toml");
    ASSERT_TRUE(app->toast);
    EXPECT_EQ(app->toast->text, "Exported 0 tab name(s) to " + file.string());
    EXPECT_NE(test::file_text(file).find("session = []\n"), std::string::npos);

    app->toast.reset();
    app->file_dialog_runner = [](const platform::FileDialogRequest&) { return platform::FileDialogAnswer{}; };
    run_action(Action::ImportConfig);
    run_until_answered();
    EXPECT_FALSE(app->toast);
}

TEST_F(AppFileDialog, WithoutADialogProgramTheToastSaysWhatIsMissing) {
    // The real dialog, with a PATH where no zenity lives.
    const char* old = ::getenv("PATH");
    const std::string saved_path = old ? old : "";
    orvane::test::set_env("PATH", files_.str());
    for (Action action : {Action::ImportConfig, Action::ExportConfig}) {
        run_action(action);
        run_until_answered();
        ASSERT_TRUE(app->toast);
        const std::string prefix = action == Action::ImportConfig ? "Import failed: " : "Export failed: ";
        EXPECT_EQ(app->toast->text.rfind(prefix + "no file dialog: zenity could not be started (", 0), 0u)
            << app->toast->text;
    }
    orvane::test::set_env("PATH", saved_path);
}

// Closing the program while the dialog is open ends the dialog program with
// it, instead of leaving its window on the desktop.
TEST_F(AppFileDialog, ClosingTheProgramEndsTheOpenDialog) {
    const fs::path pid_file = files_ / "zenity.pid";
    {
        std::ofstream z(files_ / "zenity");
        z << "#!/bin/sh\necho $$ > '" << pid_file.string() << ".tmp'\nmv '" << pid_file.string() << ".tmp' '"
          << pid_file.string() << "'\nexec sleep 300\n";
    }
    fs::permissions(files_ / "zenity", fs::perms::owner_all);
    test::ScopedEnv path("PATH", files_.str() + ":/usr/bin:/bin");
    run_action(Action::ImportConfig);
    for (int i = 0; i < 2000 && !fs::exists(pid_file); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(pid_file));
    ASSERT_TRUE(app->file_dialog);
    app->on_exit();
    // The dialog's thread sees its program end and answers.
    std::optional<platform::FileDialogAnswer> answer;
    for (int i = 0; i < 2000 && !answer; ++i) {
        answer = read_shared(app->file_dialog->answer);
        if (!answer) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(answer) << "zenity still runs";
    EXPECT_FALSE(answer->path);
}
