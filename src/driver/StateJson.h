#pragma once

#include "gallery/popupGallery.h"
#include "moregames/MoreToviGames.h"
#include "parts/popupParentalGate.h"

#include <nlohmann/json.hpp>

// The sections of the driver's state line that the game's own fields fill, as JSON. The game
// hands its state as plain values; the names and the shapes of the report are the driver's.
namespace StateJson {

// Every field of Globals by its name: numbers, booleans and texts as they are, the pictures
// as their sizes, the fur colour as its 20 matrix numbers, the bubble as its region name or
// null, the collections as their sizes and the sounds as their ids.
nlohmann::json globals();

nlohmann::ordered_json moreGames(const MoreToviGames::State& page);
nlohmann::ordered_json parentalGate(const popupParentalGate::State& gate);
nlohmann::ordered_json gallery(const popupGallery::State& gallery);

} // namespace StateJson
