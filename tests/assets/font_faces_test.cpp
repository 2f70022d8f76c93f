// Checks the font folder: fonts.json names every face the game asks for, and each
// face opens with SDL_ttf, draws text and has the letters players type.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kFontDir = fs::path(MIMBLET_ASSET_DIR) / "fonts";

class FontFaces : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }

    static nlohmann::json faces() {
        std::ifstream in(kFontDir / "fonts.json");
        EXPECT_TRUE(in) << "no fonts.json in " << kFontDir;
        return in ? nlohmann::json::parse(in) : nlohmann::json::object();
    }

    // Total coverage (sum of alpha) of a text drawn in a face at 32 px.
    static double ink(const std::string& face, const char* text) {
        const std::string file = faces().value(face, "");
        TTF_Font* font = TTF_OpenFont((kFontDir / file).string().c_str(), 32);
        if (!font) {
            ADD_FAILURE() << face << ": " << TTF_GetError();
            return 0.0;
        }
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text, SDL_Color{0, 0, 0, 255});
        TTF_CloseFont(font);
        if (!drawn) {
            ADD_FAILURE() << face << ": " << TTF_GetError();
            return 0.0;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(drawn);
        double sum = 0.0;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x)
                sum += row[4 * x + 3] / 255.0;
        }
        SDL_FreeSurface(rgba);
        return sum;
    }
};

TEST_F(FontFaces, FontsJsonNamesEveryFaceOfTheGameAndItsFile) {
    // The six faces of the game and the two of the more-games page.
    const std::set<std::string> expected = {"Duzuv", "Helvetica", "HelveticaText", "HelveticaBold",
                                            "Ravie", "TektonPro", "Segoe UI",      "Segoe UI Bold"};
    const nlohmann::json json = faces();
    std::set<std::string> named;
    for (const auto& [face, file] : json.items()) {
        named.insert(face);
        ASSERT_TRUE(file.is_string()) << face;
        EXPECT_TRUE(fs::is_regular_file(kFontDir / file.get<std::string>()))
            << face << ": " << file;
    }
    EXPECT_EQ(named, expected);
}

TEST_F(FontFaces, EveryFaceDrawsText) {
    const nlohmann::json json = faces();
    for (const auto& [face, file] : json.items()) {
        // About a tenth of the box of a short word is ink in any ordinary face.
        EXPECT_GT(ink(face, "Mimblet"), 100.0) << face << " (" << file << ") draws nothing";
    }
}

TEST_F(FontFaces, EveryFaceHasTheAccentedLettersPlayersType) {
    // The speech bubble takes any text; a face without these shows empty boxes.
    const char32_t letters[] = U"àáâäåçèéêëìíîïñòóôöøùúûüýÿßÀÁÂÄÇÈÉÊËÍÎÑÓÔÖØÚÜ¿¡€";
    const nlohmann::json json = faces();
    for (const auto& [face, file] : json.items()) {
        TTF_Font* font = TTF_OpenFont((kFontDir / file.get<std::string>()).string().c_str(), 24);
        ASSERT_NE(font, nullptr) << face << ": " << TTF_GetError();
        std::u32string missing;
        for (const char32_t* c = letters; *c; ++c)
            if (!TTF_GlyphIsProvided32(font, *c)) missing += *c;
        TTF_CloseFont(font);
        EXPECT_TRUE(missing.empty())
            << face << " lacks " << missing.size() << " of the accented letters";
    }
}

TEST_F(FontFaces, BoldFacesAreBolderThanTheirRegularFaces) {
    const std::pair<const char*, const char*> pairs[] = {{"HelveticaBold", "Helvetica"},
                                                         {"Segoe UI Bold", "Segoe UI"}};
    for (const auto& [bold, regular] : pairs)
        EXPECT_GT(ink(bold, "Mimblet"), 1.2 * ink(regular, "Mimblet"))
            << bold << " against " << regular;
}

} // namespace
