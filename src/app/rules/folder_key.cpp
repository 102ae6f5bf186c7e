#include "app/rules/folder_key.h"

#include "platform/folder_names.h"
#include "text/unicode.h"

namespace orvane {

std::string folder_key(std::string_view folder, bool fold_case) {
    std::string_view t = text::trim_unicode_space(folder);
    while (!t.empty() && t.front() == '"') t.remove_prefix(1);
    while (!t.empty() && t.back() == '"') t.remove_suffix(1);
    std::string key(t);
    for (char& c : key)
        if (c == '/') c = '\\';
    while (key.size() > 3 && key.back() == '\\') key.pop_back();
    return fold_case ? text::to_lower_unicode(key) : key;
}

std::string folder_key(std::string_view folder) { return folder_key(folder, platform::folder_names_ignore_case()); }

std::string folder_display_name(const std::string& folder, const std::map<std::string, std::string>& tab_names) {
    if (auto it = tab_names.find(folder_key(folder)); it != tab_names.end()) return it->second;
    std::string_view t = folder;
    while (!t.empty() && (t.back() == '\\' || t.back() == '/')) t.remove_suffix(1);
    auto sep = t.find_last_of("\\/");
    return std::string(sep == std::string_view::npos ? t : t.substr(sep + 1));
}

}  // namespace orvane
