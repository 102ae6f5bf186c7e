/*
 * Builds the stat-reading functions on the raw /proc helpers. stat_at reads one stat line in a
 * single read and parses it. list_processes walks /proc, reading each "<pid>/stat" relative to the
 * open /proc descriptor and reusing one text buffer. A process whose line lacks a start time is
 * left out.
 */
#include "platform/process_start.h"

#include "platform/linux/proc_stat.h"

#include <cstdio>
#include <string>

#include "platform/linux/proc_files.h"
#include "platform/linux/proc_parse.h"

namespace orvane::platform {

namespace {

// dir is /proc itself or AT_FDCWD, with the path to match.
std::optional<ProcStat> stat_at(int dir, std::uint32_t pid, std::string& text) {
    char path[40];
    // The largest path, "/proc/4294967295/stat", is 21 characters and fits the 40-byte buffer.
    std::snprintf(path, sizeof path, dir == AT_FDCWD ? "/proc/%u/stat" : "%u/stat", pid);
    if (!linux_proc::read_line_at(dir, path, text)) return std::nullopt;
    auto f = linux_proc::parse_stat(text);
    if (!f || !f->start_time) return std::nullopt;
    // The session comes from the parsed field 6.
    return ProcStat{pid, f->parent_pid, f->state, *f->start_time, f->session};
}

}  // namespace

std::optional<ProcStat> read_proc_stat(std::uint32_t pid) {
    std::string text;
    return stat_at(AT_FDCWD, pid, text);
}

std::optional<std::uint64_t> process_start_time(std::uint32_t pid) {
    auto s = read_proc_stat(pid);
    if (!s) return std::nullopt;
    return s->start_time;
}

std::vector<ProcStat> list_processes() {
    std::vector<ProcStat> out;
    std::string text;
    linux_proc::for_each_pid([&](std::uint32_t pid, int proc) {
        // Processes that exit mid-walk, or whose line fails to parse, are skipped.
        if (auto s = stat_at(proc, pid, text)) out.push_back(*s);
    });
    return out;
}

}  // namespace orvane::platform
