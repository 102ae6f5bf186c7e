// A process source that holds only this test's own descendants, so that
// nothing a test hands to the kill-all job can be anyone else's process.
#pragma once
#include <memory>
#include <set>

#include "platform/system.h"
#include "watchers/claude/kill_all.h"

namespace orvane::test {

inline ProcessSource own_descendants() {
    auto table = std::make_shared<platform::ProcessTable>();
    return [table] {
        table->refresh();
        const auto self = platform::current_pid();
        std::set<std::uint32_t> mine{self};
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& p : table->processes())
                if (!mine.count(p.pid) && p.parent_pid && mine.count(*p.parent_pid)) mine.insert(p.pid), grew = true;
        }
        std::vector<platform::ProcessEntry> out;
        for (const auto& p : table->processes())
            if (p.pid != self && mine.count(p.pid)) out.push_back(p);
        return out;
    };
}

}  // namespace orvane::test
