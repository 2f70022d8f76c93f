#pragma once

#include <array>

// The fur colours as the four inputs of the colour-adjust filter, one row each. The game's
// colour panel offers them and the art tool draws its previews through them, so both read
// this one table. Row 0 is the default fur colour; row 5 leaves a picture in its own colours.
struct FurColour {
    int brightness, contrast, hue, saturation;
    friend bool operator==(const FurColour&, const FurColour&) = default;
};

inline constexpr std::array<FurColour, 39> kFurPalette{{
    {-1, 14, 29, 23},        {14, 10, -44, 11},   {34, -14, -54, 12},
    {4, 25, -98, -13},       {-2, 14, -18, 20},   {0, 0, 0, 0},
    {55, 1, 80, -7},         {65, 1, 143, 13},    {61, 6, 84, 11},
    {19, 6, 61, 7},          {41, -6, -71, 19},   {43, -8, -93, -3},
    {43, -8, 61, 21},        {56, 1, 90, 12},     {55, -2, 176, -19},
    {-10, 20, -65, 4},       {24, 10, 32, 50},    {7, 0, 9, 33},
    {-8, -17, -75, 46},      {-44, 12, 37, 56},   {-45, 14, -40, 33},
    {-100, -65, -180, -100}, {-33, 14, -115, 33}, {10, 34, 158, 33},
    {0, 39, 88, 33},         {-15, 5, 47, 51},    {-79, 29, -78, 31},
    {0, 40, 0, -100},        {-40, -9, 7, 64},    {-21, 53, 124, 64},
    {-21, 73, -151, 27},     {13, 23, -27, -69},  {17, 19, -88, -57},
    {5, -5, -22, 17},        {0, 29, 88, 65},     {-58, 20, -40, 33},
    {23, 33, 143, 0},        {-25, 13, 22, 34},   {8, 33, 78, 61},
}};
