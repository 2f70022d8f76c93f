#pragma once

#include "ui/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Everything the player chose for the cat, as plain values: the item of each of the ten item
// layers, the fur colour, the background and the speech bubble. Two looks compare equal when
// the cat would show the same.
struct Look {
    // The item layers in a fixed order, features first.
    enum Layer : std::size_t {
        Ears,
        Mouth,
        Eyes,
        Chest,
        Tail,
        Hat,
        Tattoo,
        Collar,
        Sunglasses,
        Shoes
    };
    static constexpr std::size_t kLayers = 10;

    struct Bubble {
        std::string text;
        std::string style;
        uint32_t color = 0;
        double fontSize = 0;
        std::optional<std::string> shape;
        // The bubble picture's place in the bubble group, and the group's place on the cat.
        float shapeX = 0, shapeY = 0;
        float x = 0, y = 0;
        bool visible = false;
        friend bool operator==(const Bubble&, const Bubble&) = default;
    };

    std::array<int, kLayers> items{};
    ui::ColorMatrix fur;
    int background = 0;
    Bubble bubble;

    friend bool operator==(const Look&, const Look&) = default;

    // current with every part that differs between from and to set to its value in to: a step
    // taken back or again changes only what the step itself changed, and leaves alone what
    // the player changed outside the history since.
    static Look replayed(const Look& current, const Look& from, const Look& to);
};
