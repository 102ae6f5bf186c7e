// A fresh folder below the system's temporary folder, removed with its
// contents when the value goes away.
#pragma once
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace orvane::test {

// A new, empty folder "<tag>-<random>" below the temporary folder; empty when
// none could be made. The caller removes it.
inline std::filesystem::path make_temp_dir(const std::string& tag) {
    // create_directory reports whether this call made the folder, so a name
    // another process took first is never shared.
    std::random_device rd;
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100 && !ec; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%08x", static_cast<unsigned>(rd()));
        auto candidate = base / (tag + suffix);
        if (std::filesystem::create_directory(candidate, ec)) return candidate;
    }
    return {};
}

class TempDir {
public:
    explicit TempDir(const std::string& tag = "orvane-test") : path_(make_temp_dir(tag)) {}
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

}  // namespace orvane::test
