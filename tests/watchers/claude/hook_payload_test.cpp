/*
 * Checks how hook_word chooses the state word from a parsed hook payload and the hook's
 * command-line argument. A bound event's own word beats the argument. An unbound event, or a
 * notification kind that is not an exact match, gives an empty word and leaves the state alone. A
 * payload that is absent, malformed, not an object or not UTF-8 falls back to the argument
 * verbatim. With complete set to false, a truncated payload still yields its event if the name was
 * read before the cut.
 */
#include "watchers/claude/hook_payload.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// Builds a payload with a fixed session and cwd, the event name, then any extra members appended
// verbatim.
std::string payload(const std::string& event, const std::string& more = "") {
    return R"({"session_id":"5c7c","cwd":"/w","hook_event_name":")" + event + "\"" + more + "}";
}

}  // namespace

TEST(HookWord, ChosenFromTheEventOrElseTheArgument) {
    struct Case {
        const char* what;
        std::string bytes;
        bool complete;
        std::string argument;
        std::string word;  // empty: the state is left alone
    };
    // 200 KiB of tool output pushes the payload past kMaxHookPayloadBytes, so the substr cut lands
    // inside the string.
    const std::string big_tool_output(200 * 1024, 'x');
    const Case cases[] = {
        {"session start", payload("SessionStart", R"(,"source":"startup")"), true, "idle", "idle"},
        {"prompt", payload("UserPromptSubmit", R"(,"prompt":"hi")"), true, "working", "working"},
        {"tool about to run", payload("PreToolUse", R"(,"tool_name":"Bash")"), true, "working", "working"},
        {"permission asked", payload("PermissionRequest"), true, "waiting", "waiting"},
        {"tool ran after approval", payload("PostToolUse"), true, "working", "working"},
        {"permission notice", payload("Notification", R"(,"notification_type":"permission_prompt")"), true, "waiting",
         "waiting"},
        {"auto mode asks for input", payload("Notification", R"(,"notification_type":"agent_needs_input")"), true,
         "waiting", "waiting"},
        {"a kind that only starts like a bound one",
         payload("Notification", R"(,"notification_type":"permission_prompt_shown")"), true, "waiting", ""},
        {"tool failed after approval", payload("PostToolUseFailure", R"(,"tool_name":"Bash","error":"exit 1")"), true,
         "working", "working"},
        {"compaction starts", payload("PreCompact", R"(,"trigger":"manual")"), true, "working", "working"},
        {"compaction ends", payload("SessionStart", R"(,"source":"compact")"), true, "idle", "idle"},
        {"idle reminder, older entry", payload("Notification", R"(,"notification_type":"idle_prompt")"), true,
         "waiting", ""},
        {"notice of no kind", payload("Notification", R"(,"message":"x")"), true, "waiting", ""},
        {"kind nested deeper", payload("Notification", R"(,"x":{"notification_type":"permission_prompt"})"), true,
         "waiting", ""},
        {"turn ended", payload("Stop"), true, "idle", "idle"},
        {"session ended", payload("SessionEnd"), true, "end", "end"},
        {"event not bound", payload("SubagentStop"), true, "idle", ""},
        {"event word wins over argument", payload("Stop"), true, "working", "idle"},
        {"no payload", "", true, " idle ", " idle "},
        {"white space only", " \n", true, "working", "working"},
        {"malformed", R"({"hook_event_name":"Stop",})", true, "working", "working"},
        {"trailing bytes", payload("Stop") + "x", true, "working", "working"},
        {"not an object", R"(["hook_event_name","Stop"])", true, "working", "working"},
        {"name not a string", R"({"hook_event_name":7})", true, "working", "working"},
        {"name nested", R"({"tool_input":{"hook_event_name":"Stop"}})", true, "working", "working"},
        {"not UTF-8", "{\"hook_event_name\":\"Stop\",\"cwd\":\"/w/\xff\xfe\"}", true, "working", "working"},
        {"cut past the bound, name before the cut",
         payload("PostToolUse", R"(,"tool_response":{"stdout":")" + big_tool_output).substr(0, kMaxHookPayloadBytes),
         false, "idle", "working"},
        {"cut before the name", R"({"session_id":"5c7c","hook_ev)", false, "working", "working"},
        {"cut, not UTF-8 after the name", "{\"hook_event_name\":\"Stop\",\"x\":\"\xff", false, "working", "idle"},
    };
    // Every case passes through parse_hook_payload first, so the parser and the word choice are
    // tested together.
    for (const auto& c : cases)
        EXPECT_EQ(hook_word(parse_hook_payload(c.bytes, c.complete), c.argument), c.word) << c.what;
}
