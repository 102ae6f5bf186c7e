// The resources of the built orvane.exe, read back as Windows reads them.
#include <windows.h>
#include <winver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host/icon.h"
#include "app/host/icon_file.h"
#include "version/version.h"

namespace {

// The build's path of orvane.exe; a Unix one (a build under Wine) is on Wine's Z: drive.
std::string exe_path() {
    std::string p = ORVANE_BINARY;
    // An empty path is left unchanged; only a path starting with a slash gets the drive letter.
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    return p;
}

class ExeResources : public ::testing::Test {
protected:
    void SetUp() override {
        // Loading as a data file and image resource maps the executable so its resources can be
        // read without running any of its code.
        exe_ = ::LoadLibraryExA(exe_path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(exe_) << exe_path();
    }
    void TearDown() override {
        if (exe_) ::FreeLibrary(exe_);
    }
    std::string resource(LPCSTR type, LPCSTR name) {
        HRSRC found = ::FindResourceA(exe_, name, type);
        // An absent resource, or one that cannot be locked, comes back empty, which the tests
        // check before reading its bytes.
        if (!found) return {};
        HGLOBAL loaded = ::LoadResource(exe_, found);
        const char* data = static_cast<const char*>(::LockResource(loaded));
        // SizeofResource gives the exact length, so the copy keeps any zero bytes inside the
        // resource.
        return data ? std::string(data, ::SizeofResource(exe_, found)) : std::string();
    }
    HMODULE exe_ = nullptr;
};

}  // namespace

TEST_F(ExeResources, ManifestDeclaresScalingCodePageLongPathsSystemsAndControls) {
    // Type 24 is the Windows manifest resource type and id 1 an executable's manifest; each part
    // is searched as plain text, so the order of the parts does not matter.
    const std::string manifest = resource(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));
    ASSERT_FALSE(manifest.empty());
    for (const char* part : {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2",
                             "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8<",
                             ">true</longPathAware>",
                             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
                             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             "level=\"asInvoker\""})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

TEST_F(ExeResources, VersionInformationIsTheProgramsVersion) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(exe_path().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoA(exe_path().c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
    // Only the first three parts of the fixed version are compared with the three-part version
    // string; the low word of dwFileVersionLS is not checked.
    const std::string dotted = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                               std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                               std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(dotted, orvane::kVersion);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    for (const char* key : {"FileVersion", "ProductVersion", "ProductName"}) {
        char* value = nullptr;
        ASSERT_TRUE(::VerQueryValueA(info.data(), (std::string("\\StringFileInfo\\040904B0\\") + key).c_str(),
                                     reinterpret_cast<void**>(&value), &len))
            << key;
        // Each string must exist in that block; the product name is compared with a fixed text and
        // both version strings with the program's version.
        EXPECT_EQ(std::string(value), std::string(key) == "ProductName" ? "Orvane" : orvane::kVersion) << key;
    }
}

// The 64-pixel image of the executable's icon is the window icon itself.
TEST_F(ExeResources, IconIsTheWindowIcon) {
    // Type 14 is a Windows icon-group resource: a 6-byte header whose last two bytes, read
    // little-endian by u16, count the entries that follow.
    const std::string group = resource(MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(1));
    ASSERT_GE(group.size(), 6u);
    auto u16 = [&](std::size_t at) { return unsigned(std::uint8_t(group[at])) | unsigned(std::uint8_t(group[at + 1])) << 8; };
    const unsigned count = u16(4);
    ASSERT_EQ(count, std::size(orvane::kIconFileSizes));
    // Each entry of a group is 14 bytes: the image's id in its last two.
    ASSERT_EQ(std::uint8_t(group[6]), 64);
    const unsigned id = u16(6 + 12);
    // Type 3 holds icon images; the stored bytes must equal those the program builds for its
    // window icon at 64 pixels.
    const std::string image = resource(MAKEINTRESOURCEA(3), MAKEINTRESOURCEA(id));
    const auto expected = orvane::icon_image_bytes(orvane::make_window_icon(), orvane::kIconSize, 64);
    EXPECT_EQ(image, std::string(expected.begin(), expected.end()));
}
