#include "platform/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/command_line_split.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

std::vector<std::string> split_command_line(const std::wstring& line) {
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> out;
    if (!args) return out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(utf8_from_wide(args[i]));
    ::LocalFree(args);
    return out;
}

// main's argv is in the ANSI code page, which cannot hold every name; the
// wide command line can.
std::vector<std::string> program_arguments(int, char**) {
    std::vector<std::string> args = split_command_line(::GetCommandLineW());
    if (!args.empty()) args.erase(args.begin());
    return args;
}

}  // namespace orvane::platform
