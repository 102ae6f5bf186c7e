#include "platform/process_table.h"

#include <windows.h>

#include <shellapi.h>

#include <unordered_map>

#include "platform/win32/child_start.h"
#include "platform/win32/process_list.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

// What the next refresh needs of a listed process: the parent the snapshot
// gave, so a process left unread can be told from a new one with its id.
struct ProcessTable::Known {
    std::uint32_t parent = 0;
    bool opened = false;  // its details could be read (access was granted)
};

namespace {

// ntdll's NtQueryInformationProcess, asked for the command line
// (ProcessCommandLineInformation, Windows 8.1 and later): the one way to
// read it that needs no more access than the executable path does.
using QueryInformationProcess = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
constexpr int kProcessCommandLineInformation = 60;

struct CountedString {  // the system's UNICODE_STRING
    USHORT length;
    USHORT maximum;
    wchar_t* buffer;
};

QueryInformationProcess query_information() {
    static const auto fn = reinterpret_cast<QueryInformationProcess>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    return fn;
}

std::optional<std::wstring> asked_command_line(QueryInformationProcess query, HANDLE process) {
    std::vector<unsigned char> buf(4096);
    ULONG needed = 0;
    LONG status = query(process, kProcessCommandLineInformation, buf.data(), static_cast<ULONG>(buf.size()), &needed);
    if (status < 0 && needed > buf.size() && needed < (1u << 20)) {
        buf.resize(needed);
        status = query(process, kProcessCommandLineInformation, buf.data(), static_cast<ULONG>(buf.size()), &needed);
    }
    if (status < 0) return std::nullopt;
    const auto* s = reinterpret_cast<const CountedString*>(buf.data());
    if (!s->buffer || s->length == 0) return std::wstring();
    return std::wstring(s->buffer, s->length / sizeof(wchar_t));
}

// Where that class is not known (before Windows 8.1, and under Wine), the
// line is read from the process's parameters block, which its environment
// block points to: this needs the right to read its memory.
std::optional<std::wstring> command_line_from_memory(QueryInformationProcess query, std::uint32_t pid) {
    HANDLE h = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!h) return std::nullopt;
    std::optional<std::wstring> out;
    struct {
        LONG exit_status;
        void* peb;
        ULONG_PTR rest[4];
    } basic{};
    ULONG got = 0;
    void* params = nullptr;
    CountedString line{};
    // The offsets of the parameters in the environment block and of the
    // command line in the parameters, in a 64-bit process.
    constexpr std::size_t kParametersAt = 0x20, kCommandLineAt = 0x70;
    if (query(h, 0, &basic, sizeof basic, &got) >= 0 && basic.peb &&
        ::ReadProcessMemory(h, static_cast<char*>(basic.peb) + kParametersAt, &params, sizeof params, nullptr) &&
        params &&
        ::ReadProcessMemory(h, static_cast<char*>(params) + kCommandLineAt, &line, sizeof line, nullptr) &&
        line.buffer && line.length > 0) {
        std::wstring text(line.length / sizeof(wchar_t), L'\0');
        if (::ReadProcessMemory(h, line.buffer, text.data(), line.length, nullptr)) out = std::move(text);
    }
    ::CloseHandle(h);
    return out;
}

std::vector<std::string> read_command_line(HANDLE process, std::uint32_t pid) {
    auto query = query_information();
    if (!query) return {};
    auto asked = asked_command_line(query, process);
    if (!asked) asked = command_line_from_memory(query, pid);
    if (!asked || asked->empty()) return {};
    const std::wstring& line = *asked;
    int count = 0;
    wchar_t** parts = ::CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> out;
    if (!parts) return out;
    for (int i = 0; i < count; ++i) out.push_back(utf8_from_wide(parts[i]));
    ::LocalFree(parts);
    return out;
}

std::optional<std::string> read_executable(HANDLE process) {
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!::QueryFullProcessImageNameW(process, 0, path.data(), &size)) return std::nullopt;
    path.resize(size);
    return utf8_from_wide(path);
}

}  // namespace

ProcessTable::ProcessTable() = default;
ProcessTable::~ProcessTable() = default;
ProcessTable::ProcessTable(ProcessTable&&) noexcept = default;
ProcessTable& ProcessTable::operator=(ProcessTable&&) noexcept = default;

void ProcessTable::refresh() { refresh_(nullptr); }
void ProcessTable::refresh(const std::unordered_set<std::uint32_t>& followed) { refresh_(&followed); }

void ProcessTable::refresh_(const std::unordered_set<std::uint32_t>* followed) {
    std::vector<ListedProcess> listed = list_processes_now();
    if (listed.empty()) return;  // keep the last snapshot
    std::vector<ProcessEntry> before = std::move(processes_);
    std::vector<Known> before_known = std::move(known_);
    std::unordered_map<std::uint32_t, std::size_t> at;
    for (std::size_t i = 0; i < before.size(); ++i) at.emplace(before[i].pid, i);
    processes_.clear();
    known_.clear();
    processes_.reserve(listed.size());
    known_.reserve(listed.size());

    for (const auto& l : listed) {
        if (l.pid == 0) continue;  // the idle process is no process
        ProcessEntry* old = nullptr;
        if (auto it = at.find(l.pid); it != at.end() && before_known[it->second].parent == l.parent_pid)
            old = &before[it->second];
        const Known* old_known = old ? &before_known[at[l.pid]] : nullptr;
        const bool follow = !followed || followed->count(l.pid);
        // A process that could not be opened is not asked again while it
        // keeps its id and parent.
        if (old && (!follow || !old_known->opened)) {
            old->name = utf8_from_wide(l.name);
            processes_.push_back(std::move(*old));
            known_.push_back(*old_known);
            continue;
        }
        ProcessEntry e;
        e.pid = l.pid;
        e.name = utf8_from_wide(l.name);
        if (l.parent_pid != 0) e.parent_pid = l.parent_pid;
        Known k{l.parent_pid, false};
        if (HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, l.pid)) {
            k.opened = true;
            e.start_time = creation_time(h).value_or(0);
            // A process keeps its executable and arguments for its whole life.
            if (old && old->start_time == e.start_time) {
                e.exe = std::move(old->exe);
                e.cmdline = std::move(old->cmdline);
            } else {
                e.exe = read_executable(h);
                e.cmdline = read_command_line(h, l.pid);
            }
            ::CloseHandle(h);
        }
        processes_.push_back(std::move(e));
        known_.push_back(k);
    }
}

}  // namespace orvane::platform
