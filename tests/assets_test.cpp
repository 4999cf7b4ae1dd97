// The committed pictures against the window definition: every holder has its
// bitmap at the size and depth the loader expects, repeated frames are the
// same file, and the painter still produces exactly what is committed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "sprites/catalogue.h"
#include "tests/support/bmp_file.h"

#ifndef ZELVO_SOURCE_DIR
// A fallback for builds that don't pass the source root, so the assets are looked up under the
// working directory.
#define ZELVO_SOURCE_DIR "."
#endif

namespace {

namespace fs = std::filesystem;
using namespace zelvo::testing;

const fs::path kAssets = fs::path(ZELVO_SOURCE_DIR) / "assets";

// Only records that name an asset file are kept. The painter file count below is measured against
// this list.
std::vector<zelvo::HolderRecord> pictures() {
    std::vector<zelvo::HolderRecord> out;
    for (const auto& r : zelvo::saver_definition())
        if (!r.asset_file().empty()) out.push_back(r);
    return out;
}

TEST(Assets, EveryHolderHasAWellFormedBitmapOfItsSizeAndDepth) {
    for (const auto& r : pictures()) {
        SCOPED_TRACE(r.label());
        const Bmp m = load_bmp(kAssets / r.asset_file());
        ASSERT_EQ(m.width, r.pixel_width);
        ASSERT_EQ(m.height, r.pixel_height);
        ASSERT_EQ(m.bits, r.bits);
        // In a BMP file, offset 14 holds the size of the info header (40 is the plain
        // BITMAPINFOHEADER) and offset 2 holds the file size. The next check allows no bytes after
        // the last pixel row.
        EXPECT_EQ(u32(m.data, 14), 40u);
        EXPECT_EQ(m.compression, 0u);
        EXPECT_EQ(u32(m.data, 2), m.data.size());
        EXPECT_EQ(m.data.size(), m.offset + m.row_bytes() * static_cast<std::size_t>(m.height));
        // 24-bit pictures carry no colour table. Other depths carry the full 2^bits entries, such
        // as 16 for 4 bits.
        const std::size_t entries = r.bits == 24 ? 0 : std::size_t{1} << r.bits;
        EXPECT_EQ(m.table_entries(), entries);
        // Cursor pixel data must be all zero bytes. The continue skips the edge checks below,
        // which apply only to figures.
        if (r.kind == zelvo::HolderKind::Cursor) {
            for (std::size_t i = m.offset; i < m.data.size(); ++i) ASSERT_EQ(m.data[i], 0) << "cursor byte " << i;
            continue;
        }
        // Figures stand on black and keep clear of the picture's edge.
        for (int x = 0; x < m.width; ++x) {
            ASSERT_EQ(m.rgb(x, 0), 0u) << "top edge at " << x;
            ASSERT_EQ(m.rgb(x, m.height - 1), 0u) << "bottom edge at " << x;
        }
        for (int y = 0; y < m.height; ++y) {
            ASSERT_EQ(m.rgb(0, y), 0u) << "left edge at " << y;
            ASSERT_EQ(m.rgb(m.width - 1, y), 0u) << "right edge at " << y;
        }
    }
}

// A 4-bit table has 16 entries of 4 bytes, 64 in all, with the last entry at byte 60. The mask
// ignores each entry's fourth byte. The first 4-bit picture met fixes the table that all the
// others must match.
TEST(Assets, ColourTablesFollowTheirDepth) {
    Bytes shared;
    for (const auto& r : pictures()) {
        SCOPED_TRACE(r.label());
        const Bmp m = load_bmp(kAssets / r.asset_file());
        ASSERT_EQ(m.bits, r.bits);
        if (r.bits == 4) {
            const Bytes t = m.table();
            ASSERT_EQ(t.size(), 64u);
            EXPECT_EQ(u32(t, 0) & 0xffffff, 0u) << "first entry must be black";
            EXPECT_EQ(u32(t, 60) & 0xffffff, 0u) << "last entry must be black";
            if (shared.empty()) shared = t;
            EXPECT_EQ(t, shared) << "4-bit frames share one table";
        }
        // The logo uses exactly three distinct colours, and black is one of them.
        if (r.name == "trademark_logo") {
            std::set<std::uint32_t> used;
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x) used.insert(m.rgb(x, y));
            EXPECT_EQ(used.size(), 3u);
            EXPECT_TRUE(used.count(0));
        }
    }
    // This fails if no 4-bit picture was found at all, since the table checks would then have run
    // on nothing.
    EXPECT_FALSE(shared.empty());
}

TEST(Assets, PatternLettersDecideWhichFramesRepeat) {
    // imgSaver's display slots (0 and 9) differ in size from its run frames,
    // so frames are compared within a set and size.
    std::map<std::string, std::vector<std::pair<char, Bytes>>> sets;
    for (const auto& r : pictures()) {
        // Single pictures have no frames to compare. Frames are grouped by set name and pixel
        // width, as the comment above explains.
        if (r.is_single()) continue;
        const std::string key = std::string(r.name) + "/" + std::to_string(r.pixel_width);
        sets[key].emplace_back(r.pattern, read_file(kAssets / r.asset_file()));
    }
    for (const auto& [name, frames] : sets)
        for (std::size_t i = 0; i < frames.size(); ++i)
            for (std::size_t j = i + 1; j < frames.size(); ++j) {
                SCOPED_TRACE(name + " frames " + std::to_string(i) + "/" + std::to_string(j));
                // A shared pattern letter demands byte-identical files; different letters demand
                // files that differ.
                if (frames[i].first == frames[j].first)
                    EXPECT_EQ(frames[i].second, frames[j].second);
                else
                    EXPECT_NE(frames[i].second, frames[j].second);
            }
}

TEST(Assets, IconIsA256ColourSquare) {
    const Bmp m = load_bmp(kAssets / std::string(zelvo::kIconAsset));
    EXPECT_EQ(m.width, zelvo::kIconSize);
    EXPECT_EQ(m.height, zelvo::kIconSize);
    EXPECT_EQ(m.bits, 8);
    EXPECT_EQ(m.table_entries(), 256u);
}

#ifdef ZELVO_PAINTER
// Built only when the painter's path is defined. The output folder is named after the process id
// so that parallel runs don't share it, and it is removed before and after the run.
TEST(Assets, PainterReproducesTheCommittedPictures) {
    const fs::path out = fs::temp_directory_path() / ("zelvo-painter-" + std::to_string(::getpid()));
    fs::remove_all(out);
    // Both paths are quoted so that spaces in them survive the shell.
    const std::string cmd = std::string("\"") + ZELVO_PAINTER + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(out)) {
        ++files;
        SCOPED_TRACE(e.path().filename().string());
        // Each painted file must match the committed file of the same name, byte for byte. A
        // painted file with no committed partner fails here, because the two reads differ.
        EXPECT_EQ(read_file(e.path()), read_file(kAssets / e.path().filename()));
    }
    EXPECT_EQ(files, pictures().size() + 1);  // and the icon
    fs::remove_all(out);
}
#endif

}  // namespace
