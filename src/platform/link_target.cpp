/*
 * Follows a path's chain of symbolic links one read per hop and stops at the first path that is no
 * link or names nothing.
 */
#include "platform/link_target.h"

namespace orvane::platform {

std::optional<std::filesystem::path> link_chain_end(const std::filesystem::path& path, std::error_code& error) {
    std::filesystem::path cur = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(cur, ec))) return cur;
        std::filesystem::path next = std::filesystem::read_symlink(cur, error);
        if (error) return std::nullopt;
        // A relative target counts from the link's own folder: a link a/b pointing to c leads to
        // a/c.
        cur = next.is_absolute() ? next : cur.parent_path() / next;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return std::nullopt;
}

}  // namespace orvane::platform
