/*
 * Quotes argument vectors into one command line and decides whether a program is a batch file and
 * whether its arguments carry characters cmd.exe would act on.
 */
#include "platform/win32/command_line.h"

#include <cwctype>

namespace orvane::platform {

namespace {

void append_quoted(std::wstring& out, const std::wstring& arg) {
    // An argument with no blank, tab, newline or quote goes in as it stands, backslashes included,
    // since they are literal there; an empty one becomes "".
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        out += arg;
        return;
    }
    out += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Example: a\"b has one backslash before the quote, so three backslashes and the quote go
        // out, giving "a\\\"b".
        if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
        else out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Before the closing quote every backslash is doubled, so none escapes it.
    out.append(backslashes * 2, L'\\');
    out += L'"';
}

}  // namespace

std::wstring quote_command_line(const std::vector<std::wstring>& argv) {
    std::wstring out;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (i) out += L' ';
        append_quoted(out, argv[i]);
    }
    return out;
}

bool safe_for_batch_file(const std::vector<std::wstring>& args) {
    for (const auto& a : args)
        if (a.find_first_of(L"\"&|<>^%!()\r\n") != std::wstring::npos) return false;
    return true;
}

bool is_batch_file(const std::wstring& path) {
    if (path.size() < 4) return false;
    // Only the last four characters count, lowercased: "RUN.CMD" matches, and a path shorter than
    // four characters never does.
    std::wstring ext = path.substr(path.size() - 4);
    for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(c));
    return ext == L".bat" || ext == L".cmd";
}

}  // namespace orvane::platform
