// An App built on a window-less toolkit context, with HOME and the XDG
// folders in a fresh temporary folder and /bin/sh as the tabs' shell, and
// whole frames run through App::update.
#pragma once
#include <stdlib.h>

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "support/scoped_env.h"
#include "app/state/app.h"
#include "support/headless_gui.h"
#include "support/temp_dir.h"

namespace orvane::test {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        // The App finds its configuration and state through the user's known
        // folders there, which a test cannot point at a temporary folder: it
        // would read and overwrite the user's own.
        GTEST_SKIP() << "the App's folders are the user's own known folders on Windows";
#endif
        orvane::test::set_env("HOME", home_.str());
        orvane::test::set_env("XDG_CONFIG_HOME", (home_ / "config"));
        orvane::test::set_env("XDG_DATA_HOME", (home_ / "data"));
        // A shell without a prompt hook: no folder report can overwrite the
        // folders the tests set.
        orvane::test::set_env("SHELL", "/bin/sh");
        orvane::test::unset_env("COMSPEC");
        gui_ = std::make_unique<HeadlessGui>(1280, 780);
        before_create();
        if (create_in_setup_) create(start_folder_);
    }
    void TearDown() override {
        if (IsSkipped()) return;
        app.reset();  // kills each tab's process tree
        set_active_palette(0);
        gui_.reset();
    }

    // Files and environment a test needs before the App exists; it may set
    // start_folder_, or clear create_in_setup_ and call create() itself.
    virtual void before_create() {}

    void create(std::optional<std::string> start_folder = std::nullopt) {
        CreationContext cc{ImGui::GetCurrentContext(), {}, t0};
        app = App::create(cc, std::move(start_folder));
    }

    Frame frame_at(Instant now) {
        Frame f;
        f.now = now;
        f.width = 1280;
        f.height = 780;
        return f;
    }

    // One whole frame as given.
    Frame run_frame(Frame f) {
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        app->update(f);
        ImGui::Render();
        return f;
    }

    // One whole frame with these input events, a second after start unless
    // `now` is given.
    Frame run(platform::InputEvents input = {}, std::optional<Instant> now = std::nullopt) {
        Frame f = frame_at(now ? *now : t0 + std::chrono::seconds(1));
        f.input = std::move(input);
        return run_frame(std::move(f));
    }

    static platform::InputEvents press(int key, int mods = 0) {
        platform::InputEvents in;
        in.push_key(key, 0, platform::KeyAction::Press, mods);
        return in;
    }

    // The clock's real now: whatever the machine's uptime, every instant a
    // test builds from it is one the clock has reached or will reach.
    const Instant t0 = Clock::now();
    TempDir home_{"orvane-app"};
    std::optional<std::string> start_folder_;
    bool create_in_setup_ = true;
    std::unique_ptr<HeadlessGui> gui_;
    std::unique_ptr<App> app;
};

}  // namespace orvane::test
