#include "platform/tree_stamp.h"

#include "platform/stamp_hash.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace orvane::platform {

namespace {

using Hash = StampHash;

struct Entry {
    std::wstring name;
    WIN32_FIND_DATAW data;
};

// A folder's last-write time changes when an entry is added, removed or
// renamed; a file's with its contents. Creation time and attributes cover
// the rest of what the walk can see.
void add_entry(Hash& h, const WIN32_FIND_DATAW& d) {
    h.value(d.dwFileAttributes);
    h.value(d.nFileSizeHigh);
    h.value(d.nFileSizeLow);
    h.value(d.ftCreationTime);
    h.value(d.ftLastWriteTime);
}

// Walks one folder; false when the budget ran out or it failed.
bool walk(const std::wstring& dir, const std::string& prefix, Hash& h, const TreeSkip& skip, std::size_t& budget) {
    WIN32_FIND_DATAW d;
    HANDLE find = ::FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &d, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    std::vector<Entry> entries;
    do {
        std::wstring_view name(d.cFileName);
        if (name == L"." || name == L"..") continue;
        const std::string text = utf8_from_wide(name);
        if (std::find(skip.names.begin(), skip.names.end(), text) != skip.names.end()) continue;
        if (!skip.paths.empty() && skip.paths.count(prefix + text)) continue;
        if (budget == 0) {
            ::FindClose(find);
            return false;
        }
        --budget;
        entries.push_back({std::wstring(name), d});
    } while (::FindNextFileW(find, &d));
    ::FindClose(find);
    // The listing order is the file system's; sorting keeps one state of
    // the tree one number.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const auto& e : entries) {
        h.bytes(e.name.data(), (e.name.size() + 1) * sizeof(wchar_t));
        add_entry(h, e.data);
        const DWORD a = e.data.dwFileAttributes;
        // Links and junctions are not followed.
        if (!(a & FILE_ATTRIBUTE_DIRECTORY) || (a & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (!walk(dir + L"\\" + e.name, prefix + utf8_from_wide(e.name) + "/", h, skip, budget)) return false;
    }
    return true;
}

}  // namespace

std::optional<std::uint64_t> tree_stamp(const std::filesystem::path& root, const TreeSkip& skip,
                                        std::size_t max_entries) {
    Hash h;
    std::wstring dir = root.wstring();
    while (dir.size() > 3 && (dir.back() == L'\\' || dir.back() == L'/')) dir.pop_back();
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (!::GetFileAttributesExW(dir.c_str(), GetFileExInfoStandard, &a)) {
        const DWORD err = ::GetLastError();
        h.value(err);
        return h.h;
    }
    h.value(a.dwFileAttributes);
    h.value(a.ftCreationTime);
    h.value(a.ftLastWriteTime);
    h.value(a.nFileSizeLow);
    if (!(a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return h.h;
    std::size_t budget = max_entries;
    if (!walk(dir, "", h, skip, budget)) return std::nullopt;
    return h.h;
}

}  // namespace orvane::platform
