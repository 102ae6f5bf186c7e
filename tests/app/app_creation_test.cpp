// The app is built on its own thread while the window comes up; the window
// host gets the app, or what its creator threw, when it asks.
#include "app/host/app_creation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace orvane;

namespace {

struct Made : GuiApp {
    std::thread::id built_on;
    void update(Frame&) override {}
};

}  // namespace

TEST(AppCreation, BuildsTheAppOnAnotherThreadAndHandsOverWhatItThrew) {
    CreationContext ctx;
    AppCreation made([](CreationContext&) -> std::unique_ptr<GuiApp> {
        auto app = std::make_unique<Made>();
        app->built_on = std::this_thread::get_id();
        return app;
    }, ctx);
    std::unique_ptr<GuiApp> app = made.take();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(static_cast<Made&>(*app).built_on, std::this_thread::get_id());

    AppCreation failed([](CreationContext&) -> std::unique_ptr<GuiApp> { throw std::runtime_error("no app"); }, ctx);
    EXPECT_THROW(failed.take(), std::runtime_error);
}
