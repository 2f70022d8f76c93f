#include "Atlas.h"

#include "CatShape.h"
#include "Catalogue.h"
#include "Packer.h"
#include "Style.h"
#include "UiArt.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace artgen {
namespace {

std::string sizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

// Grows [pos, pos + len) evenly to `target` without leaving [0, limit).
void growSpan(int& pos, int& len, int target, int limit) {
    if (len >= target)
        return;
    pos -= (target - len) / 2;
    len = target;
    pos = std::clamp(pos, 0, limit - len);
}

// The thumbnail is drawn again from the vector drawing at its own scale rather than shrunk
// from the pixels, so small items stay crisp and big ones keep clean outlines.
Surface drawThumbnail(const Drawing& drawing, const Box& box) {
    const double k = std::min(static_cast<double>(kIconMaxW) / box.w, static_cast<double>(kIconMaxH) / box.h);
    const int w = std::clamp(static_cast<int>(std::lround(box.w * k)), 1, kIconMaxW);
    const int h = std::clamp(static_cast<int>(std::lround(box.h * k)), 1, kIconMaxH);
    Surface icon = newSurface(w, h);
    drawOn(icon.get(), [&](cairo_t* cr) {
        cairo_scale(cr, static_cast<double>(w) / box.w, static_cast<double>(h) / box.h);
        cairo_translate(cr, -box.x, -box.y);
        drawing(cr);
    });
    return icon;
}

DrawnItem drawItem(const ItemFamily& family, size_t index, std::vector<std::string>& problems) {
    const std::string name = family.prefix + std::to_string(index);
    Surface canvas = newSurface(cat::kHolderW, cat::kHolderH);
    drawOn(canvas.get(), [&](cairo_t* cr) { family.drawings[index](cr); });
    Box box = alphaBounds(canvas.get());
    if (box.empty()) {
        problems.push_back(name + " draws nothing");
        return {name, newSurface(1, 1), 0, 0};
    }
    growSpan(box.x, box.w, family.minW, cat::kHolderW);
    growSpan(box.y, box.h, family.minH, cat::kHolderH);
    if (box.w > family.maxW || box.h > family.maxH)
        problems.push_back(name + " is " + sizeText(box.w, box.h) + " at (" + std::to_string(box.x) + ", " +
                           std::to_string(box.y) + "), larger than " + sizeText(family.maxW, family.maxH));
    // The anchor is where the pixels start, unless the screen moves the item from its anchor
    // when it is put on: then the anchor is set back by that move, so the item shows right
    // where it was drawn on the cat.
    const Anchor anchor = anchorForShown(family.shown, box.x, box.y);
    DrawnItem item{name, cropSurface(canvas.get(), box), anchor.x, anchor.y, nullptr};
    if (family.thumbnails) {
        const Drawing& icon = family.iconDrawings.empty() ? family.drawings[index] : family.iconDrawings[index];
        Box view = box;
        if (family.iconAspect > 0) {
            growSpan(view.x, view.w, static_cast<int>(std::lround(view.h * family.iconAspect)), cat::kHolderW);
        } else if (!family.iconDrawings.empty()) {
            // Without a shape of its own the thumbnail holds all of its drawing (a mouth's
            // nose stands above the muzzle).
            Surface whole = newSurface(cat::kHolderW, cat::kHolderH);
            drawOn(whole.get(), [&](cairo_t* cr) { icon(cr); });
            view = alphaBounds(whole.get());
        }
        item.thumbnail = drawThumbnail(icon, view);
    }
    return item;
}

struct DrawnFamily {
    std::vector<DrawnItem> items;
    std::vector<std::string> problems;
};

DrawnFamily drawFamily(const ItemFamily& family) {
    DrawnFamily out;
    for (size_t i = 0; i < family.drawings.size(); ++i)
        out.items.push_back(drawItem(family, i, out.problems));
    return out;
}

struct SheetPiece {
    std::string name;
    Surface picture;
    bool hasAnchor = false;
    int anchorX = 0, anchorY = 0;
};

// Packs the pieces into one sheet and records each region as it was placed.
void addSheet(Atlas& atlas, const std::string& sheet, std::vector<SheetPiece> pieces) {
    std::vector<PackSize> sizes;
    for (const auto& p : pieces)
        sizes.push_back({surfaceWidth(p.picture.get()), surfaceHeight(p.picture.get())});
    PackResult packed = packShelves(sizes);
    Surface out = newSurface(packed.width, packed.height);
    drawOn(out.get(), [&](cairo_t* cr) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Box& b = packed.boxes[i];
            cairo_set_source_surface(cr, pieces[i].picture.get(), b.x, b.y);
            cairo_rectangle(cr, b.x, b.y, b.w, b.h);
            cairo_fill(cr);
        }
    });
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (atlas.regions.count(pieces[i].name))
            throw std::runtime_error("two regions are named " + pieces[i].name);
        atlas.regions[pieces[i].name] = {sheet, packed.boxes[i], pieces[i].hasAnchor, pieces[i].anchorX,
                                         pieces[i].anchorY};
    }
    atlas.sheets[sheet] = std::move(out);
}

Surface renderPiece(const Piece& piece) {
    Surface s = newSurface(piece.w, piece.h);
    drawOn(s.get(), [&](cairo_t* cr) { piece.draw(cr); });
    return s;
}

Surface copyOf(cairo_surface_t* s) { return cropSurface(s, {0, 0, surfaceWidth(s), surfaceHeight(s)}); }

// The fur-colour thumbnail: the default cat's head with closed, happy eyes, so the fur
// palette recolours it as a whole and the eyes stay dark whatever the row.
Surface bodyThumbnail(const Atlas& atlas) {
    Surface canvas = newSurface(cat::kHolderW, cat::kHolderH);
    blit(canvas.get(), atlas.pictures.at("Body").get(), 0, 0);
    for (const char* family : {"ear", "mouth", "mouthline"}) {
        const DrawnItem& item = atlas.items.at(family).front();
        blit(canvas.get(), item.picture.get(), item.x, item.y);
    }
    drawOn(canvas.get(), [](cairo_t* cr) {
        strokeLine(cr, [](cairo_t* c) {
            for (double side : {-1.0, 1.0}) {
                const double x = cat::kHeadX + side * cat::kEyeGap;
                cairo_move_to(c, x - 14, cat::kEyeY + 2);
                cairo_curve_to(c, x - 6, cat::kEyeY - 10, x + 6, cat::kEyeY - 10, x + 14, cat::kEyeY + 2);
            }
        }, 6.0);
    });
    // The head and ears, a little wider than tall, as the thumbnail is.
    const int h = 236, w = h * kIconBodyW / kIconBodyH;
    Box head{static_cast<int>(cat::kHeadX) - w / 2, static_cast<int>(cat::kHeadY + cat::kHeadRy) + 6 - h, w, h};
    Surface cut = cropSurface(canvas.get(), head);
    return scaleToCover(cut.get(), kIconBodyW, kIconBodyH);
}

} // namespace

Atlas buildAtlas() {
    Atlas atlas;
    std::vector<ItemFamily> families = itemFamilies();

    // Each family draws on its own thread; the interface pieces draw on this one meanwhile.
    std::vector<std::future<DrawnFamily>> drawn;
    for (const auto& family : families)
        drawn.push_back(std::async(std::launch::async, [&family] { return drawFamily(family); }));

    Surface body = newSurface(cat::kHolderW, cat::kHolderH);
    drawOn(body.get(), cat::drawBody);
    atlas.pictures["Body"] = std::move(body);

    std::vector<Piece> backgroundPieces = backgrounds();
    std::vector<SheetPiece> icons;
    for (const Piece& p : backgroundPieces) {
        Surface s = renderPiece(p);
        icons.push_back({"icon_" + p.name, scaleToCover(s.get(), kIconBackgroundW, kIconBackgroundH)});
        atlas.pictures[p.name] = std::move(s);
    }
    for (const Piece& p : singlePictures())
        atlas.pictures[p.name] = renderPiece(p);
    std::vector<SheetPiece> navigation;
    for (const Piece& p : navigationPieces())
        navigation.push_back({p.name, renderPiece(p)});
    addSheet(atlas, "navigation", std::move(navigation));

    // Every misfit is reported at once, so one run shows all that needs redrawing.
    std::vector<DrawnFamily> drawnFamilies;
    std::string problems;
    for (auto& d : drawn) {
        drawnFamilies.push_back(d.get());
        for (const std::string& p : drawnFamilies.back().problems)
            problems += "\n  " + p;
    }
    if (!problems.empty())
        throw std::runtime_error("some items do not fit their family:" + problems);

    for (size_t f = 0; f < families.size(); ++f) {
        const ItemFamily& family = families[f];
        std::vector<DrawnItem> items = std::move(drawnFamilies[f].items);
        std::vector<SheetPiece> pieces;
        for (const DrawnItem& item : items) {
            pieces.push_back({item.name, copyOf(item.picture.get()), true, item.x, item.y});
            if (family.thumbnails)
                icons.push_back({"icon_" + item.name, copyOf(item.thumbnail.get())});
        }
        addSheet(atlas, family.sheet, std::move(pieces));
        atlas.items[family.prefix] = std::move(items);
    }
    icons.push_back({"icon_body", bodyThumbnail(atlas)});
    addSheet(atlas, "icons", std::move(icons));
    return atlas;
}

void writeAtlas(const Atlas& atlas, const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(dir) / "sheets");
    fs::create_directories(fs::path(dir) / "pictures");

    nlohmann::json manifest;
    manifest["sheets"] = nlohmann::json::object();
    manifest["pictures"] = nlohmann::json::object();
    manifest["regions"] = nlohmann::json::object();

    // PNG compression is the slow part: write the files on a few threads.
    std::vector<std::pair<cairo_surface_t*, std::string>> files;
    for (const auto& [name, s] : atlas.sheets) {
        const std::string file = "sheets/" + name + ".png";
        manifest["sheets"][name] = {{"file", file}, {"w", surfaceWidth(s.get())}, {"h", surfaceHeight(s.get())}};
        files.emplace_back(s.get(), (fs::path(dir) / file).string());
    }
    for (const auto& [name, s] : atlas.pictures) {
        const std::string file = "pictures/" + name + ".png";
        manifest["pictures"][name] = {{"file", file}, {"w", surfaceWidth(s.get())}, {"h", surfaceHeight(s.get())}};
        files.emplace_back(s.get(), (fs::path(dir) / file).string());
    }
    for (const auto& [name, r] : atlas.regions) {
        nlohmann::json j = {{"sheet", r.sheet}, {"x", r.box.x}, {"y", r.box.y}, {"w", r.box.w}, {"h", r.box.h}};
        if (r.hasAnchor)
            j["anchor"] = {r.anchorX, r.anchorY};
        manifest["regions"][name] = j;
    }

    const size_t workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::future<void>> jobs;
    for (size_t w = 0; w < workers; ++w) {
        jobs.push_back(std::async(std::launch::async, [&files, w, workers] {
            for (size_t i = w; i < files.size(); i += workers)
                writePng(files[i].first, files[i].second);
        }));
    }
    for (auto& j : jobs)
        j.get();

    std::ofstream out(fs::path(dir) / "atlas.json");
    out << manifest.dump(1) << '\n';
    if (!out)
        throw std::runtime_error("cannot write " + (fs::path(dir) / "atlas.json").string());
}

} // namespace artgen
