#include "app/host/frame_damage.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace orvane;

namespace {

struct Quad {
    float x, y, w, h;
    ImU32 col = 0xffffffff;
    ImVec4 clip{0, 0, 1000, 1000};
    int tex = 1;
};

// Draw data of one list holding the quads in order, one command per run of
// equal clip and texture, as the toolkit builds it.
class Picture {
public:
    explicit Picture(const std::vector<Quad>& quads) : list_(std::make_unique<ImDrawList>(nullptr)) {
        for (const Quad& q : quads) {
            const auto tex = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(q.tex));
            if (list_->CmdBuffer.empty() || list_->CmdBuffer.back().TextureId != tex ||
                std::memcmp(&list_->CmdBuffer.back().ClipRect, &q.clip, sizeof q.clip) != 0) {
                ImDrawCmd cmd;
                cmd.ClipRect = q.clip;
                cmd.TextureId = tex;
                cmd.IdxOffset = static_cast<unsigned>(list_->IdxBuffer.Size);
                list_->CmdBuffer.push_back(cmd);
            }
            const auto base = static_cast<ImDrawIdx>(list_->VtxBuffer.Size);
            for (ImVec2 p : {ImVec2(q.x, q.y), ImVec2(q.x + q.w, q.y), ImVec2(q.x + q.w, q.y + q.h), ImVec2(q.x, q.y + q.h)})
                list_->VtxBuffer.push_back(ImDrawVert{p, ImVec2(0, 0), q.col});
            for (int i : {0, 1, 2, 0, 2, 3}) list_->IdxBuffer.push_back(static_cast<ImDrawIdx>(base + i));
            list_->CmdBuffer.back().ElemCount += 6;
        }
        lists_[0] = list_.get();
        data_.Valid = true;
        data_.CmdLists = lists_;
        data_.CmdListsCount = 1;
        data_.DisplayPos = ImVec2(0, 0);
        data_.DisplaySize = ImVec2(1000, 1000);
        data_.FramebufferScale = ImVec2(1, 1);
    }
    ImDrawData* data() { return &data_; }

private:
    std::unique_ptr<ImDrawList> list_;
    ImDrawList* lists_[1];
    ImDrawData data_;
};

// A screen of `rows` rows of `cols` glyphs, 10 by 20 points each.
std::vector<Quad> grid(int rows = 40, int cols = 20) {
    std::vector<Quad> q;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) q.push_back({10.0f * c, 20.0f * r, 8, 16});
    return q;
}

std::vector<DamageRect> damage_between(const std::vector<Quad>& a, const std::vector<Quad>& b) {
    FrameDamage d;
    Picture pa(a), pb(b);
    const auto first = d.next(pa.data());
    EXPECT_EQ(first.size(), 1u) << "the first frame repaints everything";
    return d.next(pb.data());
}

bool covers(const std::vector<DamageRect>& rects, float x, float y) {
    for (const auto& r : rects)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
}

float total_area(const std::vector<DamageRect>& rects) {
    float a = 0;
    for (const auto& r : rects) a += r.area();
    return a;
}

}  // namespace

TEST(FrameDamage, OnlyWhatChangedIsRepainted) {
    const auto base = grid();
    EXPECT_TRUE(damage_between(base, base).empty()) << "an unchanged frame repaints nothing";

    // A badge that pulses: one quad changes colour.
    auto pulse = base;
    pulse[5 * 20 + 3].col = 0xff0000ff;
    auto d = damage_between(base, pulse);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(covers(d, 34, 105));
    EXPECT_LE(total_area(d), 8 * 16 + 1);

    // A glyph typed in the middle of row 3 (the rest of the row moves on by
    // one cell) and the cursor at the bottom: where the row changed and the
    // cursor, nothing in between.
    auto typed = base;
    typed.insert(typed.begin() + 3 * 20 + 5, Quad{50, 60, 8, 16, 0xff00ff00});
    for (int c = 5; c < 20; ++c) typed[3 * 20 + 6 + c - 5].x = 10.0f * (c + 1);
    typed.push_back({0, 780, 8, 16, 0xff808080});
    d = damage_between(base, typed);
    EXPECT_LE(d.size(), 3u);
    EXPECT_TRUE(covers(d, 54, 65)) << "the new glyph";
    EXPECT_TRUE(covers(d, 204, 65)) << "the row's new last cell";
    EXPECT_TRUE(covers(d, 4, 785)) << "the cursor";
    EXPECT_FALSE(covers(d, 54, 400)) << "rows between the two changes stay";
    EXPECT_FALSE(covers(d, 20, 65)) << "the row's start stays";
    EXPECT_FALSE(covers(d, 124, 65)) << "cells that hold the same glyph as before stay";

    // A removed quad damages where it was.
    auto removed = base;
    removed.erase(removed.begin() + 10 * 20 + 7);
    d = damage_between(base, removed);
    EXPECT_TRUE(covers(d, 74, 205));
    EXPECT_LE(total_area(d), 8 * 16 + 1);

    // The same triangles under another clip rectangle or texture differ.
    auto clipped = base;
    for (int c = 0; c < 20; ++c) clipped[20 * 20 + c].clip = ImVec4(0, 0, 100, 1000);
    d = damage_between(base, clipped);
    EXPECT_TRUE(covers(d, 4, 405));
    EXPECT_FALSE(covers(d, 4, 305));
    auto retextured = base;
    retextured[0].tex = 2;
    EXPECT_TRUE(covers(damage_between(base, retextured), 4, 4));
}

TEST(FrameDamage, AScreenThatChangedWhollyIsRepaintedWholeAndInvalidateRepaintsEverything) {
    const auto full = grid(50, 100);
    auto scrolled = full;
    for (auto& q : scrolled) q.col = 0xff123456;
    auto d = damage_between(full, scrolled);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].x0, 0);
    EXPECT_EQ(d[0].y0, 0);
    EXPECT_EQ(d[0].x1, 1000);
    EXPECT_EQ(d[0].y1, 1000);

    // A small frame that changed wholly is still compared.
    const auto base = grid();
    auto recoloured = base;
    for (auto& q : recoloured) q.col = 0xff123456;
    d = damage_between(base, recoloured);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].x1, 198);
    EXPECT_EQ(d[0].y1, 796);

    FrameDamage fd;
    Picture p(base);
    fd.next(p.data());
    EXPECT_TRUE(fd.next(p.data()).empty());
    fd.invalidate();
    EXPECT_EQ(fd.next(p.data()).size(), 1u);
    EXPECT_TRUE(fd.next(p.data()).empty());

    // Quads clipped away paint nothing, so they change nothing.
    auto hidden = base;
    hidden.push_back({2000, 2000, 8, 16, 0xff0000ff});
    EXPECT_TRUE(damage_between(base, hidden).empty());
}

TEST(FrameDamage, RegionsAreFewDisjointAndOnWholePixels) {
    // Overlapping pieces become one.
    auto one = gather_damage({{0, 0, 10, 10}, {5, 5, 20, 20}}, 1, 4);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].x1, 20);

    // Many scattered pieces: at most the given number, none overlapping, all covered.
    std::vector<DamageRect> scattered;
    for (int i = 0; i < 30; ++i) scattered.push_back({float(i * 97 % 900), float(i * 53 % 900), float(i * 97 % 900 + 5), float(i * 53 % 900 + 5)});
    auto few = gather_damage(scattered, 1, 4);
    EXPECT_LE(few.size(), 4u);
    for (std::size_t i = 0; i < few.size(); ++i)
        for (std::size_t j = i + 1; j < few.size(); ++j)
            EXPECT_FALSE(few[i].x0 < few[j].x1 && few[j].x0 < few[i].x1 && few[i].y0 < few[j].y1 && few[j].y0 < few[i].y1);
    for (const auto& p : scattered) EXPECT_TRUE(covers(few, p.x0 + 1, p.y0 + 1));

    // At twice the pixel density, half points round outward to whole pixels.
    auto snapped = gather_damage({{10.3f, 10.3f, 20.2f, 20.2f}}, 2, 4);
    ASSERT_EQ(snapped.size(), 1u);
    EXPECT_FLOAT_EQ(snapped[0].x0, 10.0f);
    EXPECT_FLOAT_EQ(snapped[0].x1, 20.5f);
}
