// The right panel and the diff window drawn in a window-less toolkit
// context, clicked everywhere by a simulated mouse, with what each click
// started or requested recorded.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <set>

#include "ui/diff_window.h"
#include "ui/right_panel.h"

using namespace orvane;
using namespace orvane::ui;

namespace {

// What one click (or every click of a sweep) did.
struct Outcome {
    std::vector<std::string> urls;
    std::vector<std::uint32_t> killed;
    std::vector<std::string> copied;
    std::vector<GitFileChange> diffs;
    std::vector<DiffText> diff_records;
    bool enable = false;
    bool update = false;
};

class PanelViews : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(kWidth, kHeight);
        unsigned char* px;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(ctx_); }

    static constexpr float kWidth = 360, kHeight = 6000;

    RightPanelServices services(Outcome& out, bool clipboard = true) {
        RightPanelServices s;
        s.open_url = [&out](const std::string& u) { out.urls.push_back(u); };
        s.kill_process_tree = [&out](std::uint32_t pid, std::optional<std::uint64_t>) { out.killed.push_back(pid); };
        if (clipboard) s.set_clipboard = [&out](const std::string& t) { out.copied.push_back(t); };
        s.start_diff = [&out](const std::string& folder, const GitFileChange& c, DiffText text) {
            EXPECT_EQ(folder, "/work/repo");
            out.diffs.push_back(c);
            out.diff_records.push_back(text);
        };
        return s;
    }

    // Starts a frame with the mouse at `mouse`, its left button down or up;
    // the next window goes to the origin.
    static void new_frame(ImVec2 mouse, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60;
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
    }

    // One frame of the panel in a full-size window at the origin.
    void frame(const RightPanelSnapshot& snap, const RightPanelServices& s, Outcome& out, ImVec2 mouse, bool down) {
        new_frame(mouse, down);
        ImGui::SetNextWindowSize(ImVec2(width_, kHeight));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        RightPanelRequests req;
        right_panel_content(snap, s, diff_view, req, float(ImGui::GetTime()));
        const ImGuiWindow* w = ImGui::GetCurrentWindow();
        overrun_ = w->DC.CursorMaxPos.x - (w->Pos.x + ImGui::GetWindowContentRegionMax().x);
        ImGui::End();
        ImGui::Render();
        out.enable |= req.enable_hooks_requested;
        out.update |= req.claude_update_requested;
    }

    // A press and release at one point: hover, press, release frames.
    void click(const RightPanelSnapshot& snap, const RightPanelServices& s, Outcome& out, ImVec2 at) {
        frame(snap, s, out, at, false);
        frame(snap, s, out, at, true);
        frame(snap, s, out, at, false);
    }

    // Clicks along a grid over the top `height` points of the panel and
    // keeps, per outcome kind, the first point that produced it.
    Outcome sweep(const RightPanelSnapshot& snap, bool clipboard = true, float height = 400, float dx = 6,
                  float dy = 3, float x0 = 1) {
        Outcome all;
        for (float y = 1; y < height; y += dy)
            for (float x = x0; x < kWidth; x += dx) {
                Outcome one;
                click(snap, services(one, clipboard), one, ImVec2(x, y));
                merge(all, one, y);
            }
        return all;
    }

    void merge(Outcome& all, const Outcome& one, float y) {
        all.urls.insert(all.urls.end(), one.urls.begin(), one.urls.end());
        all.killed.insert(all.killed.end(), one.killed.begin(), one.killed.end());
        all.copied.insert(all.copied.end(), one.copied.begin(), one.copied.end());
        all.diffs.insert(all.diffs.end(), one.diffs.begin(), one.diffs.end());
        if (one.enable && !all.enable) enable_y = y;
        if (one.update && !all.update) update_y = y;
        all.enable |= one.enable;
        all.update |= one.update;
    }

    ImGuiContext* ctx_ = nullptr;
    float width_ = kWidth;
    float overrun_ = 0;  // how far the last frame's items reached past the right edge
    std::optional<DiffView> diff_view;
    float enable_y = -1, update_y = -1;
};

RightPanelSnapshot base_snapshot() {
    RightPanelSnapshot s;
    s.folder = "/work/repo";
    s.hooks_installed = true;
    return s;
}

}  // namespace

TEST_F(PanelViews, EnableButtonOnlyWithoutHooksAndAboveTheUpdateButton) {
    RightPanelSnapshot snap = base_snapshot();
    snap.hooks_installed = false;
    Outcome o = sweep(snap, true, 200, 20, 3);
    EXPECT_TRUE(o.enable);
    EXPECT_TRUE(o.update);
    EXPECT_LT(enable_y, update_y);

    snap.hooks_installed = true;
    o = sweep(snap, true, 200, 20, 3);
    EXPECT_FALSE(o.enable);
    EXPECT_TRUE(o.update);
}

TEST_F(PanelViews, UpdateButtonCannotBeClickedWhileTheJobRuns) {
    RightPanelSnapshot snap = base_snapshot();
    snap.update_job_running = true;
    for (ActivityState a : {ActivityState::Working, ActivityState::Waiting, ActivityState::Idle,
                            ActivityState::NotRunning}) {
        snap.activity = a;
        const Outcome o = sweep(snap, true, 200, 20, 3);
        EXPECT_FALSE(o.update);
        EXPECT_FALSE(o.enable);
    }
}

TEST_F(PanelViews, PortButtonsTargetTheListeningProcessAndItsUrl) {
    RightPanelSnapshot snap = base_snapshot();
    snap.ports = {{3000, 4242, "node", false}, {5173, 4343, "%s%n vite", true}};
    const Outcome o = sweep(snap);
    EXPECT_EQ(std::set<std::string>(o.urls.begin(), o.urls.end()),
              (std::set<std::string>{"http://localhost:3000", "http://localhost:5173"}));
    EXPECT_EQ(std::set<std::uint32_t>(o.killed.begin(), o.killed.end()), (std::set<std::uint32_t>{4242, 4343}));
    EXPECT_EQ(std::set<std::string>(o.copied.begin(), o.copied.end()),
              (std::set<std::string>{"http://localhost:3000", "http://localhost:5173"}));
    EXPECT_TRUE(o.diffs.empty());
}

TEST_F(PanelViews, LongRowsKeepTheirRightEndControlsInsideThePanel) {
    // The right panel at its 200 px minimum, less its margins: the texts
    // before the port buttons and the line totals give way, the buttons and
    // totals stay at the right edge.
    width_ = 176 + 16;
    RightPanelSnapshot snap = base_snapshot();
    snap.ports = {{40201, 4242, "python3-with-a-long-name", true}};
    snap.git = GitStatus{.branch = "feature/a-branch-name-longer-than-the-panel", .ahead = 3, .behind = 2,
                         .added = 12, .removed = 7, .is_repo = true};
    Outcome o;
    frame(snap, services(o), o, ImVec2(-1, -1), false);
    EXPECT_LE(overrun_, 0);
    o = sweep(snap, true, 300, 3, 3);
    EXPECT_EQ(o.killed, std::vector<std::uint32_t>(o.killed.size(), 4242u));
    EXPECT_FALSE(o.killed.empty());
    EXPECT_FALSE(o.copied.empty());

    // With room to spare nothing is cut and the same holds.
    width_ = kWidth;
    snap.ports = {{40201, 4242, "python3", true}};
    snap.git->branch = "main";
    frame(snap, services(o), o, ImVec2(-1, -1), false);
    EXPECT_LE(overrun_, 0);
}

// At the panel's 200 px minimum the buttons of the CLAUDE section stay
// inside the panel, shortened where their whole caption does not fit, and
// still do what they say.
TEST_F(PanelViews, ClaudeButtonsFitTheNarrowestPanel) {
    width_ = 176 + 16;
    RightPanelSnapshot snap = base_snapshot();
    snap.hooks_installed = false;
    for (bool running : {false, true}) {
        snap.update_job_running = running;
        Outcome o;
        frame(snap, services(o), o, ImVec2(-1, -1), false);
        EXPECT_LE(overrun_, 0) << running;
    }
    snap.update_job_running = false;
    const Outcome o = sweep(snap, true, 200, 6, 3);
    EXPECT_TRUE(o.enable);
    EXPECT_TRUE(o.update);
}

TEST_F(PanelViews, CopyWithoutAClipboardDoesNothing) {
    RightPanelSnapshot snap = base_snapshot();
    snap.ports = {{3000, 4242, "node", false}};
    const Outcome o = sweep(snap, false);
    EXPECT_TRUE(o.copied.empty());
    EXPECT_FALSE(o.killed.empty());  // the row is there and its other button works
}

TEST_F(PanelViews, NoRowsOutsideARepositoryOrInACleanTree) {
    RightPanelSnapshot snap = base_snapshot();
    for (std::optional<GitStatus> git : {std::optional<GitStatus>{}, std::optional<GitStatus>{GitStatus{}}}) {
        snap.git = git;
        if (snap.git) snap.git->files = {{" M", "a.txt"}};  // is_repo false: the files are ignored
        EXPECT_TRUE(sweep(snap, true, 300, 30, 3).diffs.empty());
    }
    snap.git = GitStatus{.branch = "main", .is_repo = true};
    EXPECT_TRUE(sweep(snap, true, 300, 30, 3).diffs.empty());
    EXPECT_FALSE(diff_view);
}

TEST_F(PanelViews, AtMostThreeHundredFileRowsAndEachOpensItsOwnDiff) {
    RightPanelSnapshot snap = base_snapshot();
    GitStatus git{.branch = "main", .is_repo = true};
    for (int i = 0; i < 305; ++i) git.files.push_back({i % 2 ? "??" : " M", "file-" + std::to_string(i) + "%d.txt"});
    snap.git = git;
    const Outcome o = sweep(snap, true, kHeight, kWidth, 3, 50);  // one column over the paths
    std::set<std::string> paths;
    for (const GitFileChange& c : o.diffs) {
        paths.insert(c.path);
        const int index = std::stoi(c.path.substr(5));
        ASSERT_LT(index, 300);
        EXPECT_EQ(c, git.files[std::size_t(index)]);
    }
    EXPECT_EQ(paths.size(), 300u);
    ASSERT_TRUE(diff_view);
    EXPECT_EQ(diff_view->path, "file-299%d.txt");
}

TEST_F(PanelViews, ALaterClickReplacesTheViewAndHidesTheEarlierLoad) {
    RightPanelSnapshot snap = base_snapshot();
    GitStatus git{.branch = "main", .is_repo = true};
    git.files = {{" M", "first.txt"}, {"A ", "second.txt"}};
    snap.git = git;

    // Click down the rows, a few points apart, until the second file's diff
    // starts; the first row is hit several times on the way.
    Outcome o;
    RightPanelServices s = services(o);
    std::optional<DiffView> first;
    for (float y = 1; y < 400 && (o.diffs.empty() || o.diffs.back().path != "second.txt"); y += 2) {
        click(snap, s, o, ImVec2(60, y));
        if (!first && !o.diffs.empty()) {
            first = diff_view;
            // A file row opens its own view, text still loading.
            ASSERT_TRUE(first);
            EXPECT_EQ(first->path, "first.txt");
            EXPECT_FALSE(first->text->value);
            EXPECT_EQ(first->text, o.diff_records[0]);
        }
    }
    ASSERT_GE(o.diffs.size(), 3u);
    EXPECT_EQ(o.diffs.front().path, "first.txt");
    ASSERT_EQ(o.diffs.back().path, "second.txt");
    // Every click, the same file's included, has a record of its own.
    EXPECT_EQ(std::set<DiffText>(o.diff_records.begin(), o.diff_records.end()).size(), o.diff_records.size());
    ASSERT_TRUE(diff_view);
    EXPECT_EQ(diff_view->path, "second.txt");
    EXPECT_EQ(diff_view->text, o.diff_records.back());
    // An earlier loader finishing fills only its own record.
    o.diff_records[0]->value = "stale";
    EXPECT_FALSE(diff_view->text->value);
}

TEST_F(PanelViews, DiffWindowClosesOnItsCloseButton) {
    ImGui::GetIO().DisplaySize = ImVec2(1280, 800);
    DiffView view{"src/%s.cpp", make_shared_cell<std::optional<std::string>>()};
    const auto draw = [&](ImVec2 mouse, bool down) {
        new_frame(mouse, down);
        const bool open = show_diff_window(view, nullptr, float(ImGui::GetTime()));
        ImGui::Render();
        return open;
    };
    // Spinner first, then the text once the loader stored it; still open.
    EXPECT_TRUE(draw(ImVec2(-1, -1), false));
    view.text->value = "--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old\n+new\n";
    EXPECT_TRUE(draw(ImVec2(-1, -1), false));

    // The close button sits at the right end of the title bar.
    bool closed = false;
    for (float x = 719; x > 600 && !closed; x -= 2) {
        const ImVec2 at(x, 9);
        closed = !draw(at, false) || !draw(at, true) || !draw(at, false);
    }
    EXPECT_TRUE(closed);
}

TEST_F(PanelViews, DiffWindowSplitsOnceAndLaysOutOnlyTheVisibleLines) {
    ImGui::GetIO().DisplaySize = ImVec2(1280, 800);
    DiffView view{"big.txt", make_shared_cell<std::optional<std::string>>()};
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "+a line of an untracked file, number " + std::to_string(i) + "\n";
    view.text->value = std::move(text);
    const auto draw = [&] {
        new_frame(ImVec2(-1, -1), false);
        show_diff_window(view, nullptr, 0);
        ImGui::Render();
        return ImGui::FindWindowByName("###diff-window")->DrawList->VtxBuffer.Size;
    };
    const int vertices = draw();
    // The window took the text over once, capped, and keeps its lines.
    ASSERT_TRUE(view.lines);
    EXPECT_TRUE(view.lines->capped);
    EXPECT_EQ(view.lines->size(), kDiffMaxLines);
    EXPECT_FALSE(view.text->value);
    const DiffLines* lines = view.lines.get();
    draw();
    EXPECT_EQ(view.lines.get(), lines);
    // About a window's height of lines is drawn, not twenty thousand.
    EXPECT_LT(vertices, 40 * 60 * 4 * 2);
}

TEST_F(PanelViews, DiffWindowTitleShowsTheWholePathUnderOneFixedId) {
    ImGui::GetIO().DisplaySize = ImVec2(1280, 800);
    // A "##" in the path must neither cut the caption nor name another
    // window: both paths paint the same number of glyphs into one window.
    std::vector<int> vertices;
    for (const char* path : {"ab##cd%s", "abxxcd%s"}) {
        DiffView view{path, make_shared_cell<std::optional<std::string>>()};
        for (int i = 0; i < 2; ++i) {
            new_frame(ImVec2(-1, -1), false);
            show_diff_window(view, nullptr, 0);
            ImGui::Render();
        }
        ImGuiWindow* w = ImGui::FindWindowByName("###diff-window");
        ASSERT_NE(w, nullptr);
        vertices.push_back(w->DrawList->VtxBuffer.Size);
    }
    EXPECT_EQ(vertices[0], vertices[1]);
    EXPECT_EQ(GImGui->Windows.Size, 2);  // the fallback window and the one diff window
}
