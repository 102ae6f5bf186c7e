// The one-shot diff loader behind the diff window: it fetches the diff of one
// changed file and stores it once into the window's text record.
#pragma once
#include <optional>
#include <string>

#include "platform/repaint.h"
#include "platform/shared.h"

namespace orvane {

using DiffText = Shared<std::optional<std::string>>;

// The text the diff window shows for one changed file of `folder`: the diff
// (untracked files against the null device), "(no textual diff)" when git
// printed nothing, or "git failed: {}" with git's own message.
std::string file_diff_text(const std::string& folder, const std::string& status, const std::string& path);

// Thread body: computes file_diff_text, stores it into `text` (replacing
// whatever was there) and asks for a repaint.
void load_file_diff(std::string folder, std::string status, std::string path, DiffText text,
                    platform::Repaint repaint);

// Runs load_file_diff on a detached, unnamed thread.
void start_file_diff(std::string folder, std::string status, std::string path, DiffText text,
                     platform::Repaint repaint);

}  // namespace orvane
