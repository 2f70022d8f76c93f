/*
 * Turns the state of the game into the JSON that the driver reports. Globals are read straight
 * from the game's shared fields, while the other three functions work from a plain State value
 * handed to them and touch nothing shared. The small helpers give a colour transform, a picture
 * and an icon state one fixed shape wherever they occur. Nothing here changes the game, so the
 * functions can be called in any order.
 */
#include "driver/StateJson.h"

#include "classes/Globals.h"

#include <utility>

namespace {

// An array of eight numbers: the four multipliers first, then the four offsets, both in the order
// red, green, blue, alpha. A reader of the report depends on these positions, as the numbers carry
// no names.
nlohmann::json transformJson(const ui::ColorTransform& ct) {
    return {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier,
            ct.redOffset,     ct.greenOffset,     ct.blueOffset,     ct.alphaOffset};
}

// The null keeps the key in the report, so a picture that was never set can be told from one of
// some size.
nlohmann::json sizeJson(const ui::BitmapPtr& picture) {
    return picture ? nlohmann::json{{"w", picture->width()}, {"h", picture->height()}}
                   : nlohmann::json(nullptr);
}

// A state other than Loaded and Failed reads as "loading", so a state added to the enum would be
// reported that way until it gets its own case.
const char* iconName(GameTile::IconState state) {
    switch (state) {
    case GameTile::IconState::Loaded:
        return "loaded";
    case GameTile::IconState::Failed:
        return "failed";
    default:
        return "loading";
    }
}

} // namespace

nlohmann::json StateJson::globals() {
    using G = Globals;
    nlohmann::json g;
    g["SND_CHANNEL"] = G::SND_CHANNEL.get();
    g["BMPDATAPHOTO"] = sizeJson(G::BMPDATAPHOTO.get());
    g["SNAPPHOTO"] = sizeJson(G::SNAPPHOTO.get());
    g["API_KEY"] = G::API_KEY.get();
    g["IDENTIFIER"] = G::IDENTIFIER.get();
    g["UPLOAD_URL"] = G::UPLOAD_URL.get();
    g["UPLOADS_FOLDER"] = G::UPLOADS_FOLDER.get();
    g["SHARE_PAGE_URL"] = G::SHARE_PAGE_URL.get();
    g["SITE_URL"] = G::SITE_URL.get();
    g["GAME_WIDTH"] = G::GAME_WIDTH.get();
    g["GAME_HEIGHT"] = G::GAME_HEIGHT.get();
    g["SOUND_PLAYING"] = G::SOUND_PLAYING.get();
    g["FX_PLAYING"] = G::FX_PLAYING.get();
    g["MOUSE_DOWN_BRIGHTNESS"] = transformJson(G::MOUSE_DOWN_BRIGHTNESS);
    g["MOUSE_UP_BRIGHTNESS"] = transformJson(G::MOUSE_UP_BRIGHTNESS);
    g["CURRENT_PAGE"] = G::CURRENT_PAGE.get();
    g["CURRENT_BG"] = G::CURRENT_BG.get();
    g["COLOR_FILTERS"] = G::COLOR_FILTERS.get().m;
    g["DSPTEXT_TEXT"] = G::DSPTEXT_TEXT.get();
    g["DSPTEXT_STYLE"] = G::DSPTEXT_STYLE.get();
    g["DSPTEXT_COLOR"] = G::DSPTEXT_COLOR.get();
    g["DSPTEXT_FONTSIZE"] = G::DSPTEXT_FONTSIZE.get();
    // The bubble is tested before it is followed, and both branches are wrapped as json because
    // the two sides of the conditional need one common type.
    g["DSPTEXT_BUBBLE"] = G::DSPTEXT_BUBBLE.get() ? nlohmann::json(*G::DSPTEXT_BUBBLE.get())
                                                  : nlohmann::json(nullptr);
    // Just whether the object exists is reported, as true or false.
    g["SHA_OBJ"] = G::SHA_OBJ != nullptr;
    // The collections by their sizes: their pictures are the manifest's.
    const std::pair<const char*, const ui::Observable<Collection>*> collections[] = {
        {"EARS", &G::EARS},
        {"MOUTHS", &G::MOUTHS},
        {"MOUTHLINES", &G::MOUTHLINES},
        {"EYES", &G::EYES},
        {"CHESTS", &G::CHESTS},
        {"TAILS", &G::TAILS},
        {"HATS", &G::HATS},
        {"TATTOOS", &G::TATTOOS},
        {"COLLARS", &G::COLLARS},
        {"SUNGLASSES", &G::SUNGLASSES},
        {"SHOES", &G::SHOES}};
    for (const auto& [name, items] : collections)
        g[name] = items->get().size();
    // The sounds share the top level with the fields above, so a sound named like a field would
    // replace that field's value.
    for (const auto& [name, id] : G::soundIds())
        g[name] = id;
    return g;
}

// The ordered type keeps the keys in the order they are written here; the plain json of globals()
// sorts them by name.
nlohmann::ordered_json StateJson::moreGames(const MoreToviGames::State& page) {
    nlohmann::ordered_json s;
    s["loading"] = page.loading;
    s["error"] = page.error;
    s["language"] = page.language;
    s["totalPages"] = page.totalPages;
    s["pageDisp"] = page.pageDisp;
    s["bgsArr"] = page.bgsArr;
    s["currBG"] = page.currBG;
    s["title"] = page.title;
    s["dots"] = page.dots;
    s["scroll"] = page.scroll;
    // Made as an array from the start, so a page without tiles reports an empty list and not null.
    auto tiles = nlohmann::ordered_json::array();
    for (const auto& t : page.tiles)
        tiles.push_back({{"x", t.x},
                         {"y", t.y},
                         {"ax", t.ax},
                         {"ay", t.ay},
                         {"title", t.title},
                         {"link", t.link},
                         {"icon", iconName(t.icon)}});
    s["tiles"] = std::move(tiles);
    return s;
}

nlohmann::ordered_json StateJson::parentalGate(const popupParentalGate::State& gate) {
    return {{"question", gate.question}, {"choices", gate.choices}, {"answer", gate.answer}};
}

nlohmann::ordered_json StateJson::gallery(const popupGallery::State& gallery) {
    return {{"CURRENT_IMAGE", gallery.CURRENT_IMAGE},
            {"imgCnt", gallery.imgCnt},
            {"imgArr", gallery.imgArr},
            {"counter", gallery.counter},
            {"position", gallery.position},
            {"fileFacebook", gallery.fileFacebook},
            {"fileEmail", gallery.fileEmail},
            {"loading", gallery.loading}};
}
