/*
 * Starts child processes with CreateProcessW. start_child resolves argv[0] with find_program,
 * refuses batch-file arguments that cmd.exe would act on, and quotes the command line. It builds a
 * Unicode environment block from this process's environment plus the changes, then attaches either
 * a pseudo-console or a list of standard handles through an attribute list that Attributes owns.
 * Each failure leaves system_error_text's message in error.
 */
#include "platform/win32/child_start.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/command_line.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

namespace {

bool same_name(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The name of "NAME=value"; entries such as "=C:=C:\x" keep their leading "=".
std::wstring_view name_of(std::wstring_view entry) {
    // Searching from the second character lets a name that starts with "=" keep it: "=C:=C:\x"
    // gives "=C:". An entry with no "=" is all name.
    const auto eq = entry.find(L'=', 1);
    return entry.substr(0, eq);
}

bool under_wine() {
    // Checked once per process: only Wine's ntdll exports wine_get_version.
    static const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// The attribute list of one start, freed with it.
struct Attributes {
    LPPROC_THREAD_ATTRIBUTE_LIST list = nullptr;
    std::vector<char> storage;
    // The handle list attribute reads these through a pointer when the process is created, so they
    // must live as long as the list.
    std::vector<HANDLE> handles;
    // The first call, given no list, only reports the bytes needed, which storage then owns. list
    // stays null if the second call fails, and start_child reports that failure.
    explicit Attributes(DWORD count) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, count, 0, &size);
        storage.resize(size);
        list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
        if (!::InitializeProcThreadAttributeList(list, count, 0, &size)) list = nullptr;
    }
    ~Attributes() {
        if (list) ::DeleteProcThreadAttributeList(list);
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

}  // namespace

std::string system_error_text(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (n && text) out = utf8_from_wide(std::wstring_view(text, n));
    if (text) ::LocalFree(text);
    // Trailing breaks, blanks and periods go: "Access is denied.\r\n" becomes "Access is denied".
    // A code with no message gives "error <code>".
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    if (out.empty()) out = "error " + std::to_string(code);
    return out;
}

std::wstring environment_block(const std::vector<EnvChange>& changes) {
    std::vector<std::wstring> entries;
    if (wchar_t* env = ::GetEnvironmentStringsW()) {
        for (const wchar_t* p = env; *p; p += std::wcslen(p) + 1) entries.emplace_back(p);
        ::FreeEnvironmentStringsW(env);
    }
    for (const auto& c : changes) {
        const std::wstring name = wide_from_utf8(c.name);
        // Every entry of that name is removed whatever its case. A change without a value
        // therefore unsets the variable, and a later change of the same name overrides an earlier
        // one.
        std::erase_if(entries, [&](const std::wstring& e) { return same_name(name_of(e), name); });
        if (c.value) entries.push_back(name + L"=" + wide_from_utf8(*c.value));
    }
    std::wstring block;
    for (const auto& e : entries) {
        block += e;
        block += L'\0';
    }
    // Each entry ends in a NUL and the block in one more, so an empty environment still needs two.
    if (entries.empty()) block += L'\0';
    block += L'\0';
    return block;
}

std::optional<StartedChild> start_child(const ChildStart& start, std::string& error) {
    if (start.argv.empty() || start.argv[0].empty()) {
        error = "no program given";
        return std::nullopt;
    }
    ProgramPath program = find_program(start.argv[0]);
    if (!program.path) {
        // program.error holds an errno value, hence strerror.
        error = std::strerror(program.error);
        return std::nullopt;
    }
    std::vector<std::wstring> wargv;
    for (const auto& a : start.argv) wargv.push_back(wide_from_utf8(a));
    const std::wstring application = wide_from_utf8(*program.path);
    // A given command_line skips the check, and argv[0] is left out of it.
    if (!start.command_line && is_batch_file(application) &&
        !safe_for_batch_file(std::vector<std::wstring>(wargv.begin() + 1, wargv.end()))) {
        error = "an argument for a batch file holds a character its command processor would act on";
        return std::nullopt;
    }
    std::wstring command_line = start.command_line ? *start.command_line : quote_command_line(wargv);
    std::wstring env = environment_block(start.env);
    std::optional<std::wstring> cwd;
    // An empty cwd counts as none, so the child gets this process's working folder.
    if (start.cwd && !start.cwd->empty()) cwd = wide_from_utf8(*start.cwd);

    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    Attributes attrs(1);
    if (!attrs.list) {
        error = system_error_text(::GetLastError());
        return std::nullopt;
    }
    bool inherit = false;
    if (start.pseudo_console) {
        // Without STARTF_USESTDHANDLES a console child takes this process's
        // standard handles when they are redirected (a pipe, a file), and
        // writes there instead of to the pseudo-console; null handles in
        // their place make Windows open the pseudo-console's own. Wine's
        // pseudo-console gives such a child no handles at all (its tab stays
        // blank), and hands it its own without being asked.
        if (!under_wine()) si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        if (!::UpdateProcThreadAttribute(attrs.list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, start.pseudo_console,
                                         sizeof(HPCON), nullptr, nullptr)) {
            error = system_error_text(::GetLastError());
            return std::nullopt;
        }
    } else {
        // Only the standard handles are inherited, whatever else another
        // thread made inheritable meanwhile.
        for (HANDLE h : {start.std_in, start.std_out, start.std_err})
            if (h && std::find(attrs.handles.begin(), attrs.handles.end(), h) == attrs.handles.end())
                attrs.handles.push_back(h);
        si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        si.StartupInfo.hStdInput = start.std_in;
        si.StartupInfo.hStdOutput = start.std_out;
        si.StartupInfo.hStdError = start.std_err;
        // A handle used for two slots, such as one pipe for output and error, is listed once. With
        // no handles at all, nothing is inherited.
        if (!attrs.handles.empty()) {
            inherit = true;
            if (!::UpdateProcThreadAttribute(attrs.list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, attrs.handles.data(),
                                             attrs.handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
                error = system_error_text(::GetLastError());
                return std::nullopt;
            }
        }
    }
    si.lpAttributeList = attrs.list;
    PROCESS_INFORMATION pi{};
    // The wide block needs CREATE_UNICODE_ENVIRONMENT, and EXTENDED_STARTUPINFO_PRESENT makes
    // CreateProcessW read the attribute list.
    const DWORD flags = start.flags | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;
    // The command line is passed as a writable buffer because CreateProcessW may modify it.
    if (!::CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, inherit ? TRUE : FALSE, flags,
                          env.data(), cwd ? cwd->c_str() : nullptr, &si.StartupInfo, &pi)) {
        error = system_error_text(::GetLastError());
        return std::nullopt;
    }
    return StartedChild{pi.hProcess, pi.hThread, pi.dwProcessId};
}

std::optional<std::uint64_t> creation_time(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    // FILETIME counts 100-nanosecond ticks since 1601 in two 32-bit halves, which are joined here
    // with the high half first.
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace orvane::platform
