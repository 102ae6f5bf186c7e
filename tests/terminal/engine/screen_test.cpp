// Tables of byte streams and the screens they give, by sequence family.
#include <gtest/gtest.h>

#include "terminal/engine/fixture.h"

namespace orvane::term::testing {
namespace {

// One screen case: input is fed to a fresh engine, then the screen text and the cursor are
// compared.
struct ScreenCase {
    const char* name;
    const char* input;
    const char* screen;  // lines joined by '|', blanks at line ends removed
    // The cursor is {line, column}. Column 9 after a full row is the last column, with the wrap
    // still pending.
    Point cursor;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class Screen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Screen, GivesScreenAndCursor) {
    const ScreenCase& c = GetParam();
    Engine e(10, 4);
    e.feed(c.input);
    EXPECT_EQ(e.screen(), c.screen) << c.name;
    EXPECT_EQ(e.cursor(), c.cursor) << c.name;
}

// Each instantiated case takes its name field as the test name, so a failure points at the case.
auto name = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Text, Screen, ::testing::Values(
    ScreenCase{"plain", "hello", "hello|||", {0, 5}},
    ScreenCase{"crlf", "ab\r\ncd", "ab|cd||", {1, 2}},
    ScreenCase{"lf_keeps_column", "ab\ncd", "ab|  cd||", {1, 4}},
    ScreenCase{"vt_ff_are_lf", "a\x0b" "b\x0c" "c", "a| b|  c|", {2, 3}},
    ScreenCase{"wrap", "0123456789ab", "0123456789|ab||", {1, 2}},
    ScreenCase{"pending_wrap_stays", "0123456789", "0123456789|||", {0, 9}},
    ScreenCase{"cr_clears_pending_wrap", "0123456789\rX", "X123456789|||", {0, 1}},
    ScreenCase{"bs_from_pending_wrap", "0123456789\bX", "01234567X9|||", {0, 9}},
    ScreenCase{"bs_at_column_0", "\bX", "X|||", {0, 1}},
    ScreenCase{"scroll", "1\r\n2\r\n3\r\n4\r\n5", "2|3|4|5", {3, 1}},
    ScreenCase{"utf8", "h\xc3\xa9llo", "h\xc3\xa9llo|||", {0, 5}},
    ScreenCase{"invalid_utf8", "a\xff" "b\xc3(", "a\xef\xbf\xbd" "b\xef\xbf\xbd(|||", {0, 5}},
    ScreenCase{"truncated_utf8_before_esc", "\xe4\xb8\x1b[Cx", "\xef\xbf\xbd x|||", {0, 3}},
    ScreenCase{"surrogate_is_invalid", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd|||", {0, 3}},
    ScreenCase{"wide", "\xe4\xb8\xad" "a", "\xe4\xb8\xad" "a|||", {0, 3}},
    ScreenCase{"wide_wraps_at_last_column", "012345678\xe4\xb8\xad", "012345678|\xe4\xb8\xad||", {1, 2}},
    ScreenCase{"emoji_is_wide", "\xf0\x9f\x98\x80|", "\xf0\x9f\x98\x80||||", {0, 3}},
    ScreenCase{"combining_attaches", "e\xcc\x81x", "e\xcc\x81x|||", {0, 2}},
    ScreenCase{"combining_on_wide", "\xe4\xb8\xad\xcc\x81", "\xe4\xb8\xad\xcc\x81|||", {0, 2}},
    ScreenCase{"overwrite_wide_right_half", "\xe4\xb8\xad\x1b[2Gx", " x|||", {0, 2}},
    ScreenCase{"overwrite_wide_left_half", "\xe4\xb8\xad\x1b[1Gx", "x|||", {0, 1}},
    ScreenCase{"autowrap_off", "\x1b[?7l" "0123456789abc", "012345678c|||", {0, 9}},
    ScreenCase{"insert_mode", "abc\x1b[1G\x1b[4hXY", "XYabc|||", {0, 2}},
    ScreenCase{"lnm", "\x1b[20ha\nb", "a|b||", {1, 1}},
    ScreenCase{"dec_graphics", "\x1b(0lqk\x1b(Bq", "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90q|||", {0, 4}},
    ScreenCase{"shift_out_g1", "\x1b)0a\x0eq\x0fq", "a\xe2\x94\x80q|||", {0, 3}},
    ScreenCase{"rep", "ab\x1b[3b", "abbbb|||", {0, 5}}), name);

INSTANTIATE_TEST_SUITE_P(Cursor, Screen, ::testing::Values(
    ScreenCase{"cup", "\x1b[3;4Hx", "||   x|", {2, 4}},
    ScreenCase{"hvp_defaults", "\x1b[2;2H\x1b[fx", "x|||", {0, 1}},
    ScreenCase{"cup_clamps", "\x1b[99;99Hx", "|||         x", {3, 9}},
    ScreenCase{"cuu_cud_cuf_cub", "\x1b[3;3H\x1b[A\x1b[2C\x1b[B\x1b[3Dx", "|| x|", {2, 2}},
    ScreenCase{"zero_means_one", "\x1b[3;3H\x1b[0A\x1b[0Dx", "| x||", {1, 2}},
    ScreenCase{"cnl_cpl", "\x1b[2;5H\x1b[Ex\x1b[2Fy", "y||x|", {0, 1}},
    ScreenCase{"cha_hpa_vpa", "\x1b[5Ga\x1b[2`b\x1b[3dc", " b  a||  c|", {2, 3}},
    ScreenCase{"hpr_vpr", "\x1b[2a\x1b[2ex", "||  x|", {2, 3}},
    ScreenCase{"ind_ri_nel", "ab\x1b" "D" "c\x1b" "Ed\x1bMe", "ab| ec|d|", {1, 2}},
    ScreenCase{"ri_at_top_scrolls_down", "a\x1bMb", " b|a||", {0, 2}},
    ScreenCase{"decsc_decrc", "ab\x1b" "7\x1b[3;3Hx\x1b" "8y", "aby||  x|", {0, 3}},
    ScreenCase{"csi_s_u", "ab\x1b[s\x1b[3;3Hx\x1b[uy", "aby||  x|", {0, 3}},
    ScreenCase{"origin_mode", "\x1b[2;3r\x1b[?6h\x1b[1;1Hx\x1b[9;1Hy", "|x|y|", {2, 1}},
    ScreenCase{"origin_mode_cup_report_home", "\x1b[2;3r\x1b[?6h\x1b[Hz", "|z||", {1, 1}}), name);

// Stops start every 8 columns, and a tab with no stop ahead stops at the last column, 9. In
// cht_cbt, CHT 2 goes to 8 then 9, a fills column 9 with the wrap pending, and CBT returns to 8
// for b. In hts_tbc0 the stop set at column 3 takes the first tab; once it is cleared, the next
// tab goes to 8.
INSTANTIATE_TEST_SUITE_P(Tabs, Screen, ::testing::Values(
    ScreenCase{"every_8", "\tx", "        x|||", {0, 9}},
    ScreenCase{"tab_at_end_stops_at_last", "\t\t\tx", "         x|||", {0, 9}},
    ScreenCase{"hts_tbc0", "\x1b[4G\x1bH\r\tx\x1b[4G\x1b[g\r\ty", "   x    y|||", {0, 9}},
    ScreenCase{"tbc3_clears_all", "\x1b[3g\tx", "         x|||", {0, 9}},
    ScreenCase{"cht_cbt", "\x1b[2Ia\x1b[Zb", "        ba|||", {0, 9}}), name);

// ICH and DCH shift the rest of the line and leave the cursor where it was, while ECH blanks in
// place. IL and DL also move the cursor to column 0. In su_sd, SU 1 leaves b, c and two blank
// lines. SD 2 then puts two blank lines above b and c, and the cursor does not move. ICH 3 at
// column 0 pushes 789 off the right edge.
INSTANTIATE_TEST_SUITE_P(Edit, Screen, ::testing::Values(
    ScreenCase{"ich", "abcdef\x1b[3G\x1b[2@", "ab  cdef|||", {0, 2}},
    ScreenCase{"dch", "abcdef\x1b[2G\x1b[2P", "adef|||", {0, 1}},
    ScreenCase{"ech", "abcdef\x1b[2G\x1b[3X", "a   ef|||", {0, 1}},
    ScreenCase{"el0_el1_el2", "abcdef\x1b[3G\x1b[K\r\nabcdef\x1b[3G\x1b[1K\r\nabc\x1b[2K", "ab|   def||", {2, 3}},
    ScreenCase{"ed0", "aa\r\nbb\r\ncc\x1b[2;2H\x1b[J", "aa|b||", {1, 1}},
    ScreenCase{"ed1", "aa\r\nbb\r\ncc\x1b[2;1H\x1b[1J", "| b|cc|", {1, 0}},
    ScreenCase{"ed2", "aa\r\nbb\x1b[2J", "|||", {1, 2}},
    ScreenCase{"il", "a\r\nb\r\nc\x1b[2;2H\x1b[L", "a||b|c", {1, 0}},
    ScreenCase{"dl", "a\r\nb\r\nc\x1b[1;2H\x1b[2M", "c|||", {0, 0}},
    ScreenCase{"su_sd", "a\r\nb\r\nc\x1b[S\x1b[2T", "||b|c", {2, 1}},
    ScreenCase{"decaln", "\x1b#8", "EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE", {0, 0}},
    ScreenCase{"ich_pushes_off_edge", "0123456789\x1b[1G\x1b[3@", "   0123456|||", {0, 0}},
    ScreenCase{"dch_over_wide_clears_it", "a\xe4\xb8\xad" "b\x1b[3G\x1b[P", "a b|||", {0, 2}}), name);

INSTANTIATE_TEST_SUITE_P(Region, Screen, ::testing::Values(
    ScreenCase{"lf_scrolls_region", "\x1b[2;3r\x1b[1;1Ha\r\nb\r\nc\r\nd", "a|c|d|", {2, 1}},
    ScreenCase{"ri_scrolls_region", "\x1b[4;1Hz\x1b[2;3r\x1b[2;1Hb\x1bM\x1bMx", "| x||z", {1, 2}},
    ScreenCase{"below_region_lf_stops_at_bottom", "\x1b[1;2r\x1b[4;1Ha\nb", "|||ab", {3, 2}},
    ScreenCase{"il_outside_region_ignored", "\x1b[1;2r\x1b[4;1Hz\x1b[L", "|||z", {3, 1}},
    ScreenCase{"invalid_region_ignored", "\x1b[3;2r\x1b[4;1Ha\r\nb", "||a|b", {3, 1}}), name);

// CAN and SUB drop a CSI in progress, so its final byte prints. A CR inside a CSI runs, and the
// CSI still ends as CUF 2. ESC starts a new sequence. A huge parameter is clamped, here to the
// last column. A '<' after a parameter makes the whole sequence be ignored, final byte included.
// DEL prints nothing.
INSTANTIATE_TEST_SUITE_P(Parser, Screen, ::testing::Values(
    ScreenCase{"can_aborts_csi", "\x1b[3\x18" "Ax", "Ax|||", {0, 2}},
    ScreenCase{"sub_aborts_csi", "\x1b[3\x1a" "Ax", "Ax|||", {0, 2}},
    ScreenCase{"c0_inside_csi_executes", "ab\x1b[\r2Cx", "abx|||", {0, 3}},
    ScreenCase{"esc_restarts_sequence", "\x1b[5\x1b[2Cx", "  x|||", {0, 3}},
    ScreenCase{"params_saturate", "\x1b[99999999999Cx", "         x|||", {0, 9}},
    ScreenCase{"too_many_params_kept_bounded", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30;31;32;33;34;35mx", "x|||", {0, 1}},
    ScreenCase{"osc_bel", "\x1b]0;title\x07x", "x|||", {0, 1}},
    ScreenCase{"osc_st", "\x1b]0;title\x1b\\x", "x|||", {0, 1}},
    ScreenCase{"osc_can", "\x1b]0;ti\x18x", "x|||", {0, 1}},
    ScreenCase{"dcs_skipped", "\x1bPq#0;2;0;0;0~-\x1b\\x", "x|||", {0, 1}},
    ScreenCase{"apc_pm_sos_skipped", "\x1b_apc\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\x", "x|||", {0, 1}},
    ScreenCase{"unknown_csi_ignored", "\x1b[?1;2$zx\x1b[>5Xy", "xy|||", {0, 2}},
    ScreenCase{"csi_ignore_state", "\x1b[1<2Ax", "x|||", {0, 1}},
    ScreenCase{"del_ignored", "a\x7f" "b", "ab|||", {0, 2}}), name);

// Bytes split at every position give the same screen.
// Screens that must match xterm's.
// Erasing cancels a pending wrap: B lands in the last column of row 1.
INSTANTIATE_TEST_SUITE_P(EraseEndsPendingWrap, Screen, ::testing::Values(
    ScreenCase{"el0", "AAAAAAAAAA" "\x1b[KB", "AAAAAAAAAB|||", {0, 9}},
    ScreenCase{"el1", "AAAAAAAAAA" "\x1b[1KB", "         B|||", {0, 9}},
    ScreenCase{"el2", "AAAAAAAAAA" "\x1b[2KB", "         B|||", {0, 9}},
    ScreenCase{"ech", "AAAAAAAAAA" "\x1b[XB", "AAAAAAAAAB|||", {0, 9}},
    ScreenCase{"ed0", "AAAAAAAAAA" "\x1b[JB", "AAAAAAAAAB|||", {0, 9}},
    ScreenCase{"ed2", "AAAAAAAAAA" "\x1b[2JB", "         B|||", {0, 9}}), name);

// Deleting or inserting before a wide character moves it whole. Striking either half blanks both
// halves: in dch_of_left_half_splits only b survives. In ich_in_wide_splits the blanked pair plus
// the inserted blank put b at column 3. With autowrap off, a wide character that would start in
// the last column is dropped; starting at column 8 it fits in 8 and 9.
INSTANTIATE_TEST_SUITE_P(WideCharacters, Screen, ::testing::Values(
    ScreenCase{"dch_before_wide_keeps_it", "a\u4e2d" "b\x1b[1G\x1b[P", "\u4e2d" "b|||", {0, 0}},
    ScreenCase{"ich_before_wide_keeps_it", "\u4e2d" "b\x1b[1G\x1b[@", " \u4e2d" "b|||", {0, 0}},
    ScreenCase{"dch_two_moves_wide_whole", "ab\u4e2d" "c\x1b[1G\x1b[2P", "\u4e2d" "c|||", {0, 0}},
    ScreenCase{"dch_of_left_half_splits", "\u4e2d" "b\x1b[1G\x1b[P", " b|||", {0, 0}},
    ScreenCase{"ich_in_wide_splits", "\u4e2d" "b\x1b[2G\x1b[@", "   b|||", {0, 1}},
    // xterm leaves the last column as it was when a wide character wraps.
    ScreenCase{"wrap_keeps_the_last_column", "yyyyyyyyyy\rxxxxxxxxx\u4e2d", "xxxxxxxxxy|\u4e2d||", {1, 2}},
    ScreenCase{"no_autowrap_drops_what_does_not_fit", "\x1b[?7lxxxxxxxxx\u4e2d", "xxxxxxxxx|||", {0, 9}},
    ScreenCase{"no_autowrap_fits_before_last", "\x1b[?7lxxxxxxxx\u4e2d", "xxxxxxxx\u4e2d|||", {0, 9}},
    ScreenCase{"regional_indicators_one_column_each", "\U0001F1E9\U0001F1EAx", "\U0001F1E9\U0001F1EAx|||", {0, 3}}),
    name);

// REP repeats only a character printed just before it, so a CR LF or a cursor move in between
// cancels it. What is repeated is the already translated character, so the DEC graphics line
// repeats as a line.
INSTANTIATE_TEST_SUITE_P(Rep, Screen, ::testing::Values(
    ScreenCase{"after_graphic", "ab\x1b[2b", "abbb|||", {0, 4}},
    ScreenCase{"not_after_crlf", "x\r\n\x1b[3b", "x|||", {1, 0}},
    ScreenCase{"not_after_a_sequence", "x\x1b[C\x1b[3b", "x|||", {0, 2}},
    ScreenCase{"wide", "\u4e2d\x1b[2b", "\u4e2d\u4e2d\u4e2d|||", {0, 6}},
    ScreenCase{"translated_once", "\x1b(0q\x1b[2b", "\u2500\u2500\u2500|||", {0, 3}}), name);

// In reset_twice_restores the cursor saved by the set, (2,2), comes back on the second reset
// despite CUP 4;1, so X lands at (2,2). In set_twice_clears the second set blanks the screen, but
// the cursor keeps column 2 from "ab".
INSTANTIATE_TEST_SUITE_P(AltScreen1049, Screen, ::testing::Values(
    // dialog ends with a second reset: the cursor still comes back.
    ScreenCase{"reset_twice_restores", "\x1b[3;3H\x1b[?1049h\x1b[?1049l\x1b[4;1H\x1b[?1049lX", "||  X|", {2, 3}},
    ScreenCase{"set_twice_clears", "\x1b[?1049hab\x1b[?1049hc", "  c|||", {0, 3}}), name);

// Bytes written as \x.. below 0x80 or as \u.... are UTF-8; \xa0 and up alone are raw bytes.
INSTANTIATE_TEST_SUITE_P(Charsets, Screen, ::testing::Values(
    ScreenCase{"a_is_latin1", "\x1b(A!#0@ \x1b(B#", "\u00a1\u00a3\u00b0\u00c0 #|||", {0, 6}},
    ScreenCase{"a_is_uk_in_nrc_mode", "\x1b[?42h\x1b(A!#0@\x1b(B#", "!\u00a3" "0@#|||", {0, 5}},
    ScreenCase{"raw_bytes_in_gr_96_set", "\x1b-A\x1b~\xa0\xff\xe9.", "\u00a0\u00ff\u00e9.|||", {0, 4}},
    ScreenCase{"raw_bytes_in_gr_94_set", "\x1b*A\x1b}\xa1\xa3\xc0", "\u00a1\u00a3\u00c0|||", {0, 3}},
    ScreenCase{"raw_bytes_in_gr_uk", "\x1b[?42h\x1b*A\x1b}\xa1\xa3\xc0", "!\u00a3@|||", {0, 3}},
    ScreenCase{"raw_bytes_in_gr_dec_graphics", "\x1b)0\x1b~\xf1.", "\u2500.|||", {0, 2}},
    ScreenCase{"raw_bytes_without_a_set", "\xe9" "a", "\ufffd" "a|||", {0, 2}},
    ScreenCase{"dec_graphics_underscore_is_blank", "\x1b(0_q", " \u2500|||", {0, 2}},
    ScreenCase{"latin1_96_in_g1", "\x1b-A\x0e" "A\x0f" "A", "\u00c1" "A|||", {0, 2}},
    ScreenCase{"ls2_ls3", "\x1b*0\x1b+A\x1bnq\x1bo#\x0fq", "\u2500\u00a3q|||", {0, 3}},
    ScreenCase{"ls1r_dec_graphics_in_gr", "\x1b)0\x1b~\u00f1", "\u2500|||", {0, 1}},
    ScreenCase{"latin1_stays_with_default_gr", "\x1b)0\x1b}\u00f1", "\u00f1|||", {0, 1}}), name);

// A double-width line shows half the columns, 5 here, and the top half of a double-height line
// wraps the same way. DECALN sets its line back to single width, so CUP 1;9 then reaches column 8
// and x shows there.
INSTANTIATE_TEST_SUITE_P(DoubleSizeLines, Screen, ::testing::Values(
    ScreenCase{"dwl_wraps_at_half", "\x1b#6" "0123456789", "01234|56789||", {1, 5}},
    // As in xterm: CUP, CHA and vertical moves may leave the cursor past
    // the half, where printing shows nothing and DCH leaves what shows.
    ScreenCase{"dwl_cup_past_the_half", "\x1b#6\x1b[1;9Hx", "|||", {0, 8}},
    ScreenCase{"dwl_dch_past_the_half", "\x1b#6" "abcde\x1b[1;8H\x1b[P", "abcde|||", {0, 7}},
    ScreenCase{"dwl_dch_on_the_last_shown", "\x1b#6" "abcde\x1b[1;5H\x1b[P", "abcd|||", {0, 4}},
    ScreenCase{"dwl_cha_past_the_half", "\x1b#6\x1b[9G", "|||", {0, 8}},
    ScreenCase{"dwl_cuf_stops_at_the_half", "\x1b#6\x1b[9C", "|||", {0, 4}},
    ScreenCase{"dwl_tab_stops_at_the_half", "\x1b#6\t", "|||", {0, 4}},
    ScreenCase{"dwl_moving_onto_it_keeps_the_column", "\x1b#6\r\n0123456\x1b[A", "|0123456||", {0, 7}},
    ScreenCase{"dwl_set_moves_in_past_the_half", "\x1b[1;9H\x1b#6", "|||", {0, 5}},
    ScreenCase{"dhl_halves", "\x1b#3" "0123456\r\n\x1b#4" "ab", "01234|56|ab|", {2, 2}},
    ScreenCase{"swl_back_to_full", "\x1b#6\x1b#5" "0123456789", "0123456789|||", {0, 9}},
    ScreenCase{"decaln_is_single", "\x1b#6\x1b#8\x1b[1;9Hx", "EEEEEEEExE|EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE", {0, 9}}),
    name);

// DECCOLM acts only while mode 40 allows it, as in xterm.
INSTANTIATE_TEST_SUITE_P(Deccolm, Screen, ::testing::Values(
    ScreenCase{"clears_and_homes", "ab\r\ncd\x1b[3;3H\x1b[?40h\x1b[?3hx", "x|||", {0, 1}},
    // The margins are gone: a line feed on the last line scrolls the screen.
    ScreenCase{"resets_margins", "x\x1b[2;3r\x1b[?40h\x1b[?3l\x1b[4Hy\r\nz", "||y|z", {3, 1}},
    ScreenCase{"ignored_without_40", "ab\r\ncd\x1b[3;3H\x1b[?3hx\x1b[?3l", "ab|cd|  x|", {2, 3}},
    ScreenCase{"ignored_after_40_reset", "ab\x1b[?40h\x1b[?40l\x1b[?3h", "ab|||", {0, 2}},
    // What tput init and tset send.
    ScreenCase{"tput_init", "ab\r\ncd\x1b[2;2H\x1b[!p\x1b[?3;4l\x1b[4l\x1b>", "ab|cd||", {1, 1}}), name);

// Stops across resizes, as in xterm: new columns have the stops every 8
// unless every stop was cleared, and stops in columns that a narrower
// screen cut come back when it widens again.
TEST(Tabs, StopsAcrossResizes) {
    // Each case sets up stops at 20 columns, optionally narrows, widens to 30, then tabs from
    // column 0 and checks where the cursor stops.
    struct Case {
        const char* name;
        const char* before;  // at 20 columns
        std::size_t narrow;  // 0: not narrowed
        const char* after;   // at 30 columns
        // 29 is the last column, where a tab stops when no stop lies ahead.
        uint32_t column;
    };
    // With the defaults, three tabs reach 8, 16 and 24. A stop set at column 12 makes them 8, 12
    // and 16. Clearing the stop at 16 makes two tabs go to 8 then 24. ESC c brings back stops
    // every 8.
    const Case cases[] = {
        {"default_stops_in_new_columns", "", 0, "\r\t\t\t", 24},
        {"after_narrowing", "", 10, "\r\t\t\t", 24},
        {"cleared_stay_cleared", "\x1b[3g", 0, "\r\t", 29},
        {"cleared_while_narrow", "", 10, "\x1b[3g\r\t", 29},
        {"set_stop_survives_narrowing", "\x1b[1;13H\x1bH", 10, "\r\t\t\t", 16},
        {"cleared_one_stays_cleared", "\x1b[1;17H\x1b[g", 10, "\r\t\t", 24},
        {"reset_brings_the_defaults", "\x1b[3g", 0, "\x1b" "c\r\t\t\t", 24},
    };
    for (const Case& c : cases) {
        Engine e(20, 3);
        e.feed(c.before);
        // Dimensions is given as {columns, lines}.
        if (c.narrow) e.term->resize(Dimensions{c.narrow, 3});
        e.term->resize(Dimensions{30, 3});
        e.feed(c.after);
        EXPECT_EQ(e.cursor().column, c.column) << c.name;
    }
}

TEST(DoubleSizeLines, TheRowCarriesItsSize) {
    Engine e(10, 4);
    e.feed("\x1b#6" "a\r\n\x1b#3" "b\r\n\x1b#4" "b\x1b[2K\r\n" "c");
    EXPECT_EQ(e.term->row(0).line_size(), LineSize::DoubleWidth);
    EXPECT_EQ(e.term->row(1).line_size(), LineSize::DoubleHeightTop);
    EXPECT_EQ(e.term->row(2).line_size(), LineSize::DoubleHeightBottom) << "erasing a line keeps its size";
    EXPECT_EQ(e.term->row(3).line_size(), LineSize::Single);
    // The size scrolls with its line and leaves with it.
    e.feed("\r\n");
    EXPECT_EQ(e.term->row(0).line_size(), LineSize::DoubleHeightTop);
    EXPECT_EQ(e.term->row(3).line_size(), LineSize::Single);
    // ED 2 returns erased lines to single size, unlike the EL 2 above.
    e.feed("\x1b[2J");
    EXPECT_EQ(e.term->row(0).line_size(), LineSize::Single);
}

TEST(ScreenModes, ReverseVideoIsAModeNotAColourChange) {
    Engine e(10, 4);
    // The cell written under reverse video keeps the default foreground; its colours are not
    // swapped.
    e.feed("\x1b[?5hx");
    EXPECT_TRUE(e.term->modes().reverse_video);
    EXPECT_EQ(e.term->row(0)[0].fg, Color(NamedColor::Foreground));
    e.feed("\x1b[?5l");
    EXPECT_FALSE(e.term->modes().reverse_video);
    // ESC c, a full reset, clears the mode.
    e.feed("\x1b[?5h\x1b" "c");
    EXPECT_FALSE(e.term->modes().reverse_video);
}

TEST(Parser, ChunkSplitsDoNotMatter) {
    // This mixes a wide character, SGR, an OSC ended by ST, a four-byte emoji, CUP, a combining
    // mark, a DCS and a charset switch, so the splits fall inside each kind of sequence.
    const std::string input =
        "a\xe4\xb8\xad\x1b[31;1mb\x1b]0;t\x1b\\c\xf0\x9f\x98\x80\x1b[2;3Hd\xcc\x81\x1bP1$q\x1b\\e\x1b(0q";
    Engine whole(10, 4);
    whole.feed(input);
    // Every split point from 1 to size - 1 is tried. ASSERT stops at the first bad split rather
    // than reporting one failure per split.
    for (std::size_t split = 1; split < input.size(); ++split) {
        Engine e(10, 4);
        e.feed(input.substr(0, split));
        e.feed(input.substr(split));
        ASSERT_EQ(e.screen(), whole.screen()) << "split at " << split;
        ASSERT_EQ(e.cursor(), whole.cursor()) << "split at " << split;
    }
}

TEST(Parser, OscPayloadIsBounded) {
    Engine e(10, 2);
    // The payload is 10 bytes over the limit. After its BEL the parser prints "ok" as usual.
    std::string big = "\x1b]0;" + std::string(Parser::kMaxOsc + 10, 'x') + "\x07ok";
    e.feed(big);
    EXPECT_EQ(e.screen(), "ok|");
    // The overlong title is dropped, not cut and set.
    for (auto& ev : e.recorder->events) EXPECT_NE(ev.kind, EventKind::Title);
}

TEST(Screen, ZeroWidthCharactersAreInTheSideTable) {
    Engine e(10, 2);
    // Two combining marks follow e, then x.
    e.feed("e\xcc\x81\xcc\x82x");
    RowView row = e.term->row(0);
    EXPECT_EQ(row[0].ch, U'e');
    EXPECT_TRUE(row[0].has(flags::HasZeroWidth));
    // The marks are kept in order beside the cell's own ch, and the cell is marked with
    // HasZeroWidth.
    EXPECT_EQ(row.zero_width(0), std::u32string_view(U"\u0301\u0302"));
    EXPECT_TRUE(row.zero_width(1).empty());
    // Overwriting the cell drops its zero-width characters.
    e.feed("\x1b[1Gz");
    EXPECT_TRUE(e.term->row(0).zero_width(0).empty());
}

TEST(Screen, WideCharacterCells) {
    Engine e(4, 2);
    // At 4 columns the first wide character takes columns 2 and 3. The second does not fit and
    // wraps, marking row 0 wrapped.
    e.feed("ab\xe4\xb8\xad\xe4\xb8\xad");
    RowView r0 = e.term->row(0), r1 = e.term->row(1);
    EXPECT_TRUE(r0[2].has(flags::WideChar));
    EXPECT_TRUE(r0[3].has(flags::WideCharSpacer));
    EXPECT_TRUE(r0.wrapped());
    EXPECT_TRUE(r1[0].has(flags::WideChar));
    // The cursor on a wide character's right half reports its left cell.
    e.feed("\x1b[2;2H");
    // CUP 2;2 targets column 1, the right half, yet the cursor reports column 0.
    EXPECT_EQ(e.term->cursor().point, (Point{1, 0}));

    Engine lead(3, 2);
    // At 3 columns the wide character cannot start in column 2. That column takes the leading
    // spacer, and the character moves to row 1.
    lead.feed("ab\xe4\xb8\xad");
    EXPECT_TRUE(lead.term->row(0)[2].has(flags::LeadingWideCharSpacer));
    EXPECT_TRUE(lead.term->row(1)[0].has(flags::WideChar));

    // A last column that held a character keeps it with its colours.
    Engine kept(3, 2);
    // The row is filled with red-on-green y, then green-on-red xx leaves column 2 holding y when
    // the wide character wraps.
    kept.feed("\x1b[31;42myyy\r\x1b[32;41mxx\xe4\xb8\xad");
    const Cell& last = kept.term->row(0)[2];
    EXPECT_EQ(last.ch, U'y');
    EXPECT_EQ(last.fg, Color(NamedColor::Red));
    EXPECT_EQ(last.bg, Color(NamedColor::Green));
    // Unlike the empty last column in lead, this one is not turned into a spacer.
    EXPECT_FALSE(last.has(flags::LeadingWideCharSpacer));
}

TEST(Screen, EraseUsesThePenBackground) {
    Engine e(4, 2);
    // EL runs from column 2 with a blue pen.
    e.feed("ab\x1b[44m\x1b[K");
    // Column 1 lies before the cursor and keeps the default background.
    EXPECT_EQ(e.term->row(0)[1].bg, Color(NamedColor::Background));
    EXPECT_EQ(e.term->row(0)[2].bg, Color(NamedColor::Blue));
    EXPECT_EQ(e.term->row(0)[3].bg, Color(NamedColor::Blue));
}

// Rows are cleared only as far as they were written; what the clearing
// skips must still read as the blank asked for, whichever way the row was
// written (text, wide characters, erase with a coloured pen, insert).
TEST(Screen, ScrolledInRowsAreBlankHoweverTheRecycledRowWasUsed) {
    struct Case {
        const char* fill;   // written on each line before it scrolls away
        const char* pen;    // pen when the new lines scroll in
        Color bg;           // background every new cell must have
    };
    const Case cases[] = {
        {"abcdefgh", "", NamedColor::Background},
        {"ab", "\x1b[41m", NamedColor::Red},
        {"\x1b[42m\x1b[K\x1b[0mx", "", NamedColor::Background},
        {"\x1b[43m\x1b[K", "\x1b[43m", NamedColor::Yellow},
        {"\xe4\xb8\x80\xe4\xb8\x80", "", NamedColor::Background},
        {"abc\x1b[1G\x1b[2@", "\x1b[44m", NamedColor::Blue},
    };
    for (const Case& c : cases) {
        Engine e(8, 3, 2);  // a ring of five rows, recycled from the third line on
        // Twelve lines are written, more than the ring holds, each with the pen reset first, so
        // the recycled rows carry this fill.
        for (int i = 0; i < 12; ++i) e.feed(std::string("\x1b[0m") + c.fill + "\r\n");
        e.feed(c.pen);
        // Three line feeds scroll in three new lines, which replace the whole 3-line screen.
        e.feed("\r\n\r\n\r\n");
        for (int line = 0; line < 3; ++line) {
            auto cells = e.term->row(line).cells();
            ASSERT_EQ(cells.size(), 8u);
            for (std::size_t col = 0; col < cells.size(); ++col) {
                // A default Cell with only its background set: no character, flag or foreground
                // may be left from the fill.
                Cell want;
                want.bg = c.bg;
                EXPECT_EQ(cells[col], want) << c.fill << " line " << line << " col " << col;
            }
        }
    }
}

// Erasing to the end of a line skips the cells past what was written only
// while they hold the same blank; a coloured pen must reach every cell.
TEST(Screen, EraseToTheEndReachesEveryCellWhenThePenChanges) {
    Engine e(8, 2);
    // EL runs from column 0 with a red pen over a row written only up to column 3.
    e.feed("abc\x1b[1G\x1b[41m\x1b[K");
    for (std::size_t col = 0; col < 8; ++col) EXPECT_EQ(e.term->row(0)[col].bg, Color(NamedColor::Red)) << col;
    // Back on the default pen: xy, EL from column 0, then DCH at column 4, which pulls cells in
    // from the right.
    e.feed("\x1b[0mxy\x1b[1G\x1b[K\x1b[5G\x1b[P");
    for (std::size_t col = 0; col < 8; ++col) EXPECT_EQ(e.term->row(0)[col], Cell{}) << col;
    // ECH blanks column 2, then EL from there clears the rest, so only "ab" remains.
    e.feed("\x1b[1Gabcdefgh\x1b[3G\x1b[X\x1b[K");
    EXPECT_EQ(e.term->line_text(0), "ab");
}

TEST(Screen, SoftWrapFlag) {
    Engine e(4, 3);
    // Row 0 overflowed into row 1. The CR LF after "ef" is a hard break, so row 1 is not marked.
    e.feed("abcdef\r\ngh");
    EXPECT_TRUE(e.term->row(0).wrapped());
    EXPECT_FALSE(e.term->row(1).wrapped());
    EXPECT_FALSE(e.term->row(2).wrapped());
}

}  // namespace
}  // namespace orvane::term::testing
