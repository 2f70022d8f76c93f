#include "Atlas.h"

#include "CatShape.h"
#include "Catalogue.h"
#include "Fur.h"
#include "Packer.h"
#include "Style.h"
#include "UiArt.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>

namespace artgen {
namespace {

std::string sizeText(int w, int h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// Grows [pos, pos + len) evenly to `target` without leaving [0, limit).
void growSpan(int& pos, int& len, int target, int limit) {
    if (len >= target) return;
    pos -= (target - len) / 2;
    len = target;
    pos = std::clamp(pos, 0, limit - len);
}

// A w x h drawing (in layout units) on a surface `density` times larger each way.
Surface drawAt(int w, int h, int density, const Drawing& drawing) {
    Surface s = newSurface(w * density, h * density);
    drawOn(s.get(), [&](cairo_t* cr) {
        cairo_scale(cr, density, density);
        drawing(cr);
    });
    return s;
}

Box times(const Box& b, int k) {
    return {b.x * k, b.y * k, b.w * k, b.h * k};
}

// Only the box of a drawing, `density` times denser: what cutting the box out of the whole
// drawing at that density would give, without a canvas of the whole holder.
Surface drawBoxAt(const Box& box, int density, const Drawing& drawing) {
    Surface s = newSurface(box.w * density, box.h * density);
    drawOn(s.get(), [&](cairo_t* cr) {
        cairo_scale(cr, density, density);
        cairo_translate(cr, -box.x, -box.y);
        drawing(cr);
    });
    return s;
}

// The thumbnail is drawn again from the vector drawing at its own scale rather than shrunk
// from the pixels, so small items stay crisp and big ones keep clean outlines.
// The rim round a fur thumbnail, in layout units.
constexpr double kThumbnailRim = 2;

// A fur part's thumbnail comes in its two pictures, as the part itself does, so the panel
// recolours only its coat; its detail has a solid dark rim round it, so it stands out from
// the strip in every fur colour.
FurParts drawThumbnail(const Drawing& drawing, const Box& box, int density, bool fur) {
    const double k =
        std::min(static_cast<double>(kIconMaxW) / box.w, static_cast<double>(kIconMaxH) / box.h);
    const int w = std::clamp(static_cast<int>(std::lround(box.w * k)), 1, kIconMaxW);
    const int h = std::clamp(static_cast<int>(std::lround(box.h * k)), 1, kIconMaxH);
    const auto shrunk = [&](cairo_t* cr) {
        cairo_scale(cr, static_cast<double>(w) / box.w, static_cast<double>(h) / box.h);
        cairo_translate(cr, -box.x, -box.y);
        drawing(cr);
    };
    if (fur) {
        FurParts parts = splitFur(shrunk, {0, 0, w, h}, density);
        addRim(parts, kThumbnailRim * density);
        return parts;
    }
    Surface icon = newSurface(w * density, h * density);
    drawOn(icon.get(), [&](cairo_t* cr) {
        cairo_scale(cr, density, density);
        shrunk(cr);
    });
    return {std::move(icon), nullptr};
}

DrawnItem drawItem(const ItemFamily& family, size_t index, int density,
                   std::vector<std::string>& problems) {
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
        problems.push_back(name + " is " + sizeText(box.w, box.h) + " at (" +
                           std::to_string(box.x) + ", " + std::to_string(box.y) +
                           "), larger than " + sizeText(family.maxW, family.maxH));
    // The anchor is where the pixels start, unless the screen moves the item from its anchor
    // when it is put on: then the anchor is set back by that move, so the item shows right
    // where it was drawn on the cat.
    const Anchor anchor = anchorForShown(family.shown, box.x, box.y);
    Surface picture, detail;
    if (family.fur) {
        FurParts parts = splitFur(family.drawings[index], box, density);
        picture = std::move(parts.coat);
        detail = std::move(parts.detail);
    } else {
        picture = density > 1 ? drawBoxAt(box, density, family.drawings[index])
                              : cropSurface(canvas.get(), box);
    }
    DrawnItem item{name,
                   std::move(picture),
                   anchor.x,
                   anchor.y,
                   nullptr,
                   index < family.names.size() ? family.names[index] : std::string(),
                   std::move(detail)};
    if (family.thumbnails) {
        const Drawing& icon =
            family.iconDrawings.empty() ? family.drawings[index] : family.iconDrawings[index];
        Box view = box;
        if (family.iconAspect > 0) {
            growSpan(view.x, view.w, static_cast<int>(std::lround(view.h * family.iconAspect)),
                     cat::kHolderW);
        } else if (!family.iconDrawings.empty()) {
            // Without a shape of its own the thumbnail holds all of its drawing (a mouth's
            // nose stands above the muzzle).
            Surface whole = newSurface(cat::kHolderW, cat::kHolderH);
            drawOn(whole.get(), [&](cairo_t* cr) { icon(cr); });
            view = alphaBounds(whole.get());
        }
        FurParts thumbnail = drawThumbnail(icon, view, density, family.fur);
        item.thumbnail = std::move(thumbnail.coat);
        item.thumbnailDetail = std::move(thumbnail.detail);
    }
    return item;
}

struct DrawnFamily {
    std::vector<DrawnItem> items;
    std::vector<std::string> problems;
};

DrawnFamily drawFamily(const ItemFamily& family, int density) {
    DrawnFamily out;
    if (!family.names.empty() && family.names.size() != family.drawings.size())
        out.problems.push_back(family.prefix + " has " + std::to_string(family.names.size()) +
                               " names for " + std::to_string(family.drawings.size()) +
                               " drawings");
    for (size_t i = 0; i < family.drawings.size(); ++i)
        out.items.push_back(drawItem(family, i, density, out.problems));
    return out;
}

struct SheetPiece {
    std::string name;
    Surface picture;
    bool hasAnchor = false;
    int anchorX = 0, anchorY = 0;
    std::string label;
};

// Packs the pieces into one sheet and records each region as it was placed. The pieces are
// drawn at the atlas' density, every one a whole multiple of its size in layout units, and
// they are packed by that size, so the packing is the same at every density.
enum class Regions { Record, AsTheirSheet };
void addSheet(Atlas& atlas, const std::string& sheet, std::vector<SheetPiece> pieces,
              Regions regions = Regions::Record) {
    const int d = atlas.density;
    std::vector<PackSize> sizes;
    for (const auto& p : pieces)
        sizes.push_back({surfaceWidth(p.picture.get()) / d, surfaceHeight(p.picture.get()) / d});
    PackResult packed = packShelves(sizes);
    Surface out = newSurface(packed.width * d, packed.height * d);
    drawOn(out.get(), [&](cairo_t* cr) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Box b = times(packed.boxes[i], d);
            cairo_set_source_surface(cr, pieces[i].picture.get(), b.x, b.y);
            cairo_rectangle(cr, b.x, b.y, b.w, b.h);
            cairo_fill(cr);
        }
    });
    // A detail sheet is packed from pieces of the same sizes as its fur sheet, so it has the
    // same layout and its regions are those of the fur sheet.
    for (size_t i = 0; regions == Regions::Record && i < pieces.size(); ++i) {
        if (atlas.regions.count(pieces[i].name))
            throw std::runtime_error("two regions are named " + pieces[i].name);
        atlas.regions[pieces[i].name] = {sheet,
                                         packed.boxes[i],
                                         pieces[i].hasAnchor,
                                         pieces[i].anchorX,
                                         pieces[i].anchorY,
                                         pieces[i].label};
    }
    atlas.sheets[sheet] = std::move(out);
}

Surface renderPiece(const Piece& piece, int density) {
    return drawAt(piece.w, piece.h, density, piece.draw);
}

Surface copyOf(cairo_surface_t* s) {
    return cropSurface(s, {0, 0, surfaceWidth(s), surfaceHeight(s)});
}
Surface emptyLike(cairo_surface_t* s) {
    return newSurface(surfaceWidth(s), surfaceHeight(s));
}

// The fur-colour thumbnail: the default cat's head with closed, happy eyes, in its two
// pictures, so the fur palette recolours only its coat and the outlines and closed eyes stay
// dark whatever the row. The parts go on in the figure's order; a part's coat hides the
// detail of the parts under it, as it does on the figure.
FurParts bodyThumbnail(const Atlas& atlas) {
    const int d = atlas.density;
    Surface coat = newSurface(cat::kHolderW * d, cat::kHolderH * d);
    Surface detail = newSurface(cat::kHolderW * d, cat::kHolderH * d);
    const auto layer = [&](cairo_surface_t* partCoat, cairo_surface_t* partDetail, double x,
                           double y) {
        if (partCoat) {
            blit(coat.get(), partCoat, x, y);
            drawOn(detail.get(), [&](cairo_t* cr) {
                cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
                cairo_set_source_surface(cr, partCoat, x, y);
                cairo_paint(cr);
            });
        }
        blit(detail.get(), partDetail, x, y);
    };
    layer(atlas.pictures.at("Body").get(), atlas.pictures.at(detailName("Body")).get(), 0, 0);
    for (const char* family : {"ear", "mouth", "mouthline"}) {
        const DrawnItem& item = atlas.items.at(family).front();
        // A part without detail is drawn in its own colours: all of it lies over the coat.
        if (item.detail)
            layer(item.picture.get(), item.detail.get(), item.x * d, item.y * d);
        else
            layer(nullptr, item.picture.get(), item.x * d, item.y * d);
    }
    drawOn(detail.get(), [d](cairo_t* cr) {
        cairo_scale(cr, d, d);
        strokeLine(
            cr,
            [](cairo_t* c) {
                for (double side : {-1.0, 1.0}) {
                    const double x = cat::kHeadX + side * cat::kEyeGap;
                    cairo_move_to(c, x - 14, cat::kEyeY + 2);
                    cairo_curve_to(c, x - 6, cat::kEyeY - 10, x + 6, cat::kEyeY - 10, x + 14,
                                   cat::kEyeY + 2);
                }
            },
            6.0);
    });
    // The head and ears, a little wider than tall, as the thumbnail is.
    const int h = 236, w = h * kIconBodyW / kIconBodyH;
    Box head{static_cast<int>(cat::kHeadX) - w / 2,
             static_cast<int>(cat::kHeadY + cat::kHeadRy) + 6 - h, w, h};
    const auto thumbnail = [&](cairo_surface_t* s) {
        Surface cut = cropSurface(s, times(head, d));
        return scaleToCover(cut.get(), kIconBodyW * d, kIconBodyH * d);
    };
    FurParts parts{thumbnail(coat.get()), thumbnail(detail.get())};
    addRim(parts, kThumbnailRim * d);
    return parts;
}

} // namespace

Atlas buildAtlas(int density) {
    Atlas atlas;
    atlas.density = density;
    std::vector<ItemFamily> families = itemFamilies();

    // Each family draws on its own thread; the interface pieces draw on this one meanwhile.
    std::vector<std::future<DrawnFamily>> drawn;
    for (const auto& family : families)
        drawn.push_back(std::async(std::launch::async,
                                   [&family, density] { return drawFamily(family, density); }));

    FurParts body = splitFur(cat::drawBody, {0, 0, cat::kHolderW, cat::kHolderH}, density);
    atlas.pictures["Body"] = std::move(body.coat);
    atlas.pictures[detailName("Body")] = std::move(body.detail);

    std::vector<Piece> backgroundPieces = backgrounds();
    std::vector<SheetPiece> icons, iconDetails;
    for (const Piece& p : backgroundPieces) {
        Surface s = renderPiece(p, density);
        icons.push_back({"icon_" + p.name, scaleToCover(s.get(), kIconBackgroundW * density,
                                                        kIconBackgroundH * density)});
        iconDetails.push_back({"icon_" + p.name, emptyLike(icons.back().picture.get())});
        atlas.pictures[p.name] = std::move(s);
    }
    for (const Piece& p : singlePictures())
        atlas.pictures[p.name] = renderPiece(p, density);
    // The word buttons of each other language go to a sheet of that language ("words-de"),
    // which only a game in that language loads.
    std::vector<SheetPiece> navigation;
    std::map<std::string, std::vector<SheetPiece>> words;
    for (const Piece& p : navigationPieces()) {
        const auto dot = p.name.find('.');
        auto& into =
            dot == std::string::npos ? navigation : words["words-" + p.name.substr(dot + 1)];
        into.push_back({p.name, renderPiece(p, density)});
    }
    addSheet(atlas, "navigation", std::move(navigation));
    for (auto& [sheet, pieces] : words)
        addSheet(atlas, sheet, std::move(pieces));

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
        std::vector<SheetPiece> pieces, details;
        for (const DrawnItem& item : items) {
            pieces.push_back(
                {item.name, copyOf(item.picture.get()), true, item.x, item.y, item.label});
            if (item.detail) details.push_back({item.name, copyOf(item.detail.get())});
            if (family.thumbnails) {
                icons.push_back({"icon_" + item.name, copyOf(item.thumbnail.get())});
                iconDetails.push_back({"icon_" + item.name, item.thumbnailDetail
                                                                ? copyOf(item.thumbnailDetail.get())
                                                                : emptyLike(item.thumbnail.get())});
            }
        }
        addSheet(atlas, family.sheet, std::move(pieces));
        if (family.fur)
            addSheet(atlas, detailName(family.sheet), std::move(details), Regions::AsTheirSheet);
        atlas.items[family.prefix] = std::move(items);
    }
    FurParts bodyIcon = bodyThumbnail(atlas);
    icons.push_back({"icon_body", std::move(bodyIcon.coat)});
    iconDetails.push_back({"icon_body", std::move(bodyIcon.detail)});
    addSheet(atlas, "icons", std::move(icons));
    // The icons' detail sheet has the icons sheet's layout; only the fur thumbnails have
    // anything on it.
    addSheet(atlas, detailName("icons"), std::move(iconDetails), Regions::AsTheirSheet);
    return atlas;
}

namespace {

// The file name of a sheet or picture at a density: "sheets/ears.png", "sheets/ears@2x.png".
std::string densityFile(const std::string& folder, const std::string& name, int density) {
    return folder + "/" + name + (density > 1 ? "@" + std::to_string(density) + "x" : "") + ".png";
}

// Adds the denser files of every entry of one kind (sheets or pictures), checking that each
// is the same piece drawn denser: the game lays the art out by the first atlas' sizes.
void addDenser(nlohmann::json& entries, const std::map<std::string, Surface>& base,
               const std::map<std::string, Surface>& denser, int density, const std::string& folder,
               const std::string& dir,
               std::vector<std::pair<cairo_surface_t*, std::string>>& files) {
    namespace fs = std::filesystem;
    if (denser.size() != base.size())
        throw std::runtime_error("the " + std::to_string(density) + "x " + folder +
                                 " are not the 1x ones");
    for (const auto& [name, s] : denser) {
        auto it = base.find(name);
        if (it == base.end() || surfaceWidth(s.get()) != surfaceWidth(it->second.get()) * density ||
            surfaceHeight(s.get()) != surfaceHeight(it->second.get()) * density)
            throw std::runtime_error(folder + " " + name + " at " + std::to_string(density) +
                                     "x is not its 1x picture drawn denser");
        const std::string file = densityFile(folder, name, density);
        entries[name]["scaled"][std::to_string(density)] = file;
        files.emplace_back(s.get(), (fs::path(dir) / file).string());
    }
}

} // namespace

void writeAtlas(const Atlas& atlas, const std::string& dir,
                const std::vector<const Atlas*>& denser) {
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
        manifest["sheets"][name] = {
            {"file", file}, {"w", surfaceWidth(s.get())}, {"h", surfaceHeight(s.get())}};
        files.emplace_back(s.get(), (fs::path(dir) / file).string());
    }
    for (const auto& [name, s] : atlas.pictures) {
        const std::string file = "pictures/" + name + ".png";
        manifest["pictures"][name] = {
            {"file", file}, {"w", surfaceWidth(s.get())}, {"h", surfaceHeight(s.get())}};
        files.emplace_back(s.get(), (fs::path(dir) / file).string());
    }
    for (const auto& [name, r] : atlas.regions) {
        nlohmann::json j = {
            {"sheet", r.sheet}, {"x", r.box.x}, {"y", r.box.y}, {"w", r.box.w}, {"h", r.box.h}};
        if (r.hasAnchor) j["anchor"] = {r.anchorX, r.anchorY};
        if (!r.label.empty()) j["label"] = r.label;
        manifest["regions"][name] = j;
    }
    for (const Atlas* d : denser) {
        if (d->regions.size() != atlas.regions.size())
            throw std::runtime_error("the " + std::to_string(d->density) +
                                     "x regions are not the 1x ones");
        for (const auto& [name, r] : d->regions) {
            auto it = atlas.regions.find(name);
            if (it == atlas.regions.end() || !(it->second.box == r.box) ||
                it->second.anchorX != r.anchorX || it->second.anchorY != r.anchorY)
                throw std::runtime_error("region " + name + " moved at " +
                                         std::to_string(d->density) + "x");
        }
        addDenser(manifest["sheets"], atlas.sheets, d->sheets, d->density, "sheets", dir, files);
        addDenser(manifest["pictures"], atlas.pictures, d->pictures, d->density, "pictures", dir,
                  files);
    }

    // The largest first, taken one at a time by whichever thread is free, so the dense
    // pictures do not pile up on one thread.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return surfaceWidth(a.first) * surfaceHeight(a.first) >
               surfaceWidth(b.first) * surfaceHeight(b.first);
    });
    const size_t workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    std::vector<std::future<void>> jobs;
    for (size_t w = 0; w < workers; ++w) {
        jobs.push_back(std::async(std::launch::async, [&files, &next] {
            for (size_t i = next++; i < files.size(); i = next++)
                writePng(files[i].first, files[i].second);
        }));
    }
    for (auto& j : jobs)
        j.get();

    std::ofstream out(fs::path(dir) / "atlas.json");
    out << manifest.dump(1) << '\n';
    if (!out) throw std::runtime_error("cannot write " + (fs::path(dir) / "atlas.json").string());
}

} // namespace artgen
