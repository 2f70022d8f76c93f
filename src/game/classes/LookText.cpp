/*
 * Turns a look into JSON text and back. Indexes into the item collections change when a collection
 * does, so write() stores names, and read() looks each name up again in the collections that
 * Globals holds at that time. Reading starts from a copy of the fallback and replaces one value at
 * a time, so a bad entry costs only itself. The layer table serves both directions, which keeps
 * their keys the same.
 */
#include "classes/LookText.h"

#include "classes/Globals.h"
#include "classes/Images.h"
#include "services/service_cat.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

using nlohmann::json;

// Entry k belongs to layer k of Look::Layer, so the order must follow that enum. The keys are part
// of the stored texts: with a renamed key, older texts would lose that item to the fallback.
const std::array<std::pair<const char*, ui::Observable<Collection>*>, Look::kLayers>& layers() {
    static const std::array<std::pair<const char*, ui::Observable<Collection>*>, Look::kLayers>
        table{{{"ears", &Globals::EARS},
               {"mouth", &Globals::MOUTHS},
               {"eyes", &Globals::EYES},
               {"chest", &Globals::CHESTS},
               {"tail", &Globals::TAILS},
               {"hat", &Globals::HATS},
               {"tattoo", &Globals::TATTOOS},
               {"collar", &Globals::COLLARS},
               {"sunglasses", &Globals::SUNGLASSES},
               {"shoes", &Globals::SHOES}}};
    return table;
}

// A missing key and a value of the wrong type both give the default, so one bad value does not
// stop the rest from being read.
template <class T> T field(const json& j, const char* key, const T& otherwise) {
    const auto it = j.find(key);
    if (it == j.end()) return otherwise;
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        return otherwise;
    }
}

} // namespace

std::string LookText::write(const Look& look) {
    json j = json::object();
    for (std::size_t k = 0; k < Look::kLayers; ++k) {
        const Collection& items = layers()[k].second->get();
        const int i = look.items[k];
        // An index outside the collection is written as an empty name, which read() skips.
        j[layers()[k].first] =
            i >= 0 && std::size_t(i) < items.size() ? items[std::size_t(i)].name : "";
    }
    std::string fur;
    // A fur that matches no palette row is written as empty text.
    for (const auto& row : service_cat::PALETTE)
        if (service_cat::matrixOf(row) == look.fur) fur = service_cat::colourText(row);
    j["fur"] = fur;
    j["background"] = look.background;
    const Look::Bubble& b = look.bubble;
    j["bubble"] = {{"text", b.text},
                   {"face", b.style},
                   {"size", b.fontSize},
                   {"colour", b.color},
                   {"shape", b.shape ? json(*b.shape) : json(nullptr)},
                   {"shapeX", b.shapeX},
                   {"shapeY", b.shapeY},
                   {"x", b.x},
                   {"y", b.y},
                   {"shown", b.visible}};
    return j.dump();
}

Look LookText::read(std::string_view text, const Look& fallback) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so returns the fallback.
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object()) return fallback;
    Look look = fallback;
    for (std::size_t k = 0; k < Look::kLayers; ++k) {
        const std::string name = field<std::string>(j, layers()[k].first, "");
        const Collection& items = layers()[k].second->get();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!name.empty() && items[i].name == name) look.items[k] = int(i);
    }
    // Only a colour equal to a palette row is taken over.
    if (auto colour = service_cat::parseColourText(field<std::string>(j, "fur", ""))) {
        for (const auto& row : service_cat::PALETTE)
            if (row == *colour) look.fur = service_cat::matrixOf(row);
    }
    // The default of -1 fails the range check, so a missing background keeps the fallback's.
    const int background = field<int>(j, "background", -1);
    if (background >= 0 && background < Images::familySize("icon_background"))
        look.background = background;

    const auto bubble = j.find("bubble");
    if (bubble != j.end() && bubble->is_object()) {
        Look::Bubble& b = look.bubble;
        const json& o = *bubble;
        b.text = field<std::string>(o, "text", b.text);
        b.style = field<std::string>(o, "face", b.style);
        b.fontSize = field<double>(o, "size", b.fontSize);
        b.color = field<uint32_t>(o, "colour", b.color);
        const auto shape = o.find("shape");
        // Null means no shape and clears the fallback's; a missing or unknown shape keeps it.
        if (shape != o.end() && shape->is_null())
            b.shape = std::nullopt;
        else if (shape != o.end() && shape->is_string() &&
                 Images::region(shape->get<std::string>()))
            b.shape = shape->get<std::string>();
        b.shapeX = field<float>(o, "shapeX", b.shapeX);
        b.shapeY = field<float>(o, "shapeY", b.shapeY);
        b.x = field<float>(o, "x", b.x);
        b.y = field<float>(o, "y", b.y);
        b.visible = field<bool>(o, "shown", b.visible);
    }
    return look;
}
