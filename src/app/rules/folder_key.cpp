/*
 * Turns folder paths into keys for the tab-name map and picks the name a tab shows. Each form of
 * folder_key trims space and quotes, unifies separators by the platform's rule, and may
 * lower-case. keys_naming compares every stored key under the same normalisation, so hand-written
 * variants still match. folder_display_name takes the first match or falls back to the folder's
 * last part.
 */
#include "app/rules/folder_key.h"

#include <algorithm>

#include "platform/folder_names.h"
#include "text/unicode.h"

namespace orvane {
namespace {

std::string_view unquoted(std::string_view folder) {
    // Quotes are stripped after trimming, so spaces inside the quotes stay.
    std::string_view t = text::trim_unicode_space(folder);
    while (!t.empty() && t.front() == '"') t.remove_prefix(1);
    while (!t.empty() && t.back() == '"') t.remove_suffix(1);
    return t;
}

}  // namespace

std::string folder_key(std::string_view folder, bool fold_case) { return folder_key(folder, fold_case, true); }

std::string folder_key(std::string_view folder, bool fold_case, bool backslash_separates) {
    std::string key(unquoted(folder));
    // Trailing backslashes are dropped only while more than 3 bytes remain, so a drive root keeps
    // its own: "C:\" stays and "C:/a/" becomes "C:\a". Without backslash separators, "/" alone
    // keeps its slash and "/home/a//" becomes "/home/a".
    if (backslash_separates) {
        for (char& c : key)
            if (c == '/') c = '\\';
        while (key.size() > 3 && key.back() == '\\') key.pop_back();
    } else {
        while (key.size() > 1 && key.back() == '/') key.pop_back();
    }
    return fold_case ? text::to_lower_unicode(key) : key;
}

std::string folder_key(std::string_view folder) {
    return folder_key(folder, platform::folder_names_ignore_case(), platform::backslash_separates_folders());
}

std::vector<std::string> keys_naming(const std::map<std::string, std::string>& tab_names, std::string_view folder) {
    std::vector<std::string> out;
    const std::string key = folder_key(folder);
    if (tab_names.count(key)) out.push_back(key);
    const bool backslash = platform::backslash_separates_folders();
    const bool fold = platform::folder_names_ignore_case();
    // The backslash form of this folder, as earlier versions keyed it here;
    // a folder with a backslash in its name had no key of its own then.
    const bool legacy = !backslash && key.find('\\') == std::string::npos;
    const std::string legacy_key = legacy ? folder_key(folder, fold, true) : std::string();
    for (const auto& [k, name] : tab_names) {
        // The folder's own key is already first in the list, so it is skipped here.
        if (k == key) continue;
        // Every other stored key is normalised before the comparison, so a different slash, case
        // or trailing separator still matches.
        if (folder_key(k) == key || (legacy && k == legacy_key)) out.push_back(k);
    }
    return out;
}

std::string folder_last_part(std::string_view folder, bool backslash_separates) {
    const std::string_view separators = backslash_separates ? std::string_view("\\/") : std::string_view("/");
    std::string_view t = folder;
    while (!t.empty() && separators.find(t.back()) != std::string_view::npos) t.remove_suffix(1);
    // For example, "///" gives "/", while "\\" on a backslash system gives an empty name.
    if (t.empty()) {
        // The root has a name of its own: "/".
        if (!folder.empty() && std::all_of(folder.begin(), folder.end(), [](char c) { return c == '/'; })) return "/";
        return {};
    }
    const auto sep = t.find_last_of(separators);
    return std::string(sep == std::string_view::npos ? t : t.substr(sep + 1));
}

std::string folder_display_name(const std::string& folder, const std::map<std::string, std::string>& tab_names) {
    if (auto keys = keys_naming(tab_names, folder); !keys.empty()) return tab_names.at(keys.front());
    return folder_last_part(folder, platform::backslash_separates_folders());
}

}  // namespace orvane
