/*
 * Tests the UUID parser and formatter, the JSON body of usage events, how the install id is read,
 * created or replaced in its folder, and the heartbeat loop. The id tests run against temporary
 * folders, and the heartbeat test swaps the loop's wait and send for hooks that record bodies and
 * flip the switch.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "integration/telemetry.h"
#include "integration/uuid.h"
#include "platform/path_text.h"
#include "support/temp_dir.h"
#include "support/file_text.h"

using namespace orvane;

namespace {
// Writes the bytes unchanged, so a test can plant any file content, including CRLF line ends and
// invalid UTF-8.
void put(const std::filesystem::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
}  // namespace

TEST(Uuid, ParsesTheFourFormsAndNothingElse) {
    const std::string canon = "0123abcd-4567-89ef-0123-456789abcdef";
    // Five accepted spellings: canonical lower case, bare upper-case hex, braced, with a
    // "URN:uuid:" prefix, and hyphenated upper case; each must format back to the same lower-case
    // canonical text.
    for (std::string ok : {canon, std::string("0123ABCD456789EF0123456789ABCDEF"), "{" + canon + "}",
                           "URN:uuid:" + canon, std::string("0123ABCD-4567-89EF-0123-456789ABCDEF")}) {
        auto id = parse_uuid(ok);
        ASSERT_TRUE(id) << ok;
        EXPECT_EQ(format_uuid(*id), canon) << ok;
    }
    // Rejected: empty, one digit short, a brace on one side only, a wrong prefix with a trailing
    // character, a non-hex digit, hyphens in the wrong places, and parentheses in place of braces.
    for (std::string bad : {std::string(""), canon.substr(1), "{" + canon, canon + "}", "urn:uid:" + canon + "x",
                            std::string("0123abcd-4567-89ef-0123-456789abcdeg"),
                            std::string("0123abcd-456789ef-0123--456789abcdef"), "(" + canon + ")"})
        EXPECT_FALSE(parse_uuid(bad)) << bad;
}

TEST(Uuid, RandomIdsAreVersionFour) {
    auto a = random_uuid_v4(), b = random_uuid_v4();
    ASSERT_TRUE(a && b);
    // Two draws that came out equal would point to a fixed or unseeded source.
    EXPECT_NE(*a, *b);
    const std::string s = format_uuid(*a);
    // In the canonical text, index 14 holds the version digit and index 19 the variant digit,
    // which must be one of 8, 9, a or b.
    EXPECT_EQ(s[14], '4');
    EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos);
}

TEST(Telemetry, EventBodyIsCompactAndOrdered) {
    TelemetryIds ids{"11111111-1111-1111-1111-111111111111", "22222222-2222-4222-8222-222222222222"};
#ifdef _WIN32
    const std::string os = "windows";
#else
    const std::string os = "linux";
#endif
    // The expected body has no spaces and its keys in alphabetical order (event, installId, os,
    // sessionId, version), so the comparison is exact rather than a search.
    EXPECT_EQ(usage_event_json(ids, UsageEvent::Open),
              R"({"event":"open","installId":"11111111-1111-1111-1111-111111111111","os":")" + os + R"(",)"
              R"("sessionId":"22222222-2222-4222-8222-222222222222","version":"1.0.0"})");
    EXPECT_NE(usage_event_json(ids, UsageEvent::Heartbeat).find(R"("event":"heartbeat")"), std::string::npos);
    EXPECT_NE(usage_event_json(ids, UsageEvent::Close).find(R"("event":"close")"), std::string::npos);
}

TEST(Telemetry, InstallIdReadCreateAndReplace) {
    test::TempDir tmp;
    // The non-ASCII folder name checks that paths go through UTF-8 conversion; neither it nor
    // "nested" exists yet.
    const auto dir = tmp.path() / platform::path_from_utf8("café 東京") / "nested";
    // missing: created with parents, 36 characters, no line end; stable afterwards
    auto first = obtain_install_id(dir);
    ASSERT_TRUE(first);
    EXPECT_EQ(test::file_text(dir / "install_id"), *first);
    EXPECT_EQ(first->size(), 36u);
    // The two calls share the stored install id but must draw separate session ids.
    auto a = make_telemetry_ids(dir), b = make_telemetry_ids(dir);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->install_id, *first);
    EXPECT_EQ(b->install_id, *first);
    EXPECT_NE(a->session_id, b->session_id);

    // another accepted form: used lower-case, file untouched
    const std::string braced = "{0123ABCD-4567-89EF-0123-456789ABCDEF}\r\n";
    // Upper case, braces and a CRLF ending are all accepted; the id comes back canonical and the
    // file keeps its bytes.
    put(dir / "install_id", braced);
    EXPECT_EQ(obtain_install_id(dir), "0123abcd-4567-89ef-0123-456789abcdef");
    EXPECT_EQ(test::file_text(dir / "install_id"), braced);

    // anything else is replaced by a new id
    for (std::string junk : {std::string("hello"), std::string("\xff\xfe"), std::string("")}) {
        // Each junk value, including invalid UTF-8 and an empty file, is overwritten by a new id
        // that parses as a UUID.
        put(dir / "install_id", junk);
        auto id = obtain_install_id(dir);
        ASSERT_TRUE(id);
        EXPECT_TRUE(parse_uuid(*id));
        EXPECT_EQ(test::file_text(dir / "install_id"), *id);
    }
}

#ifndef _WIN32
// A pipe in the id's place is replaced, never opened: a writer would wait for a reader.
TEST(Telemetry, InstallIdReplacesAPipe) {
    test::TempDir tmp;
    // A FIFO with owner-only access takes the place of the id file; the lookup must not block on
    // it, and afterwards a regular file holds the new id.
    ASSERT_EQ(::mkfifo((tmp / "install_id").c_str(), 0600), 0);
    auto id = obtain_install_id(tmp.path());
    ASSERT_TRUE(id);
    EXPECT_TRUE(std::filesystem::is_regular_file(tmp / "install_id"));
    EXPECT_EQ(test::file_text(tmp / "install_id"), *id);
}
#endif

TEST(Telemetry, UnwritableFolderGivesNoIds) {
    test::TempDir tmp;
    // A regular file named "file" sits where a folder is needed, so the folder cannot be created
    // and no ids come back.
    put(tmp / "file", "x");
    EXPECT_FALSE(make_telemetry_ids(tmp / "file" / "orvane"));
}

// The heartbeat thread's loop with its wait and send replaced: events go
// out while the switch is on and stop from the next one after it goes off.
TEST(Telemetry, HeartbeatsFollowTheSwitch) {
    // Thrown from the wait hook to leave the loop, which never returns on its own.
    struct End {};
    auto ids = std::make_shared<const TelemetryIds>(TelemetryIds{"i", "s"});
    auto on = std::make_shared<std::atomic<bool>>(true);
    std::vector<std::string> sent;
    int waits = 0;
    HeartbeatHooks hooks;
    hooks.send = [&](const std::string& body) { sent.push_back(body); };
    hooks.wait = [&] {
        ++waits;
        // Trace: "open" is sent before wait 1, a heartbeat after wait 1, none after wait 2 (switch
        // off), one after wait 3 (switch on again), and wait 4 ends the run, giving open, beat,
        // beat.
        if (waits == 2) on->store(false);  // unticked during the second wait
        if (waits == 3) on->store(true);   // and ticked again
        if (waits == 4) throw End{};
    };
    EXPECT_THROW(run_heartbeat(ids, on, hooks), End);
    const std::string open = usage_event_json(*ids, UsageEvent::Open);
    const std::string beat = usage_event_json(*ids, UsageEvent::Heartbeat);
    EXPECT_EQ(sent, (std::vector<std::string>{open, beat, beat}));

    // Off from the start: not even "open".
    sent.clear();
    waits = 3;
    on->store(false);
    // The first wait throws, so only what the loop sends before its first wait is checked, and
    // with the switch off that is nothing.
    hooks.wait = [&] { throw End{}; };
    EXPECT_THROW(run_heartbeat(ids, on, hooks), End);
    EXPECT_TRUE(sent.empty());
}
