/*
 * Implements the helper-child side of the test program. self_path and helper_argv rebuild a
 * command line that reruns this executable with only Helper.Run selected. helper_mode makes the
 * environment change that names the job. helper_answer pulls the reply out of the child's output.
 * Helper.Run reads that variable, does the mode's work, prints its answer between << and >>, and
 * ends with ExitProcess so the test framework runs nothing further.
 */
#include "helper.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/standard_input.h"
#include "platform/win32/wide_text.h"

using namespace orvane::platform;

namespace orvane::test {

std::string self_path() {
    // 32768 wide characters is the longest path Windows allows; the buffer is then cut to the
    // length GetModuleFileNameW returns.
    std::wstring p(32768, L'\0');
    p.resize(::GetModuleFileNameW(nullptr, p.data(), static_cast<DWORD>(p.size())));
    return utf8_from_wide(p);
}

std::vector<std::string> helper_argv(const std::vector<std::string>& extra) {
    std::vector<std::string> argv{self_path(), "--gtest_filter=Helper.Run"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

EnvChange helper_mode(const std::string& mode) { return {"ORVANE_TEST_HELPER", mode}; }

std::string helper_answer(const std::string& out) {
    const auto a = out.find("<<");
    // The search for >> starts at the <<, so a >> earlier in the output is not taken.
    const auto b = out.find(">>", a == std::string::npos ? 0 : a);
    if (a == std::string::npos || b == std::string::npos) return "?";
    // Example: for "x<<42>>", a is 1 and b is 5, so substr(3, 2) gives "42".
    return out.substr(a + 2, b - a - 2);
}

}  // namespace orvane::test

namespace {

void answer(const std::string& text) {
    // Flushed at once because the process ends through ExitProcess, which does not flush C stdio
    // buffers.
    std::printf("<<%s>>", text.c_str());
    std::fflush(stdout);
}

}  // namespace

// Not a test: the body of the helper child, idle in an ordinary run.
TEST(Helper, Run) {
    const char* mode = std::getenv("ORVANE_TEST_HELPER");
    // In an ordinary run the variable is unset, so the test reports a skip.
    if (!mode) GTEST_SKIP() << "only runs as a helper child";
    const std::string m = mode;
    if (m == "sleep") {
        std::this_thread::sleep_for(std::chrono::seconds(60));
    } else if (m == "tree") {
        // A child of its own that outlives nothing: it sleeps too.
        auto child = spawn_detached(orvane::test::helper_argv(), {.env = {orvane::test::helper_mode("sleep")}});
        answer(child.pid ? std::to_string(*child.pid) : "none");
        std::this_thread::sleep_for(std::chrono::seconds(60));
    } else if (m == "stdin") {
        auto in = read_piped_input(8, std::chrono::seconds(5));
        // The answer is the bytes read followed by |complete or |cut, or none when no piped input
        // came back.
        answer(in ? in->bytes + (in->complete ? "|complete" : "|cut") : "none");
    } else if (m == "args") {
        int count = 0;
        wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
        std::string all;
        // Starts at 2, past the program path and the --gtest_filter argument that helper_argv puts
        // first.
        for (int i = 2; i < count; ++i) all += utf8_from_wide(args[i]) + "|";
        ::LocalFree(args);
        answer(all);
    }
    std::fflush(stdout);
    ::ExitProcess(0);
}
