// The views drawn in a window-less toolkit context, with simulated pointer
// and key input, checked through their out-slots.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "platform/desktop_words.h"
#include "terminal/fonts/interface_text.h"
#include "support/headless_gui.h"
#include "ui/command_palette_view.h"
#include "ui/confirm_dialogs.h"
#include "ui/diff_window.h"
#include "ui/right_panel.h"
#include "ui/settings_window.h"
#include "ui/sidebar_panel.h"
#include "ui/tab_list.h"

using namespace orvane;
using namespace orvane::ui;
using orvane::test::HeadlessGui;
namespace keys = orvane::platform::keys;

namespace {

// Three rows named api, web and docs. Each has a folder under C:\work and uses that folder as its
// folder key; every other row field keeps its default.
TabListView three_rows() {
    TabListView v;
    for (const char* n : {"api", "web", "docs"}) {
        TabRowView r;
        r.name = n;
        r.folder = std::string("C:\\work\\") + n;
        r.folder_key = r.folder;
        v.rows.push_back(r);
    }
    return v;
}

// Row i's vertical middle inside the host window (8 px padding, 46 px rows,
// 4 px item spacing).
float row_middle(int i) { return 8 + i * 50 + 23; }

// Turns key codes into press events, in the order given, with zero for the other arguments. The
// rename cases rely on that order.
platform::InputEvents key_presses(std::initializer_list<int> ks) {
    platform::InputEvents in;
    for (int k : ks) in.push_key(k, 0, platform::KeyAction::Press, 0);
    return in;
}

}  // namespace

// gui.pointer with a button index presses that button for the next frame, and without one it only
// moves the pointer. A press on row 1 reports Select, the release reports nothing, and a second
// press soon after reports Rename. Button 2 pressed on row 2 reports Close.
TEST(TabListView, ClicksReportSelectRenameAndClose) {
    HeadlessGui gui;
    const TabListView view = three_rows();
    const platform::InputEvents none;
    auto frame = [&] {
        TabRowAction slot;
        gui.frame([&] { tab_list(view, slot, none, 0); });
        return slot;
    };
    gui.pointer(100, row_middle(1));
    frame();
    // The hover frame comes first, so the row is already under the pointer when the press arrives.
    gui.pointer(100, row_middle(1), 0);
    TabRowAction a = frame();
    EXPECT_EQ(a.tab, 1u);
    EXPECT_EQ(a.word, RowWord::Select);
    gui.pointer(100, row_middle(1));
    EXPECT_TRUE(frame().empty());
    // The second press of a double click reports rename, not select.
    gui.pointer(100, row_middle(1), 0);
    a = frame();
    EXPECT_EQ(a.word, RowWord::Rename);
    EXPECT_EQ(a.tab, 1u);
    gui.pointer(100, row_middle(2));
    frame();
    gui.pointer(100, row_middle(2), 2);
    a = frame();
    EXPECT_EQ(a.word, RowWord::Close);
    EXPECT_EQ(a.tab, 2u);
}

// While a rename is open on row 0, the key events decide the word. Enter commits and Escape
// cancels; when both arrive, Enter wins even though it comes second. A plain letter reports
// nothing, and every reported word names tab 0.
TEST(TabListView, RenameRowReportsEnterBeforeEscapeAndEditsTheBuffer) {
    HeadlessGui gui;
    std::string buffer = "api";
    TabListView view = three_rows();
    // The rename field edits buffer in place through this pointer, so buffer must outlive every
    // frame that draws the list.
    view.rename = RenameRowView{0, "C:\\work\\api", &buffer};
    struct Case {
        std::initializer_list<int> keys;
        RowWord word;
    };
    const Case cases[] = {
        {{keys::Enter}, RowWord::CommitRename},
        {{keys::Escape}, RowWord::CancelRename},
        {{keys::Escape, keys::Enter}, RowWord::CommitRename},
        {{keys::letter('a')}, RowWord::None},
    };
    for (const Case& c : cases) {
        TabRowAction slot;
        const platform::InputEvents in = key_presses(c.keys);
        for (int k : c.keys) gui.io().KeysDown[k] = true;  // as the window host hands them to the field
        gui.frame([&] { tab_list(view, slot, in, 0); });
        for (int k : c.keys) gui.io().KeysDown[k] = false;
        EXPECT_EQ(slot.word, c.word);
        if (c.word != RowWord::None) {
            EXPECT_EQ(slot.tab, 0u);
        }
    }
    // The field holds the keyboard focus, so typed text lands in the buffer.
    const platform::InputEvents none;
    TabRowAction slot;
    gui.frame([&] { tab_list(view, slot, none, 0); });  // Enter left the field: it takes the focus again
    // The character is queued for a later frame. Two more frames follow so that it reaches the
    // buffer once the field holds the focus again.
    gui.io().AddInputCharacter('X');
    gui.frame([&] { tab_list(view, slot, none, 0); });
    gui.frame([&] { tab_list(view, slot, none, 0); });
    EXPECT_NE(buffer.find('X'), std::string::npos) << buffer;
}

// The name mixes CJK characters with an emoji beyond the 16-bit range, so the field has to handle
// multi-byte UTF-8. After each edit the buffer must hold exactly the characters typed and no
// embedded NUL.
TEST(TabListView, RenameFieldKeepsEveryCharacterAndNeverANul) {
    HeadlessGui gui;
    // Maps the toolkit's Backspace and End keys to the platform key codes, so the KeysDown entries
    // set below reach the field as those keys.
    gui.io().KeyMap[ImGuiKey_Backspace] = keys::Backspace;
    gui.io().KeyMap[ImGuiKey_End] = keys::End;
    std::string buffer = "\u9879\u76ee-\U0001F600";  // 项目-😀
    TabListView view = three_rows();
    view.rename = RenameRowView{0, "/tmp/x", &buffer};
    const platform::InputEvents none;
    TabRowAction slot;
    auto frame = [&] {
        slot = {};
        gui.frame([&] { tab_list(view, slot, none, 0); });
    };
    // Holds the key for one frame and releases it on the next, so the field sees exactly one
    // press.
    auto press = [&](int key) {
        gui.io().KeysDown[key] = true;
        frame();
        gui.io().KeysDown[key] = false;
        frame();
    };
    frame();  // the field takes the keyboard focus
    frame();
    // F2 then Enter with no edit: the name stays as it was.
    gui.io().KeysDown[keys::Enter] = true;
    frame();
    gui.io().KeysDown[keys::Enter] = false;
    EXPECT_EQ(slot.word, RowWord::CommitRename);
    EXPECT_EQ(buffer, "\u9879\u76ee-\U0001F600");
    frame();
    frame();
    // Typing after it, an emoji included, and erasing the emoji again.
    press(keys::End);  // the focused field starts with all of its text selected
    gui.io().AddInputCharacter('!');
    frame();
    // Types a character beyond the 16-bit range, the case a single 16-bit unit cannot hold.
    fonts::type_wide_char(U'\U0001F389');
    frame();
    EXPECT_EQ(buffer, "\u9879\u76ee-\U0001F600!\U0001F389");
    // One Backspace must remove the whole emoji and not part of its bytes, leaving the '!' and
    // valid UTF-8.
    press(keys::Backspace);
    EXPECT_EQ(buffer, "\u9879\u76ee-\U0001F600!");
    EXPECT_EQ(buffer.find('\0'), std::string::npos);
}

// For each entry, walks the pointer down the menu until the entry is hovered, then presses and
// releases there. Each entry must report its own word for tab 4 and sit below the one before it,
// and the gaps at the separators must be at least 2 px wider than the ordinary gaps.
TEST(TabListView, ContextMenuEntriesReportTheirWords) {
    HeadlessGui gui;
    // The file manager's name comes from desktop_words, so this label differs from one system to
    // another.
    const std::string open_folder = std::string("Open in ") + platform::desktop_words().file_manager;
    const std::pair<std::string, RowWord> entries[] = {
        {"Rename (bound to folder)", RowWord::Rename}, {"Duplicate", RowWord::Duplicate},
        {"Copy path", RowWord::CopyPath},              {open_folder, RowWord::Explorer},
        {"Open in VS Code", RowWord::VsCode},          {"Close", RowWord::Close},
    };
    float last_y = 0;
    std::vector<float> ys;
    for (const auto& [label, word] : entries) {
        SCOPED_TRACE(label);
        // Down the window until the entry is under the pointer.
        TabRowAction slot;
        std::optional<float> at;
        for (float y = 1; y < 300 && !at; y += 2) {
            gui.pointer(40, y);
            gui.frame([&] { tab_context_menu(slot, 4); });
            // An entry is found when the hovered id equals the id its label hashes to in the host
            // window. The point kept is 2 px lower, inside the item rather than on its top edge.
            if (GImGui->HoveredId == ImGui::FindWindowByName("host")->GetID(label.c_str())) at = y + 2;
        }
        ASSERT_TRUE(at);
        EXPECT_GT(*at, last_y);  // in order, top to bottom
        last_y = *at;
        ys.push_back(*at);
        // Button 0 presses and -1 releases; the menu item acts on the releasing frame.
        for (int button : {0, -1}) {
            gui.pointer(40, *at, button);
            gui.frame([&] { tab_context_menu(slot, 4); });
        }
        EXPECT_EQ(slot.word, word);
        EXPECT_EQ(slot.tab, 4u);
    }
    // Separators before "Copy path" and before "Close" widen those gaps.
    ASSERT_EQ(ys.size(), 6u);
    // ys holds, in order, Rename, Duplicate, Copy path, the file-manager entry, VS Code and Close.
    // The Duplicate-to-Copy-path gap must exceed the Rename-to-Duplicate gap by 2 px, and likewise
    // the VS-Code-to-Close gap must exceed the gap before it.
    EXPECT_GE(ys[2] - ys[1], ys[1] - ys[0] + 2);
    EXPECT_GE(ys[5] - ys[4], ys[4] - ys[3] + 2);
}

// Sixteen rows cover every mix of the four flag bits, with the four activities in turn, zero to
// two ports and git present or absent. The pointer hovers row 2 over three frames with rising
// times, and without a click nothing may be reported.
TEST(TabListView, DrawsEveryBadgeCombinationWithoutFault) {
    HeadlessGui gui;
    TabListView view;
    const ActivityState states[] = {ActivityState::Working, ActivityState::Waiting, ActivityState::Idle,
                                    ActivityState::NotRunning};
    for (int i = 0; i < 16; ++i) {
        TabRowView r;
        r.name = "tab %s %n";  // outside text that looks like a format
        r.folder = "C:\\w\\" + std::to_string(i);
        r.activity = states[i % 4];
        r.needs_you_seen = i & 4;
        r.flags = {bool(i & 1), bool(i & 2), bool(i & 4), bool(i & 8), bool(i & 1)};
        r.port_count = i % 3;
        r.ports_claude = i & 2;
        if (i & 8) r.git = GitSummary{"main", std::size_t(i)};
        view.rows.push_back(r);
    }
    const platform::InputEvents none;
    TabRowAction slot;
    gui.pointer(100, row_middle(2));
    for (int f = 0; f < 3; ++f) gui.frame([&] { tab_list(view, slot, none, float(f)); });
    EXPECT_TRUE(slot.empty());
}

// An empty or all-space query matches anything. Otherwise the query's characters must appear in
// the label in order, with case ignored even for accented letters, and nothing matches an empty
// label.
TEST(MatchesQuery, InOrderSubsequenceIgnoringWhiteSpace) {
    struct Case {
        const char* query;
        const char* label;
        bool want;
    };
    const Case cases[] = {
        {"nwtb", "New tab", true},     {"new tab", "New tab", true}, {"zz", "Zoom in", false},
        {"zi", "Zoom in", true},       {"", "anything", true},       {"   ", "anything", true},
        {"tn", "New tab", false},      {"go", "Go to tab: api", true}, {"\u00e9t\u00e9", "\u00c9T\u00c9", true},
        {"x", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(matches_query(c.query, c.label), c.want) << c.query << " / " << c.label;
}

// selected starts at 5 and keeps that value over frames with an empty query. Typing 'r' sets the
// query and moves the highlight back to 0. Clicks then aim at rows by a computed y, and row 15
// finds nothing.
TEST(CommandPaletteView, TypingResetsTheHighlightAndAClickReportsItsRow) {
    HeadlessGui gui;
    std::vector<std::string> labels;
    for (int i = 0; i < 20; ++i) labels.push_back("row " + std::to_string(i));
    std::vector<PaletteRowView> rows;
    for (const auto& l : labels) rows.push_back({l, "Ctrl+X"});
    std::string query;
    std::size_t selected = 5;
    std::optional<std::size_t> clicked;
    auto draw = [&] { command_palette_box(query, selected, rows, clicked); };
    gui.frame(draw, false);
    gui.frame(draw, false);
    EXPECT_EQ(selected, 5u);
    gui.io().AddInputCharacter('r');
    gui.frame(draw, false);
    EXPECT_EQ(query, "r");
    EXPECT_EQ(selected, 0u);
    EXPECT_FALSE(clicked);

    // Rows start below the query field and a 6 px gap, one text line each.
    ImGuiWindow* box = ImGui::FindWindowByName("##command-palette");
    ASSERT_NE(box, nullptr);
    const float line = ImGui::GetTextLineHeight() + 4;
    const float first = box->Pos.y + 10 + 4 + ImGui::GetFrameHeight() + 4 + 6 + 4;
    auto click_row = [&](int k) {
        clicked.reset();
        // Aiming at 40% of a row's height keeps the pointer inside row k even if the layout rounds
        // a little.
        const float y = first + k * line + line * 0.4f;
        gui.pointer(box->Pos.x + 100, y);
        gui.frame(draw, false);
        gui.frame(draw, false);
        gui.pointer(box->Pos.x + 100, y, 0);
        gui.frame(draw, false);
        gui.pointer(box->Pos.x + 100, y);
        gui.frame(draw, false);  // a selectable acts on release
        return clicked;
    };
    EXPECT_EQ(click_row(3), std::optional<std::size_t>(3));
    EXPECT_EQ(click_row(0), std::optional<std::size_t>(0));
    EXPECT_EQ(click_row(13), std::optional<std::size_t>(13));
    // Only fourteen rows are drawn.
    EXPECT_EQ(click_row(15), std::nullopt);
}

// settle_choice turns an undecided choice into Cancel when its second argument is true, and leaves
// a made choice, or an undecided one with false, as it is.
TEST(ConfirmDialogs, MessagesNameTheTabsConcerned) {
    EXPECT_EQ(close_window_message(2), "Claude is running in 2 tab(s). Closing orvane will kill them.");
    EXPECT_EQ(close_tab_message("api"), "Claude is running in \u201capi\u201d. Closing the tab will kill it.");
    EXPECT_NE(claude_update_message(0).find("(0 in orvane tabs"), std::string::npos);
    EXPECT_EQ(settle_choice(ConfirmChoice::Undecided, true), ConfirmChoice::Cancel);
    EXPECT_EQ(settle_choice(ConfirmChoice::Confirm, true), ConfirmChoice::Confirm);
    EXPECT_EQ(settle_choice(ConfirmChoice::Undecided, false), ConfirmChoice::Undecided);
}

// The dialog body is drawn in a 600 px host. The action button is read from the last item
// rectangle, and Cancel is clicked one button width plus the item spacing to its left. Escape in
// the releasing frame's input, here with Shift held, turns a click on the action into Cancel.
TEST(ConfirmDialogs, ButtonsWriteTheCellAndEscapeWinsOverAClick) {
    HeadlessGui gui;
    ImVec2 action_min, action_max, body_min;
    auto frame = [&](const platform::InputEvents& in) {
        // A fresh Undecided cell for each frame, so the returned value shows only what that frame
        // wrote.
        ConfirmChoice cell = ConfirmChoice::Undecided;
        gui.frame([&] {
            body_min = ImGui::GetCursorScreenPos();
            close_confirm_body("Claude is running in \u201c%s\u201d.", cell, in);
            action_min = ImGui::GetItemRectMin();
            action_max = ImGui::GetItemRectMax();
        }, true, 600);
        return cell;
    };
    auto click = [&](ImVec2 at, const platform::InputEvents& in) {
        gui.pointer(at.x, at.y);
        frame({});
        gui.pointer(at.x, at.y, 0);
        frame({});
        gui.pointer(at.x, at.y);
        return frame(in);
    };
    const platform::InputEvents none;
    EXPECT_EQ(frame(none), ConfirmChoice::Undecided);
    // The action is the last button, at the body's right end; Cancel, as
    // wide, stands to its left.
    const float w = action_max.x - action_min.x;
    EXPECT_NEAR(action_max.x, body_min.x + 380, 1.0f);
    const ImVec2 action((action_min.x + action_max.x) / 2, (action_min.y + action_max.y) / 2);
    const ImVec2 cancel(action.x - w - ImGui::GetStyle().ItemSpacing.x, action.y);
    EXPECT_EQ(click(cancel, none), ConfirmChoice::Cancel);
    // Moving the pointer away for one frame clears the hover and press state before the next
    // click.
    gui.pointer(0, 0);
    frame(none);
    EXPECT_EQ(click(action, none), ConfirmChoice::Confirm);
    gui.pointer(0, 0);
    frame(none);
    platform::InputEvents escape;
    escape.push_key(keys::Escape, 0, platform::KeyAction::Press, platform::mods::Shift);
    EXPECT_EQ(click(action, escape), ConfirmChoice::Cancel);
}

// Two hover frames at (5, 5), outside the modal, do not dismiss it, but the press there makes
// claude_update_modal return true. settle_choice then turns the untouched cell into Cancel.
TEST(ConfirmDialogs, AClickBesideTheModalAsksToDismissIt) {
    HeadlessGui gui;
    const platform::InputEvents none;
    ConfirmChoice cell = ConfirmChoice::Undecided;
    bool dismissed = false;
    auto frame = [&] {
        cell = ConfirmChoice::Undecided;
        gui.frame([&] { dismissed = claude_update_modal(1, cell, none); }, false);
    };
    gui.pointer(5, 5);
    frame();
    frame();
    EXPECT_FALSE(dismissed);
    gui.pointer(5, 5, 0);
    frame();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(settle_choice(cell, dismissed), ConfirmChoice::Cancel);
}

// The stored name is matched with surrounding spaces and case ignored; an unknown or empty name
// falls back to row 0.
TEST(SettingsView, StoredPaletteNameSelectsItsRow) {
    EXPECT_EQ(selected_palette_row("  sAKura "), 5u);
    EXPECT_EQ(selected_palette_row("Deep Ocean"), 3u);
    EXPECT_EQ(selected_palette_row("nope"), 0u);
    EXPECT_EQ(selected_palette_row(""), 0u);
}

// clicked is overwritten every frame, so it ends as the value returned by the releasing frame, the
// one on which the row reports the click.
TEST(SettingsView, PaletteRowReportsAClick) {
    HeadlessGui gui;
    bool clicked = false;
    auto frame = [&] { gui.frame([&] { clicked = palette_option_row(palettes[4], false); }); };
    gui.pointer(60, 20);
    frame();
    gui.pointer(60, 20, 0);
    frame();
    gui.pointer(60, 20);
    frame();
    EXPECT_TRUE(clicked);
}

// The first frame reports no change. A frame whose input holds Escape returns true and leaves the
// config as it was.
TEST(SettingsView, EscapeClosesTheWindowAndEditsLandInTheConfig) {
    HeadlessGui gui;
    Config config;
    config.title = "Mine";
    SettingsOutcome out;
    SettingsContext ctx;
    bool backdrop_failed = true;
    ctx.backdrop_failed = &backdrop_failed;
    const platform::InputEvents none;
    // Starts true, so the first check proves the call really returned false.
    bool closed = true;
    gui.frame([&] { closed = show_settings_window(config, out, ctx, none); }, false);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(out.changed || out.palette_changed || out.install_requested);
    platform::InputEvents escape;
    escape.push_key(keys::Escape, 0, platform::KeyAction::Press, 0);
    gui.frame([&] { closed = show_settings_window(config, out, ctx, escape); }, false);
    EXPECT_TRUE(closed);
    EXPECT_EQ(config.title, "Mine");
}

// header_title trims spaces and falls back to the program's name when the title is blank. The
// release hover text gives the new version, the running one and then the notes after a blank line.
TEST(SidebarView, TitleFallsBackAndTheReleaseHoverNamesBothVersions) {
    EXPECT_EQ(header_title("   "), "Orvane");
    EXPECT_EQ(header_title("  Work  "), "Work");
    EXPECT_EQ(release_hover_text({"1.2.3", "Fixes."}), "Install orvane 1.2.3 (you are on 1.0.0)\n\nFixes.");
}

namespace {

// Records each host call by name so tests can check their order. In the first test, header and
// rows are read on every frame, while toolbar and carry_out are called only when the view acts.
class FakeSidebar final : public SidebarHost {
public:
    std::vector<std::string> calls;
    bool job_running = false;
    std::optional<ReleaseBadge> release;
    SidebarHeaderView header() override {
        calls.push_back("header");
        // A title padded with spaces, plus the release and job state, which tests set on the fake
        // between frames.
        return {"  Work ", release, job_running};
    }
    void toolbar(ToolbarChoice c) override { calls.push_back("toolbar " + std::to_string(int(c))); }
    TabListView tab_rows() override {
        calls.push_back("rows");
        return three_rows();
    }
    void carry_out(const TabRowAction& a) override { calls.push_back("carry " + std::to_string(int(a.word))); }
};

}  // namespace

// A frame reads the header and then the rows. A released "+" puts its toolbar call between the
// two, so the choice is carried out before the rows are read, and a row click is carried out after
// them.
TEST(SidebarView, ToolbarRunsBeforeTheRowsAreReadAndTheListReportsAfter) {
    HeadlessGui gui;
    FakeSidebar host;
    const platform::InputEvents none;
    auto frame = [&] {
        host.calls.clear();
        gui.frame([&] { sidebar_panel(host, none, 0); });
    };
    frame();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"header", "rows"}));
    // "+" stands 6 px from the right edge of the content.
    const float plus_x = 292 - 6 - 6, plus_y = 8 + 10 + 4 + ImGui::GetFrameHeight() / 2;
    gui.pointer(plus_x, plus_y);
    frame();
    gui.pointer(plus_x, plus_y, 0);
    frame();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"header", "rows"}));
    // Buttons act on release.
    gui.pointer(plus_x, plus_y);
    frame();
    // Only the releasing frame reports the button, and the call sits between header and rows.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"header", "toolbar 1", "rows"}));
    // A click on the first row, below the header.
    const float row_y = 8 + 10 + 4 + ImGui::GetFrameHeight() + 4 + 8 + 4 + 23;
    gui.pointer(100, row_y);
    frame();
    gui.pointer(100, row_y, 0);
    frame();
    // The row click is the last call of the releasing frame, after the rows were read.
    EXPECT_EQ(host.calls.back(), "carry " + std::to_string(int(RowWord::Select)));
}

namespace {

// Clicks along the header row from the right edge leftwards and lists the
// toolbar choices in the order met, until a click opens the "⇅" menu.
std::vector<ToolbarChoice> toolbar_right_to_left(HeadlessGui& gui, FakeSidebar& host, ImGuiID* install_id = nullptr) {
    const platform::InputEvents none;
    const float y = 8 + 10 + 4 + ImGui::GetFrameHeight() / 2;
    std::vector<ToolbarChoice> met;
    // Steps 2 px leftwards from x 291, and at each x runs a hover, a press and a release.
    for (float x = 291; x > 100; x -= 2) {
        for (int button : {-1, 0, -1}) {
            host.calls.clear();
            gui.pointer(x, y, button);
            gui.frame([&] { sidebar_panel(host, none, 0); });
            for (const std::string& c : host.calls) {
                if (!c.starts_with("toolbar ")) continue;
                const auto choice = ToolbarChoice(std::stoi(c.substr(8)));
                // Consecutive repeats are dropped, because one button spans several 2 px steps.
                if (met.empty() || met.back() != choice) met.push_back(choice);
                // After the releasing frame, LastActiveId is the id of the button that fired.
                if (choice == ToolbarChoice::InstallUpdate && install_id) *install_id = GImGui->LastActiveId;
            }
        }
        // The sweep stops as soon as any popup is open. The failure below marks that none opened
        // before x reached 100.
        if (GImGui->OpenPopupStack.Size > 0) return met;
    }
    ADD_FAILURE() << "the import / export menu never opened";
    return met;
}

}  // namespace

// Without a release, the buttons met from right to left are new tab, settings and the Claude
// update. A release adds the install button before the Claude update, and a running job keeps the
// Claude update button from reporting.
TEST(SidebarView, ToolbarButtonsStandRightToLeftAndTheUpdateButtonOnlyWithARelease) {
    using C = ToolbarChoice;
    {
        HeadlessGui gui;
        FakeSidebar host;
        EXPECT_EQ(toolbar_right_to_left(gui, host), (std::vector<C>{C::NewTab, C::ToggleSettings, C::UpdateClaudeCode}));
    }
    {
        // The version is outside text: a "##" or "%" in it neither cuts the
        // caption nor changes the button's id.
        HeadlessGui gui;
        FakeSidebar host;
        host.release = ReleaseBadge{"1.2.3##x%s", "notes"};
        ImGuiID id = 0;
        EXPECT_EQ(toolbar_right_to_left(gui, host, &id),
                  (std::vector<C>{C::NewTab, C::ToggleSettings, C::InstallUpdate, C::UpdateClaudeCode}));
        // The install button has the fixed id "##install" in the host window, whatever the version
        // text holds.
        EXPECT_EQ(id, ImGui::FindWindowByName("host")->GetID("##install"));
    }
    {
        // While a Claude update job runs, "⟳" is drawn but does nothing.
        HeadlessGui gui;
        FakeSidebar host;
        host.job_running = true;
        host.release = ReleaseBadge{"1.2.3", ""};
        EXPECT_EQ(toolbar_right_to_left(gui, host), (std::vector<C>{C::NewTab, C::ToggleSettings, C::InstallUpdate}));
    }
}

TEST(SidebarView, ImportExportMenuEntriesRunTheirActionAndCloseTheMenu) {
    // For each entry, opens the menu with the sweep and clicks the entry. The menu must report
    // that entry's choice and leave no popup open.
    for (auto [entry, want] : {std::pair{0, ToolbarChoice::ImportConfig}, std::pair{1, ToolbarChoice::ExportConfig}}) {
        HeadlessGui gui;
        FakeSidebar host;
        toolbar_right_to_left(gui, host);
        ImGuiWindow* menu = GImGui->OpenPopupStack[0].Window;
        ASSERT_NE(menu, nullptr);
        // Entry i's middle: 8 px below the menu's top, plus i times (frame height + 4), plus half
        // a frame height.
        const float y = menu->Pos.y + 8 + entry * (ImGui::GetFrameHeight() + 4) + ImGui::GetFrameHeight() / 2;
        const platform::InputEvents none;
        for (int button : {-1, 0, -1}) {
            host.calls.clear();
            gui.pointer(menu->Pos.x + 20, y, button);
            gui.frame([&] { sidebar_panel(host, none, 0); });
        }
        EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "toolbar " + std::to_string(int(want))),
                  host.calls.end());
        EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
    }
}

namespace {

// The settings content in the 340 px host window, with what it reported.
struct SettingsBench {
    HeadlessGui gui;
    Config config;
    SettingsContext ctx;
    SettingsOutcome out;
    // Starts true so a test can see the wallpaper toggle clear it.
    bool backdrop_failed = true;
    std::optional<std::string> notice;
    std::vector<bool> sign_in_calls;

    SettingsBench() {
        ctx.backdrop_failed = &backdrop_failed;
        ctx.notice = &notice;
        ctx.update_host = "updates.example";
        // Records each requested state and always fails with a fixed message, so a test can check
        // both the call and the notice built from the error.
        ctx.set_launch_at_sign_in = [this](bool on) -> std::optional<std::string> {
            sign_in_calls.push_back(on);
            return std::string("access denied");
        };
    }
    // out is reset before each frame so it holds only that frame's report; the content is drawn in
    // a 340 px host.
    void frame(ImVec2 at, int button) {
        out = {};
        gui.pointer(at.x, at.y, button);
        gui.frame([&] { settings_window(config, out, ctx); }, true, 340);
    }
    // Where the item with this id sits: the pointer moved down a column,
    // one frame a step, until the item is under it.
    std::optional<ImVec2> locate(ImGuiID id) {
        // Scans two columns, x 20 and then x 160, from y 1 to 700 in 2 px steps. It returns the
        // point 2 px below the first hovering one so a click lands inside the item, or nothing
        // when the item is never drawn.
        for (float x : {20.0f, 160.0f})
            for (float y = 1; y < 700; y += 2) {
                frame(ImVec2(x, y), -1);
                if (GImGui->HoveredId == id) return ImVec2(x, y + 2);
            }
        return std::nullopt;
    }
    // Hover, press, release; the outcome of the releasing frame.
    SettingsOutcome click(ImVec2 at) {
        // Ors the three reports over the hover, press and release frames, since out is reset on
        // every frame and a control may report on any of them.
        SettingsOutcome seen;
        for (int button : {-1, 0, -1}) {
            frame(at, button);
            seen.changed |= out.changed;
            seen.palette_changed |= out.palette_changed;
            seen.install_requested |= out.install_requested;
        }
        return seen;
    }
    ImGuiID id(const char* label) { return ImGui::FindWindowByName("host")->GetID(label); }
    ImGuiID palette_row_id(int i) {
        // Rebuilds the palette row's id: the row index hashed as an int under the host window's
        // id, then the "##palette" label hashed under that.
        const ImGuiID row = ImHashData(&i, sizeof(i), ImGui::FindWindowByName("host")->ID);
        return ImHashStr("##palette", 0, row);
    }
};

}  // namespace

// Clicking the row of the palette already stored, matched ignoring spaces and case, changes
// nothing and keeps the stored spelling. Clicking another row stores that row's exact name.
TEST(SettingsView, APaletteRowStoresItsExactNameUnlessItIsTheSelectedOne) {
    SettingsBench b;
    b.config.palette = " sakura ";
    b.frame(ImVec2(-1, -1), -1);
    auto sakura = b.locate(b.palette_row_id(5));
    ASSERT_TRUE(sakura);
    const SettingsOutcome same = b.click(*sakura);
    EXPECT_FALSE(same.palette_changed || same.changed);
    EXPECT_EQ(b.config.palette, " sakura ");

    auto ember = b.locate(b.palette_row_id(4));
    ASSERT_TRUE(ember);
    EXPECT_TRUE(b.click(*ember).palette_changed);
    EXPECT_EQ(b.config.palette, "Ember");
}

// The sign-in box keeps the chosen value even though the setter fails. The setter is called once
// with that value, and its error text lands in the notice.
TEST(SettingsView, CheckboxesEditTheConfigAndReportWhatFailed) {
    SettingsBench b;
    b.frame(ImVec2(-1, -1), -1);
    auto sign_in = b.locate(b.id("Launch at sign-in"));
    ASSERT_TRUE(sign_in);
    const bool chosen = !b.config.launch_at_login;
    EXPECT_TRUE(b.click(*sign_in).changed);
    EXPECT_EQ(b.config.launch_at_login, chosen);  // the box keeps the chosen value
    EXPECT_EQ(b.sign_in_calls, std::vector<bool>{chosen});
    EXPECT_EQ(b.notice, "Could not update launch at sign-in: access denied");

    // Toggling the live wallpaper lets a failed backdrop be tried again.
    auto wallpaper = b.locate(b.id("Live wallpaper behind the terminal"));
    ASSERT_TRUE(wallpaper);
    const bool before = b.config.live_wallpaper;
    EXPECT_TRUE(b.click(*wallpaper).changed);
    EXPECT_NE(b.config.live_wallpaper, before);
    EXPECT_FALSE(b.backdrop_failed);

    for (const char* label : {"Check for updates", "Send anonymous usage stats"}) {
        auto box = b.locate(b.id(label));
        ASSERT_TRUE(box) << label;
        EXPECT_TRUE(b.click(*box).changed) << label;
    }
    // Each box was clicked once, so each value now differs from the default.
    EXPECT_NE(b.config.check_for_updates, Config{}.check_for_updates);
    EXPECT_NE(b.config.usage_stats, Config{}.usage_stats);
}

TEST(SettingsView, TheInstallButtonShowsOnlyWithAReleaseAndRequestsTheInstaller) {
    SettingsBench b;
    b.frame(ImVec2(-1, -1), -1);
    // Without a release, the install button is hovered nowhere in the scan.
    EXPECT_FALSE(b.locate(b.id("##install")));
    // Version text holding "##" still leaves the button under its fixed "##install" id.
    b.ctx.release = ReleaseBadge{"1.2.3##x", ""};
    auto install = b.locate(b.id("##install"));
    ASSERT_TRUE(install);
    const SettingsOutcome o = b.click(*install);
    EXPECT_TRUE(o.install_requested);
    EXPECT_FALSE(o.changed);
}

TEST(SettingsView, SlidersKeepATypedValueInsideTheirRange) {
    // Ctrl+click turns a slider into a text field; what is typed there is
    // clamped to the slider's range before it reaches the setting.
    struct Case {
        const char* label;
        const char* typed;
        float Config::*field;
        float want;
    } cases[] = {
        {"Background opacity", "7.5", &Config::background_opacity, 1.0f},
        {"Background opacity", "-3", &Config::background_opacity, 0.0f},
        {"Background opacity", "0.25", &Config::background_opacity, 0.25f},
        {"Font size", "99", &Config::font_size, 40.0f},
        {"Font size", "2", &Config::font_size, 8.0f},
    };
    for (const Case& c : cases) {
        SettingsBench b;
        b.frame(ImVec2(-1, -1), -1);
        const auto at = b.locate(b.id(c.label));
        ASSERT_TRUE(at) << c.label;
        // Ctrl held during the click opens the text field. The text is typed on the next frame and
        // Enter is held on the one after, and a last frame with the pointer away lets the clamped
        // value reach the config.
        ImGuiIO& io = b.gui.io();
        io.KeyCtrl = true;
        b.click(*at);
        io.KeyCtrl = false;
        b.frame(*at, -1);
        io.AddInputCharactersUTF8(c.typed);
        b.frame(*at, -1);
        io.KeysDown[keys::Enter] = true;
        b.frame(*at, -1);
        io.KeysDown[keys::Enter] = false;
        b.frame(ImVec2(-1, -1), -1);
        EXPECT_FLOAT_EQ(b.config.*c.field, c.want) << c.label << " typed " << c.typed;
    }
}

// Finds each slider's right end by moving right 1 px per frame while the slider stays hovered. It
// then adds the inner spacing and the label's text width, and that end may pass the host's content
// edge by at most 1 px.
TEST(SettingsView, SliderLabelsStayInsideTheWindow) {
    SettingsBench b;
    b.frame(ImVec2(-1, -1), -1);
    ImGuiWindow* host = ImGui::FindWindowByName("host");
    for (const char* label : {"Background opacity", "Font size"}) {
        auto at = b.locate(b.id(label));
        ASSERT_TRUE(at) << label;
        // The slider's right end, found by the pointer, then its label.
        float right = at->x;
        for (float x = at->x; x < 340; x += 1) {
            b.frame(ImVec2(x, at->y), -1);
            if (GImGui->HoveredId == b.id(label)) right = x;
        }
        const float label_end = right + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(label).x;
        EXPECT_LE(label_end, host->ContentRegionRect.Max.x + 1) << label;
    }
}

namespace {

// The text the toolkit renders while `draw` runs, from its text log. The end
// of a window (a tooltip) stops the log and hands it to the clipboard.
std::string rendered_text(const std::function<void()>& draw) {
    std::string text;
    ImGuiIO& io = ImGui::GetIO();
    // The callback appends rather than assigns, so a tooltip's log, handed over when the tooltip
    // window ends, is kept together with the rest.
    io.ClipboardUserData = &text;
    io.SetClipboardTextFn = [](void* out, const char* t) { *static_cast<std::string*>(out) += t; };
    ImGui::LogToClipboard();
    draw();
    ImGui::LogFinish();
    // The callback writes through a pointer to this local string, so it is removed before the
    // string goes away.
    io.SetClipboardTextFn = nullptr;
    return text;
}

}  // namespace

// Renders the tab context menu, the sign-in hover text and the Claude update message. Each must
// name this system's file manager, sign-in target and computer, and on systems other than Windows
// none may contain the Windows words.
TEST(InterfaceWords, NameThisSystemsPartsAndNoOther) {
    const platform::DesktopWords& words = platform::desktop_words();
    SettingsBench b;
    std::string menu;
    TabRowAction slot;
    b.gui.frame([&] { menu = rendered_text([&] { tab_context_menu(slot, 0); }); });

    auto sign_in = b.locate(b.id("Launch at sign-in"));
    ASSERT_TRUE(sign_in);
    std::string tooltip;
    // One frame with the pointer on the sign-in box and the log on captures its hover text along
    // with the rest of the window.
    b.gui.pointer(sign_in->x, sign_in->y);
    b.gui.frame([&] { tooltip = rendered_text([&] { settings_window(b.config, b.out, b.ctx); }); }, true, 340);

    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {menu, std::string("Open in ") + words.file_manager},
        {tooltip, std::string("when you sign in to ") + words.sign_in_to + ","},
        {claude_update_message(2), std::string("session on ") + words.this_computer + " will be killed"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.text.find(c.expected), std::string::npos) << c.expected << " not in: " << c.text;
#ifndef _WIN32
        for (const char* other : {"Explorer", "Windows", "this PC"})
            EXPECT_EQ(c.text.find(other), std::string::npos) << other << " in " << c.text;
#endif
    }
}

// Where the system has no backdrop (Linux) the settings offer neither the
// live-wallpaper box nor its hover text; the usage-statistics hover text
// says that a heartbeat goes out while the program runs.
TEST(SettingsView, OffersOnlyWhatThisSystemHasAndNamesTheHeartbeat) {
    // With live_wallpaper_offered false, neither the rendered text nor the pointer scan finds the
    // wallpaper box. The usage box's hover text names the heartbeat and does not say the setting
    // applies at the next launch.
    SettingsBench b;
    b.ctx.live_wallpaper_offered = false;
    b.frame(ImVec2(-1, -1), -1);
    std::string all;
    b.gui.frame([&] { all = rendered_text([&] { settings_window(b.config, b.out, b.ctx); }); }, true, 340);
    EXPECT_EQ(all.find("Live wallpaper"), std::string::npos) << all;
    EXPECT_FALSE(b.locate(b.id("Live wallpaper behind the terminal")));

    auto usage = b.locate(b.id("Send anonymous usage stats"));
    ASSERT_TRUE(usage);
    std::string tooltip;
    b.gui.pointer(usage->x, usage->y);
    b.gui.frame([&] { tooltip = rendered_text([&] { settings_window(b.config, b.out, b.ctx); }); }, true, 340);
    EXPECT_NE(tooltip.find("a heartbeat every 30 minutes"), std::string::npos) << tooltip;
    EXPECT_EQ(tooltip.find("applies next launch"), std::string::npos) << tooltip;
}

// The box says when nothing matches and how many matches it leaves out,
// in a line below its rows.
TEST(CommandPaletteView, SaysWhenNothingMatchesAndHowManyRowsAreHidden) {
    // palette_footer takes the number of matches. Zero gives the no-match line, more than fourteen
    // gives the count left out (20 − 14 = 6), and 1 to 14 give no footer.
    EXPECT_EQ(palette_footer(0), "No matching commands");
    EXPECT_EQ(palette_footer(20), "6 more \u00b7 type to narrow the list");
    EXPECT_EQ(palette_footer(14), std::nullopt);
    EXPECT_EQ(palette_footer(1), std::nullopt);
    // The line adds to the box's height, below the last row.
    HeadlessGui gui;
    auto box_height = [&](std::size_t n) {
        std::vector<std::string> labels(n, "row");
        std::vector<PaletteRowView> rows;
        for (const auto& l : labels) rows.push_back({l, ""});
        std::string query = "x";
        std::size_t selected = 0;
        std::optional<std::size_t> clicked;
        // The height is read after three frames, so it reflects the rows and footer drawn.
        for (int i = 0; i < 3; ++i) gui.frame([&] { command_palette_box(query, selected, rows, clicked); }, false);
        return ImGui::FindWindowByName("##command-palette")->Size.y;
    };
    EXPECT_GT(box_height(20), box_height(14));
}

// At 800 by 500 and at the smallest window the program allows (520 by 300),
// with the smallest and the largest font size, every window and dialog stays
// inside the program's window and scrolls: fully scrolled, its last control
// is on screen (the settings' font-size slider, the palette's footer line,
// the diff's last line, a dialog's buttons).
TEST(WindowsFit, EveryWindowStaysInsideASmallWindowAndScrollsToItsLastControl) {
    const platform::InputEvents none;
    std::vector<std::string> labels(30, "row");
    std::vector<PaletteRowView> rows;
    for (const auto& l : labels) rows.push_back({l, "Ctrl+X"});
    std::string diff = "diff --git a/f b/f\n@@ -1,200 +1,200 @@\n";
    for (int i = 0; i < 200; ++i) diff += "+line " + std::to_string(i) + "\n";
    // A 120-character tab name gives the close dialog a long message to fit.
    const std::string long_message = close_tab_message(std::string(120, 'n'));

    struct Window {
        const char* name;
        std::function<void(Config&)> draw;
    };
    // Four combinations, two window sizes times the smallest and largest font sizes, each in a
    // fresh GUI.
    for (const ImVec2 display : {ImVec2(800, 500), ImVec2(520, 300)})
        for (const float font_size : {8.0f, 40.0f}) {
            HeadlessGui gui(display.x, display.y);
            Config config;
            config.font_size = font_size;
            SettingsContext ctx;
            SettingsOutcome out;
            std::string query = "r";
            std::size_t selected = 0;
            std::optional<std::size_t> clicked;
            ConfirmChoice cell = ConfirmChoice::Undecided;
            DiffView view{"f", make_shared_cell<std::optional<std::string>>()};
            view.text->value = diff;
            const Window windows[] = {
                {"Settings", [&](Config& c) { show_settings_window(c, out, ctx, none); }},
                {"##command-palette", [&](Config&) { command_palette_box(query, selected, rows, clicked); }},
                {"##close-confirm", [&](Config&) { close_confirm_modal(long_message, cell, none); }},
                {"##claude-update-confirm", [&](Config&) { claude_update_modal(3, cell, none); }},
                {"###diff-window", [&](Config&) { show_diff_window(view, nullptr, 0); }},
            };
            for (const Window& win : windows) {
                SCOPED_TRACE(::testing::Message() << win.name << " at " << display.x << "x" << display.y
                                                  << ", font size " << font_size);
                // Three frames let each window settle its position and size before its bounds are
                // read.
                for (int i = 0; i < 3; ++i) gui.frame([&] { win.draw(config); }, false);
                ImGuiWindow* w = ImGui::FindWindowByName(win.name);
                ASSERT_NE(w, nullptr);
                EXPECT_GE(w->Pos.x, 0.0f);
                EXPECT_GE(w->Pos.y, 0.0f);
                EXPECT_LE(w->Pos.x + w->Size.x, display.x);
                EXPECT_LE(w->Pos.y + w->Size.y, display.y);
                // Scrolled to the end, what the window holds ends inside it.
                for (int i = 0; i < 2; ++i)
                    gui.frame([&] {
                        ImGui::SetNextWindowScroll(ImVec2(-1.0f, w->ScrollMax.y));
                        win.draw(config);
                    }, false);
                EXPECT_LE(w->DC.CursorMaxPos.y, w->Pos.y + w->Size.y + 0.5f)
                    << "content ends at " << w->DC.CursorMaxPos.y << ", scrolled " << w->Scroll.y << " of "
                    << w->ScrollMax.y;
            }
        }
}

// A hover text longer than the smallest window wraps inside it.
TEST(WindowsFit, ALongHoverTextWrapsInsideTheSmallestWindow) {
    // A 40 by 20 button at x 280 is hovered while hover_text adds thirty words of text. The
    // tooltip must stay within 0 to 520 and be taller than two text lines.
    HeadlessGui gui(520, 300);
    std::string text;
    for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + " ";
    gui.pointer(300, 20);
    for (int i = 0; i < 4; ++i)
        gui.frame([&] {
            ImGui::SetCursorPos(ImVec2(280, 10));
            ImGui::Button("b", ImVec2(40, 20));
            hover_text(text);
        }, true, 520);
    // The toolkit names its first tooltip window "##Tooltip_00".
    ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_NE(tip, nullptr);
    EXPECT_GE(tip->Pos.x, 0.0f);
    EXPECT_LE(tip->Pos.x + tip->Size.x, 520.0f);
    EXPECT_GT(tip->Size.y, 2 * ImGui::GetTextLineHeight()) << "the text is one line";
}

// The settings window's last control is the font-size slider: at 800 by
// 500, scrolled to the end, the pointer finds it inside the window.
TEST(SettingsView, FitsASmallWindowAndScrollsToItsLastControl) {
    // ScrollMax above zero first proves the window must scroll. The pointer then moves down the
    // window scrolled to its end, at x + 60, until the font-size slider is hovered.
    HeadlessGui gui(800, 500);
    Config config;
    SettingsContext ctx;
    SettingsOutcome out;
    const platform::InputEvents none;
    for (int i = 0; i < 3; ++i) gui.frame([&] { show_settings_window(config, out, ctx, none); }, false);
    ImGuiWindow* w = ImGui::FindWindowByName("Settings");
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->ScrollMax.y, 0.0f);
    const ImGuiID slider = w->GetID("Font size");
    bool found = false;
    for (float y = w->Pos.y + 2; y < w->Pos.y + w->Size.y && !found; y += 2) {
        gui.pointer(w->Pos.x + 60, y);
        gui.frame([&] {
            ImGui::SetNextWindowScroll(ImVec2(-1.0f, w->ScrollMax.y));
            show_settings_window(config, out, ctx, none);
        }, false);
        found = GImGui->HoveredId == slider;
    }
    EXPECT_TRUE(found);
}

// With rows the box has no room for, moving the highlight with the keys
// scrolls it into view.
TEST(CommandPaletteView, TheHighlightScrollsIntoViewInASmallWindow) {
    // Draws three frames with the highlight at 0 and then three with it at 13. Moving to row 13
    // must scroll the box past half of its maximum scroll.
    HeadlessGui gui(520, 300);
    std::vector<PaletteRowView> rows(20, PaletteRowView{"row", ""});
    std::string query = "r";
    std::optional<std::size_t> clicked;
    for (std::size_t selected : {std::size_t(0), std::size_t(13)})
        for (int i = 0; i < 3; ++i) gui.frame([&] { command_palette_box(query, selected, rows, clicked); }, false);
    ImGuiWindow* w = ImGui::FindWindowByName("##command-palette");
    ASSERT_NE(w, nullptr);
    // The 14th row is the last but the footer line: near the end of the scroll.
    EXPECT_GT(w->Scroll.y, w->ScrollMax.y / 2) << "the 14th row is out of view";
}
