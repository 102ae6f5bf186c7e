/*
 * Builds font definitions from an optional user font path, a set of system font paths and a
 * FileReader callback, and checks the named fonts and the ordered fallback list for each family.
 * Most tests pass an in-memory reader over a fixed map of paths, so no disk is touched. The
 * embedded faces are recognised by their data pointer, which the tests expect to match
 * embedded_regular() or embedded_bold(). A user path that cannot be read, or that holds no usable
 * face, falls back to the embedded regular face. Only a file that reads but is unusable is
 * reported in unusable_font_path. read_whole_file is tested separately against a real directory, a
 * missing file and a FIFO.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <map>
#include <span>

#include "platform/path_text.h"
#include "support/temp_dir.h"
#include "terminal/fonts/embedded_fonts.h"
#include "terminal/fonts/font_definitions.h"

using namespace orvane::fonts;

namespace {

std::vector<unsigned char> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// A reader over a fixed set of "files".
FileReader reader(std::map<std::string, std::string> files) {
    // The map is captured by value, so the reader stays valid after its argument is gone. An
    // unknown path yields nullopt, which the builder sees as an unreadable file.
    return [files](const std::string& path) -> std::optional<std::vector<unsigned char>> {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return bytes_of(it->second);
    };
}

std::string text_of(const FontDefinitions& d, const std::string& name) {
    const NamedFont* f = d.font(name);
    if (!f) return "<none>";
    return std::string(f->bytes.data.begin(), f->bytes.data.end());
}

std::string text_of(std::span<const unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// The user's own font: a real face, so that it passes the check.
const std::string kMine = text_of(embedded_bold());

// These paths are resolved only through the test reader and are never opened on disk.
const SystemFonts kSystem{"/sys/sans.ttf", "/sys/mono.ttf", "/sys/symbols.ttf", "/sys/sans-bold.ttf"};
// The system entries are short text, and the builder accepts them as read, as the "BOLD" and "SYM"
// expectations below show. Only the user's entry holds a real face.
const std::map<std::string, std::string> kFiles{{"/sys/sans.ttf", "SANS"},       {"/sys/mono.ttf", "MONO"},
                                                {"/sys/symbols.ttf", "SYM"},     {"/home/me/my.ttf", kMine},
                                                {"/sys/sans-bold.ttf", "BOLD"}};

}  // namespace

// This test reads two fixed system paths and fails at the ASSERT if either file is missing. It
// then compares the embedded faces byte for byte against them.
TEST(FontDefinitions, EmbeddedFacesAreTheInstalledJetBrainsMono) {
    auto regular = read_whole_file("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf");
    auto bold = read_whole_file("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Bold.ttf");
    ASSERT_TRUE(regular && bold);
    EXPECT_TRUE(std::equal(regular->begin(), regular->end(), embedded_regular().begin(), embedded_regular().end()));
    EXPECT_TRUE(std::equal(bold->begin(), bold->end(), embedded_bold().begin(), embedded_bold().end()));
}

// Each monospace list starts with the term face (embedded unless replaced), then the system
// monospace face. Symbols always come last in every list.
TEST(FontDefinitions, FamiliesInOrderWithSymbolsLast) {
    auto d = build_font_definitions(std::nullopt, kSystem, reader(kFiles));
    EXPECT_EQ(d.monospace, (std::vector<std::string>{"term", "default-monospace", "symbols"}));
    EXPECT_EQ(d.mono_bold, (std::vector<std::string>{"term-bold", "default-monospace", "symbols"}));
    EXPECT_EQ(d.proportional, (std::vector<std::string>{"default-proportional", "symbols"}));
    EXPECT_EQ(d.proportional_bold, (std::vector<std::string>{"default-proportional-bold", "symbols"}));
    EXPECT_EQ(text_of(d, "default-proportional-bold"), "BOLD");
    // Comparing data pointers checks that the definition refers to the embedded bytes themselves.
    EXPECT_EQ(d.font("term")->bytes.data.data(), embedded_regular().data());
    EXPECT_EQ(d.font("term-bold")->bytes.data.data(), embedded_bold().data());
    EXPECT_EQ(text_of(d, "symbols"), "SYM");
}

// The regular face is replaced only when the exact path reads and holds a usable face. Whatever
// the case, the bold grid face stays embedded and "term" stays first.
TEST(FontDefinitions, FontPathReplacesOnlyTheRegularFace) {
    struct Case {
        std::optional<std::string> font_path;
        bool user_face;
    } cases[] = {
        {"/home/me/my.ttf", true},
        {"/home/me/missing.ttf", false},
        {" /home/me/my.ttf", false},  // used exactly as configured: no trimming
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto d = build_font_definitions(c.font_path, kSystem, reader(kFiles));
        SCOPED_TRACE(c.font_path.value_or("<none>"));
        if (c.user_face)
            EXPECT_EQ(text_of(d, "term"), kMine);
        else
            EXPECT_EQ(d.font("term")->bytes.data.data(), embedded_regular().data());
        EXPECT_EQ(d.font("term-bold")->bytes.data.data(), embedded_bold().data());
        EXPECT_EQ(d.monospace.front(), "term");
    }
}

// A file that reads but is no font the toolkit could draw with gives the
// embedded face and names the file, instead of reaching the atlas.
TEST(FontDefinitions, AFileWithoutAUsableFaceGivesTheEmbeddedRegular) {
    // Each case is a byte string that reads without error but holds no whole usable face: text,
    // nothing at all, a third of the embedded face, or its first 12 bytes.
    const std::string regular = text_of(embedded_regular());
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a text file", "[font]\nnot really\n"},
        {"an empty file", ""},
        {"a truncated .ttf", regular.substr(0, regular.size() / 3)},
        {"a header alone", regular.substr(0, 12)},
    };
    // The cases are copied into a vector so the optional bitmap font can be added only when it is
    // installed.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // A bitmap font: FreeType opens it, but it has no outlines to scale.
    if (auto pcf = read_whole_file("/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz"))
        all.push_back({"a .pcf.gz bitmap font", std::string(pcf->begin(), pcf->end())});
    for (const auto& c : all) {
        SCOPED_TRACE(c.what);
        auto files = kFiles;
        files["/home/me/bad.ttf"] = c.bytes;
        // The bad bytes are placed under one fixed path, which must come back as the embedded
        // regular face and be named in unusable_font_path.
        auto d = build_font_definitions(std::string("/home/me/bad.ttf"), kSystem, reader(files));
        EXPECT_EQ(d.font("term")->bytes.data.data(), embedded_regular().data());
        EXPECT_EQ(d.unusable_font_path, std::optional<std::string>("/home/me/bad.ttf"));
    }
    // A usable file, a missing file and no path at all each leave unusable_font_path empty, so a
    // missing file is not reported as unusable.
    for (auto path : {std::optional<std::string>("/home/me/my.ttf"), std::optional<std::string>("/home/me/none.ttf"),
                      std::optional<std::string>()})
        EXPECT_FALSE(build_font_definitions(path, kSystem, reader(kFiles)).unusable_font_path);
}

// Without a readable symbols file, "symbols" is left out of every list and no such named font
// exists.
TEST(FontDefinitions, UnreadableSymbolFontLeavesTheDefaults) {
    auto files = kFiles;
    files.erase("/sys/symbols.ttf");
    auto d = build_font_definitions(std::nullopt, kSystem, reader(files));
    EXPECT_EQ(d.monospace, (std::vector<std::string>{"term", "default-monospace"}));
    EXPECT_EQ(d.mono_bold, (std::vector<std::string>{"term-bold", "default-monospace"}));
    EXPECT_EQ(d.proportional, (std::vector<std::string>{"default-proportional"}));
    EXPECT_EQ(d.font("symbols"), nullptr);
}

// With no proportional bold file, the bold list uses the regular proportional face, still followed
// by symbols.
TEST(FontDefinitions, WithoutABoldFaceStrongTextUsesTheRegularOne) {
    auto files = kFiles;
    files.erase("/sys/sans-bold.ttf");
    auto d = build_font_definitions(std::nullopt, kSystem, reader(files));
    EXPECT_EQ(d.proportional_bold, (std::vector<std::string>{"default-proportional", "symbols"}));
}

// same_as is true for definitions built from identical inputs and false when the user path
// differs.
TEST(FontDefinitions, SameInputsGiveTheSameDefinitions) {
    auto a = build_font_definitions("/home/me/my.ttf", kSystem, reader(kFiles));
    auto b = build_font_definitions("/home/me/my.ttf", kSystem, reader(kFiles));
    auto c = build_font_definitions(std::nullopt, kSystem, reader(kFiles));
    EXPECT_TRUE(a.same_as(b));
    EXPECT_FALSE(a.same_as(c));
}

TEST(FontDefinitions, ReadWholeFileRefusesWhatIsNotARegularFile) {
    orvane::test::TempDir dir("orvane-font-read");
    EXPECT_FALSE(read_whole_file(orvane::platform::path_to_utf8(dir.path())).has_value());
    EXPECT_FALSE(read_whole_file(orvane::platform::path_to_utf8(dir / "missing.ttf")).has_value());
#ifndef _WIN32
    // A FIFO with no writer is refused at once instead of blocking start-up.
    const auto fifo = dir / "font-fifo";
    // ASSERT, because the read below means nothing without the FIFO. Mode 0600 gives read and
    // write to the owner only.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(read_whole_file(fifo.string()).has_value());
#endif
}
