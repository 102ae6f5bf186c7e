/*
 * Reads /proc/<pid>/stat through streams and walks /proc to list every process. read_proc_stat
 * takes the text after the last ')' and reads blank-separated fields from the state (field 3) to
 * the start time (field 22). process_start_time and list_processes both go through it, and session
 * is never filled here, so it stays 0.
 */
#include "platform/proc_stat.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace orvane::platform {

std::optional<ProcStat> read_proc_stat(std::uint32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    // The command name sits in parentheses and may itself hold ") ".
    auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(line.substr(close + 1));
    ProcStat s;
    s.pid = pid;
    std::string field;
    // After the name: state (3), ppid (4), ... starttime (22).
    for (int index = 3; index <= 22 && rest >> field; ++index) {
        if (index == 3) s.state = field.empty() ? '?' : field[0];
        if (index == 4) s.ppid = static_cast<std::uint32_t>(std::strtoul(field.c_str(), nullptr, 10));
        if (index == 22) {
            s.start_time = std::strtoull(field.c_str(), nullptr, 10);
            return s;
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> process_start_time(std::uint32_t pid) {
    auto s = read_proc_stat(pid);
    if (!s) return std::nullopt;
    return s->start_time;
}

std::vector<ProcStat> list_processes() {
    std::vector<ProcStat> out;
    DIR* d = ::opendir("/proc");
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        char* end = nullptr;
        unsigned long pid = std::strtoul(e->d_name, &end, 10);
        // Skips ".", "..", "self" and other non-numeric entries, along with zero.
        if (end == e->d_name || *end != '\0' || pid == 0) continue;
        // A process that exits between readdir and the stat read just drops out, because its read
        // fails.
        if (auto s = read_proc_stat(static_cast<std::uint32_t>(pid))) out.push_back(*s);
    }
    ::closedir(d);
    return out;
}

}  // namespace orvane::platform
