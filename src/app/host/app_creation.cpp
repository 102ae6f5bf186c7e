/*
 * Runs the creator on a thread started at construction; take() joins it and returns the app or
 * rethrows its error.
 */
#include "app/host/app_creation.h"

#include <utility>

namespace orvane {

AppCreation::AppCreation(const AppCreator& create, CreationContext& ctx)
    : thread_([this, &create, &ctx] {
          try {
              app_ = create(ctx);
          } catch (...) {
              error_ = std::current_exception();
          }
      }) {}

AppCreation::~AppCreation() {
    if (thread_.joinable()) thread_.join();
}

std::unique_ptr<GuiApp> AppCreation::take() {
    if (thread_.joinable()) thread_.join();
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return std::move(app_);
}

}  // namespace orvane
