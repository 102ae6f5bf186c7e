// The Run value under HKEY_CURRENT_USER, written and read back through the
// registry itself. The tests use a key of their own, so no real sign-in
// registration is touched; the last one checks the real key.
#include "platform/launch_at_sign_in.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/path_text.h"
#include "platform/system.h"
#include "platform/win32/run_value.h"

namespace orvane::platform {
namespace {

constexpr const wchar_t* kTestKey = L"Software\\OrvaneTests\\Run";

struct RunValue {
    DWORD type = 0;
    std::wstring data;  // with its terminating zero
};

std::optional<RunValue> read_value(const wchar_t* key, const wchar_t* name) {
    DWORD type = 0, bytes = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::wstring data(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(), &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    data.resize(bytes / sizeof(wchar_t));
    return RunValue{type, data};
}

class RunValueTest : public ::testing::Test {
protected:
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\OrvaneTests"); }
};

TEST_F(RunValueTest, QuotedPathWrittenOverAndDeletedTwice) {
    EXPECT_FALSE(set_run_value(kTestKey, L"Orvane", "C:\\Old\\orvane.exe", true));
    EXPECT_FALSE(set_run_value(kTestKey, L"Orvane", "C:\\Program Files\\Orvane caf\xc3\xa9\\orvane.exe", true));
    const auto value = read_value(kTestKey, L"Orvane");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, DWORD(REG_SZ));
    // The byte count included the terminating zero, so the zero was stored.
    EXPECT_EQ(value->data, std::wstring(L"\"C:\\Program Files\\Orvane caf\u00e9\\orvane.exe\"") + L'\0');
    EXPECT_FALSE(set_run_value(kTestKey, L"Orvane", "", false));
    EXPECT_FALSE(read_value(kTestKey, L"Orvane"));
    EXPECT_FALSE(set_run_value(kTestKey, L"Orvane", "", false));  // already gone: still fine
}

TEST_F(RunValueTest, RefusedWriteGivesTheRegistryStatus) {
    // A value name longer than the registry allows (16383 characters).
    const std::wstring name(20000, L'n');
    const auto err = set_run_value(kTestKey, name.c_str(), "C:\\orvane.exe", true);
    ASSERT_TRUE(err);
    EXPECT_TRUE(err->starts_with("registry error ")) << *err;
    EXPECT_NE(*err, "registry error 0");
}

TEST(LaunchAtSignIn, TheRunValueNamesTheRunningExecutable) {
    const auto before = read_value(kRunKey, kRunValueName);
    ASSERT_FALSE(set_launch_at_sign_in(true));
    const auto value = read_value(kRunKey, kRunValueName);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->data, L"\"" + current_exe()->native() + L"\"" + L'\0');
    ASSERT_FALSE(set_launch_at_sign_in(false));
    EXPECT_FALSE(read_value(kRunKey, kRunValueName));
    // Whatever stood there before the test stands there again.
    if (before)
        ::RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName, before->type, before->data.data(),
                          static_cast<DWORD>(before->data.size() * sizeof(wchar_t)));
}

}  // namespace
}  // namespace orvane::platform
