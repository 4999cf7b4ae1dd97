// zelvo-painter OUT_DIR [--sheet SHEET.png] [--match SET,...]
//
// Paints every picture of the saver's window definition into OUT_DIR as the
// bitmaps the loader reads, plus the program's icon. The optional sheet is a
// 4x contact print for reviewing the artwork; --match limits it to the named
// sets (comma-separated).
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "bmp.h"
#include "figures.h"

namespace {

using painter::Canvas;
using painter::Rgb;

// One tile of the contact sheet: the picture and the label printed under it.
struct Entry {
    std::string label;
    Canvas pic;
};

void write_sheet(const std::string& path, const std::vector<Entry>& entries) {
    // kLabel is the 20 pixels (7 * 2 + 6) reserved under each tile for its scale-2 label, which is
    // drawn 4 pixels below the picture.
    constexpr int kZoom = 4, kGap = 16, kMaxWidth = 2400, kLabel = 7 * 2 + 6;
    const Rgb back{64, 64, 72};
    // Lay out first, then paint, so the sheet is sized to its contents.
    struct Spot { int x, y; };
    std::vector<Spot> spots;
    int x = kGap, y = kGap, row_h = 0, width = 0;
    for (const Entry& e : entries) {
        // A tile is as wide as the wider of its zoomed picture and its label, so long labels never
        // run into the next tile.
        int w = std::max(e.pic.width() * kZoom, painter::text_width(e.label, 2));
        int h = e.pic.height() * kZoom + kLabel;
        // Example: with x at 2000 and a 400-wide tile, 2000+400+16 = 2416 > 2400, so the tile
        // starts a new row at x 16, below the tallest tile of the row just ended. The x > kGap
        // test keeps a too-wide tile that already starts a row from opening an empty row.
        if (x + w + kGap > kMaxWidth && x > kGap) {
            x = kGap;
            y += row_h + kGap;
            row_h = 0;
        }
        spots.push_back({x, y});
        x += w + kGap;
        // x already includes the trailing gap, so width becomes the widest row's right edge plus
        // kGap.
        width = std::max(width, x);
        row_h = std::max(row_h, h);
    }
    Canvas sheet(width, y + row_h + kGap);
    painter::rect_px(sheet, 0, 0, sheet.width() - 1, sheet.height() - 1, back);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Tiles are upscaled and copied pixel by pixel to their spot; spots and entries share
        // indices.
        const Canvas big = painter::upscale(entries[i].pic, kZoom);
        for (int v = 0; v < big.height(); ++v)
            for (int u = 0; u < big.width(); ++u) sheet.set(spots[i].x + u, spots[i].y + v, big.at(u, v));
        painter::text(sheet, spots[i].x, spots[i].y + big.height() + 4, entries[i].label, Rgb{240, 240, 240}, 2);
    }
    // stb takes packed 8-bit RGB rows, so the pixels are flattened to r,g,b triples with a stride
    // of width*3.
    std::vector<unsigned char> rgb;
    rgb.reserve(sheet.pixels().size() * 3);
    for (Rgb p : sheet.pixels()) {
        rgb.push_back(p.r);
        rgb.push_back(p.g);
        rgb.push_back(p.b);
    }
    if (!stbi_write_png(path.c_str(), sheet.width(), sheet.height(), 3, rgb.data(), sheet.width() * 3))
        throw std::runtime_error("cannot write " + path);
}

int run(int argc, char** argv) {
    std::string out_dir, sheet, match;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --sheet and --match take the next argument. The first bare word is the output folder.
        // Anything else, including a second folder or a flag with no value, prints the usage and
        // exits with 2.
        if (a == "--sheet" && i + 1 < argc) sheet = argv[++i];
        else if (a == "--match" && i + 1 < argc) match = argv[++i];
        else if (out_dir.empty() && !a.starts_with("--")) out_dir = a;
        else {
            std::fprintf(stderr, "usage: zelvo-painter OUT_DIR [--sheet SHEET.png] [--match SET,...]\n");
            return 2;
        }
    }
    if (out_dir.empty()) {
        std::fprintf(stderr, "usage: zelvo-painter OUT_DIR [--sheet SHEET.png] [--match SET,...]\n");
        return 2;
    }
    std::filesystem::create_directories(out_dir);
    const std::filesystem::path dir(out_dir);
    std::vector<Entry> entries;
    // An empty --match keeps every set. Otherwise the name must equal one item exactly: with
    // "plane,island", "plan" matches neither.
    auto keep = [&](std::string_view name) {
        if (match.empty()) return true;
        // A comma-separated list of exact set names.
        std::string_view rest = match;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            if (rest.substr(0, comma) == name) return true;
            // Once no comma is left, rest becomes empty and the loop stops after the last item.
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        return false;
    };

    // Every record with an asset file is written to disk; --match only decides what goes on the
    // sheet.
    for (const zelvo::HolderRecord& r : zelvo::saver_definition()) {
        const std::string file = r.asset_file();
        if (file.empty()) continue;
        // Cursor records get a blank mask at their own size and never appear on the sheet.
        if (r.kind == zelvo::HolderKind::Cursor) {
            painter::write_file((dir / file).string(), painter::encode_blank_mask(r.pixel_width, r.pixel_height));
            continue;
        }
        Canvas pic = painter::paint_picture(r);
        std::vector<Rgb> table;
        // 4-bit bitmaps share the hero table and 8-bit ones get a table built from their own
        // pixels; other depths pass an empty table.
        if (r.bits == 4) table = painter::hero_table();
        if (r.bits == 8) table = painter::table_of(pic);
        painter::write_file((dir / file).string(), painter::encode_bmp(pic, r.bits, table));
        if (keep(r.name)) entries.push_back({r.label(), std::move(pic)});
    }
    // The icon is always written as 8-bit with its own table, and its sheet label is "icon".
    Canvas icon = painter::paint_icon();
    painter::write_file((dir / std::string(zelvo::kIconAsset)).string(),
                        painter::encode_bmp(icon, 8, painter::table_of(icon)));
    if (keep("icon")) entries.push_back({"icon", std::move(icon)});

    if (!sheet.empty()) {
        // Sets sit together on the sheet, in element order.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            // Splits a label at its first '(' so "run(10)" sorts after "run(2)" by number, not by
            // text. Labels without '(' get -1 and come before the numbered ones with the same
            // base; stable_sort keeps ties in record order.
            auto key = [](const std::string& s) {
                auto p = s.find('(');
                std::string base = s.substr(0, p);
                int idx = p == std::string::npos ? -1 : std::stoi(s.substr(p + 1));
                return std::make_pair(base, idx);
            };
            return key(a.label) < key(b.label);
        });
        write_sheet(sheet, entries);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Errors thrown while writing files or the sheet are printed with the program's name and
        // exit with 1; usage errors exit with 2 inside run.
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelvo-painter: %s\n", e.what());
        return 1;
    }
}
