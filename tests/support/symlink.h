// Making a symbolic link in a test, on both systems: the C++ library of
// mingw-w64 cannot, and Wine's CreateSymbolicLinkW reports success while it
// makes nothing. A test whose case needs the link skips when none was made.
#pragma once
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvane::test {

// True when `link` now is a symbolic link to `target` (relative targets are
// taken from the link's folder, as the system does).
inline bool make_symlink(const std::filesystem::path& target, const std::filesystem::path& link) {
#ifdef _WIN32
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(link.parent_path() / target, ec);
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)) return false;
    const DWORD attributes = ::GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    return !ec;
#endif
}

}  // namespace orvane::test
