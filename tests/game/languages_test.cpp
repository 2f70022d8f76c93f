/*
 * Checks the game's wording in five languages, from the translation files up to text laid out on
 * screen. The first tests read the built assets directly: message ids against catalogues, device
 * locales against the catalogue chosen, and numbers against their spelled-out words. The later
 * ones set the language with speak(), then build() the game and drive it with scripted taps, so
 * the language has to be chosen before the build. The layout test also gives the game a real font
 * engine and measures labels with that same engine. The loaded language and the Globals values are
 * reached without a game object, so they are shared state that can outlast one game.
 */
#include "AssetFolder.h"
#include "KeptHttp.h"
#include "Mimblet_iOS_opt.h"
#include "classes/Favourites.h"
#include "classes/Images.h"
#include "classes/Messages.h"
#include "classes/NumberWords.h"
#include "finish_fixture.h"
#include "gallery/popupGallery.h"
#include "moregames/MoreToviGames.h"
#include "parts/popupDeleteFavourite.h"
#include "parts/popupDeleteRefused.h"
#include "parts/popupImageSaved.h"
#include "parts/popupParentalGate.h"
#include "platform/SdlTextEngine.h"
#include "ui/Label.h"
#include "ui/MessageCatalogue.h"
#include "ui/PressableImage.h"
#include "ui/TextStyles.h"
#include "views/CategoryScreen.h"
#include "views/Home.h"
#include "views/Page1.h"
#include "views/Page2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Base language codes, which are also the names of the .mo files; regional codes such as pt_BR are
// tried in the separate tests.
const char* const kLanguages[] = {"en", "fr", "de", "es", "pt"};

// Reads in binary so that the bytes of a .mo file arrive unchanged. A file that cannot be opened
// gives an empty string, not an error, so callers have to notice missing content themselves.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

ui::MessageCatalogue builtCatalogue(const std::string& language) {
    return ui::MessageCatalogue::parse(slurp(builtAssetDir() + "locale/" + language + ".mo"));
}

// The ids of a .pot file as xgettext writes it: each msgid, its continued lines joined.
std::vector<std::string> potIds(const std::string& text) {
    // Works line by line: a msgid line opens an entry, lines starting with a quote extend it, and
    // any other line closes it. A long id written as an empty msgid followed by "Start " and
    // "over" therefore comes out as "Start over".
    std::vector<std::string> ids;
    std::istringstream in(text);
    std::string line;
    // Points into ids, so it stays valid only until the next push_back; it is set again straight
    // after each one.
    std::string* current = nullptr;
    // Takes the text between the first quote and the next unescaped one, turning \n and \t into
    // the real characters and dropping the backslash before anything else. For example, the quoted
    // text a\"b comes out as a"b.
    auto unquote = [](const std::string& s) {
        std::string out;
        for (std::size_t i = s.find('"') + 1; i + 1 < s.size() || (i < s.size() && s[i] != '"');
             ++i) {
            if (s[i] == '"') break;
            if (s[i] == '\\' && i + 1 < s.size()) {
                const char c = s[++i];
                out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid ", 0) == 0) {
            ids.push_back(unquote(line));
            current = &ids.back();
        } else if (line.rfind("\"", 0) == 0 && current) {
            *current += unquote(line);
        } else {
            // A msgstr line lands here, which keeps the header's continued lines from being joined
            // to an id. A msgid_plural line does too, since it lacks the space after "msgid", so
            // plural forms are not collected.
            current = nullptr;
        }
    }
    // The header entry of a .pot file has an empty msgid, which is no message to translate.
    ids.erase(std::remove(ids.begin(), ids.end(), std::string()), ids.end());
    return ids;
}

// The "{name}" blanks of a template, in order.
std::vector<std::string> blanks(std::string_view text) {
    std::vector<std::string> out;
    // The search resumes one character after each opening brace, and a brace that is never closed
    // adds nothing.
    for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1))
        if (const auto end = text.find('}', at); end != std::string_view::npos)
            out.emplace_back(text.substr(at, end - at + 1));
    // Sorting lets a translation put its blanks in another order: "{b} of {a}" and "{a}: {b}" both
    // give "{a}", "{b}". Repeats are kept, so a blank used twice must appear twice in the
    // translation as well.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Every text the game shows, found in the sources (and the art tool's words, and the item
// names of the manifest) when the game is built, has its translation in every catalogue,
// with the same blanks for the game to fill.
TEST(Catalogues, EveryMessageOfTheGameIsTranslatedInEveryLanguage) {
    const std::string pot =
        slurp(std::filesystem::path(MIMBLET_BUILD_TREE) / "locale" / "mimblet.pot");
    std::vector<std::string> ids = potIds(pot);
    // Without this floor, a missing or empty .pot file would leave next to nothing to compare and
    // the test would pass.
    ASSERT_GT(ids.size(), 30u) << "the ids were not extracted";
    for (const char* shown :
         {"[type here...]", "To continue, tap the number {number}", "Start over", "Play again",
          "Handwritten", "in the garden", "A grey cat"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), shown), ids.end())
            << shown << " was not extracted";
    // Item names are not taken from the .pot file; they are the "label" entries of the built
    // atlas, and regions without one are skipped.
    const auto atlas = nlohmann::json::parse(slurp(builtAssetDir() + "atlas.json"));
    std::size_t items = 0;
    for (const auto& [name, region] : atlas.at("regions").items())
        if (region.contains("label")) {
            ids.push_back(region.at("label").get<std::string>());
            ++items;
        }
    EXPECT_GT(items, 200u);

    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const ui::MessageCatalogue catalogue = builtCatalogue(language);
        // A set, because a label of the atlas can repeat an id already in the list, and each
        // missing text should count once.
        std::set<std::string> untranslated;
        for (const auto& id : ids) {
            if (!catalogue.has(id)) {
                untranslated.insert(id);
                // A missing id is only recorded, so one run reports how many are lacking and its
                // blanks are not compared as well.
                continue;
            }
            EXPECT_EQ(blanks(catalogue.translate(id)), blanks(id)) << id;
            // The ids are themselves the English wording, so the English catalogue has to map each
            // one to itself.
            if (std::string(language) == "en") {
                EXPECT_EQ(catalogue.translate(id), id) << "English is as the game says it";
            }
        }
        EXPECT_TRUE(untranslated.empty())
            << untranslated.size()
            << " untranslated, the first: " << (untranslated.empty() ? "" : *untranslated.begin());
    }
}

// Covers both separators ("pt_BR" and "fr-CA" keep only the part before them), a bare code, a
// language with no catalogue and an empty device language; the last two end in English.
TEST(Catalogues, TheDeviceLanguageChoosesTheCatalogueAndEnglishIsTheFallback) {
    const std::string locale = builtAssetDir() + "locale/";
    struct Case {
        const char* device;
        const char* language;
        const char* yes;
    };
    const Case cases[] = {{"pt_BR", "pt", "Sim"}, {"fr-CA", "fr", "Oui"}, {"de", "de", "Ja"},
                          {"es_MX", "es", "Sí"},  {"ja_JP", "en", "Yes"}, {"", "en", "Yes"}};
    for (const auto& c : cases) {
        Messages::load(locale, c.device);
        EXPECT_EQ(Messages::language(), c.language) << c.device;
        EXPECT_EQ(tr("Yes"), c.yes) << c.device;
    }
    // A catalogue that cannot be read leaves the game in English, not half translated.
    const auto dir =
        std::filesystem::temp_directory_path() / ("mimblet_locale_" + std::to_string(::getpid()));
    // The folder name carries the process id, so test runs side by side do not share it.
    std::filesystem::create_directories(dir);
    const std::string good = slurp(locale + "fr.mo");
    // The temporary stream closes at the end of this statement, so the half-length file is fully
    // written before it is loaded.
    std::ofstream(dir / "fr.mo", std::ios::binary) << good.substr(0, good.size() / 2);
    // German goes in first, so the failed French load must actively return to English; keeping the
    // previous catalogue would show up as "de".
    Messages::load(locale, "de");
    Messages::load(dir.string() + "/", "fr_FR");
    EXPECT_EQ(Messages::language(), "en");
    EXPECT_EQ(tr("Yes"), "Yes");
    std::filesystem::remove_all(dir);
    // The language outlives this test, so it is put back to English for whatever runs next in the
    // process.
    Messages::useEnglish();
}

TEST(NumberWords, EachLanguageWritesTheNumbersAsTheyAreRead) {
    struct Case {
        int number;
        const char *en, *fr, *de, *es, *pt;
    };
    // The numbers are picked for the irregular spots of each language. French has "deux cents" for
    // 200 but "deux cent seize" for 216, and "quatre-vingts" for 480 but "quatre-vingt-un" for
    // 481. Spanish and Portuguese change "cien" and "cem" to "ciento" and "cento" once something
    // follows. German ends 101 in "eins" but writes "ein" inside 121.
    const Case cases[] = {
        {742, "seven hundred and forty-two", "sept cent quarante-deux",
         "siebenhundertzweiundvierzig", "setecientos cuarenta y dos",
         "setecentos e quarenta e dois"},
        {100, "one hundred", "cent", "einhundert", "cien", "cem"},
        {101, "one hundred and one", "cent un", "einhunderteins", "ciento uno", "cento e um"},
        {115, "one hundred and fifteen", "cent quinze", "einhundertfünfzehn", "ciento quince",
         "cento e quinze"},
        {121, "one hundred and twenty-one", "cent vingt et un", "einhunderteinundzwanzig",
         "ciento veintiuno", "cento e vinte e um"},
        {200, "two hundred", "deux cents", "zweihundert", "doscientos", "duzentos"},
        {216, "two hundred and sixteen", "deux cent seize", "zweihundertsechzehn",
         "doscientos dieciséis", "duzentos e dezesseis"},
        {371, "three hundred and seventy-one", "trois cent soixante et onze",
         "dreihunderteinundsiebzig", "trescientos setenta y uno", "trezentos e setenta e um"},
        {480, "four hundred and eighty", "quatre cent quatre-vingts", "vierhundertachtzig",
         "cuatrocientos ochenta", "quatrocentos e oitenta"},
        {481, "four hundred and eighty-one", "quatre cent quatre-vingt-un",
         "vierhunderteinundachtzig", "cuatrocientos ochenta y uno", "quatrocentos e oitenta e um"},
        {517, "five hundred and seventeen", "cinq cent dix-sept", "fünfhundertsiebzehn",
         "quinientos diecisiete", "quinhentos e dezessete"},
        {622, "six hundred and twenty-two", "six cent vingt-deux", "sechshundertzweiundzwanzig",
         "seiscientos veintidós", "seiscentos e vinte e dois"},
        {777, "seven hundred and seventy-seven", "sept cent soixante-dix-sept",
         "siebenhundertsiebenundsiebzig", "setecientos setenta y siete",
         "setecentos e setenta e sete"},
        {830, "eight hundred and thirty", "huit cent trente", "achthundertdreißig",
         "ochocientos treinta", "oitocentos e trinta"},
        {991, "nine hundred and ninety-one", "neuf cent quatre-vingt-onze",
         "neunhunderteinundneunzig", "novecientos noventa y uno", "novecentos e noventa e um"},
        {999, "nine hundred and ninety-nine", "neuf cent quatre-vingt-dix-neuf",
         "neunhundertneunundneunzig", "novecientos noventa y nueve", "novecentos e noventa e nove"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberWords::say(c.number, "en"), c.en);
        EXPECT_EQ(NumberWords::say(c.number, "fr"), c.fr);
        EXPECT_EQ(NumberWords::say(c.number, "de"), c.de);
        EXPECT_EQ(NumberWords::say(c.number, "es"), c.es);
        EXPECT_EQ(NumberWords::say(c.number, "pt"), c.pt);
    }
    // A language without number words of its own gets the English ones, and 1000 comes back as
    // digits.
    EXPECT_EQ(NumberWords::say(742, "ja"), "seven hundred and forty-two");
    EXPECT_EQ(NumberWords::say(1000, "fr"), "1000");
}

// The whole game on the built art, in each language.
class InEachLanguage : public FinishFixture {};

TEST_F(InEachLanguage, AnUntouchedPlaceholderHidesTheBubble) {
    const std::pair<const char*, const char*> cases[] = {{"en", "[type here...]"},
                                                         {"fr", "[écris ici...]"},
                                                         {"de_CH", "[hier schreiben...]"},
                                                         {"es", "[escribe aquí...]"},
                                                         {"pt_BR", "[digite aqui...]"}};
    for (const auto& [language, placeholder] : cases) {
        SCOPED_TRACE(language);
        // From the second round on, DSPTEXT_TEXT still holds the previous language's placeholder
        // at this point, so the checks below also prove that it is replaced.
        speak(language);
        build();
        toFinishScreen();
        play("tap btnPnlText\n");
        EXPECT_EQ(editor_->txtField->text(), placeholder);
        EXPECT_EQ(Globals::DSPTEXT_TEXT.get(), placeholder);
        play("tap btnDone\n");
        EXPECT_FALSE(cat_->displayText->visible()) << "the placeholder left as it is";
        // Emptied on focus and put back on blur, it still counts as untouched.
        play("tap btnPnlText\nfocus txtField\nblur\ntap btnDone\n");
        EXPECT_EQ(cat_->txt->text(), placeholder);
        EXPECT_FALSE(cat_->displayText->visible());
        // The counterpart of the two cases above: once real text has been typed, the bubble must
        // show, so hiding it always would fail here.
        play("tap btnPnlText\nfocus txtField\ntype Miau\nblur\ntap btnDone\n");
        EXPECT_TRUE(cat_->displayText->visible());
        // Starting over puts the placeholder of the language back.
        play("tap btnStartOver\ntap btnYes\nadvance 700\n");
        EXPECT_EQ(Globals::DSPTEXT_TEXT.get(), placeholder);
    }
}

TEST_F(InEachLanguage, TheGateAsksInTheLanguageAndItsAnswerStillCounts) {
    KeptHttp http; // the panel shares only with a network client at hand
    // The network client and the gate setting are given to the fixture before build(), which puts
    // the game together from them.
    http_ = &http;
    parentalGate_ = platform::ParentalGate::On;
    speak("de");
    build();
    toFinishScreen();
    play("tap btnPnlPhoto\ntap btnMail\n");
    popupParentalGate& gate = *panel_->gate;
    ASSERT_TRUE(gate.visible());
    // The question is made up by the gate, so the expected words are computed from its numbers
    // instead of being written out here.
    const auto& q = gate.question();
    EXPECT_EQ(gate.lblQuestion->text(),
              "Tippen Sie zum Fortfahren auf die Zahl " + NumberWords::say(q.number, "de"));
    for (int i = 0; i < popupParentalGate::kChoices; ++i)
        EXPECT_EQ(gate.lblChoice[std::size_t(i)]->text(),
                  NumberWords::say(q.choices[std::size_t(i)], "de"));
    // q.answer is the number that ends the id of the right choice, so an answer of 1 taps
    // gateChoice1. Exactly one shared item afterwards shows that the translated gate let the mail
    // through.
    play("tap gateChoice" + std::to_string(q.answer) + "\nadvance 1000\n");
    EXPECT_EQ(system_->takeShared().size(), 1u);
}

namespace {

bool inside(const ui::Rect& outer, const ui::Rect& inner) {
    constexpr float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e &&
           inner.x + inner.w <= outer.x + outer.w + e && inner.y + inner.h <= outer.y + outer.h + e;
}

// The tolerance works the other way here: rectangles must share more than half a unit in both
// directions. If one ends at 100, a neighbour starting at 99.6 only touches it, while one starting
// at 99.4 overlaps.
bool overlap(const ui::Rect& a, const ui::Rect& b) {
    constexpr float e = 0.5f;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

// Whether v and every view between it and top are shown (top itself may be hidden: the
// pop-up is laid out all the same).
bool shownUnder(const ui::View* v, const ui::View* top) {
    for (; v && v != top; v = v->parent())
        if (!v->visible()) return false;
    // Reaching the root without meeting top means that v is not under it, which also gives false.
    return v == top;
}

// Depth first, with each view ahead of its children; hidden views are included and left for the
// caller to filter.
void collect(ui::View& v, std::vector<ui::View*>& out) {
    out.push_back(&v);
    for (std::size_t i = 0; i < v.numChildren(); ++i)
        collect(*v.childAt(i), out);
}

// Where the letters of each line of a label are, on the stage: a centred line of a wide
// label covers only its middle.
std::vector<ui::Rect> inkOf(const ui::Label& l, ui::TextEngine& text) {
    const std::string face = ui::TextStyles::resolve(l.styleName());
    const float lineHeight = text.lineHeight(face, l.fontSize());
    std::vector<ui::Rect> out;
    const auto& lines = l.layoutLines().lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float w = text.measure(face, l.fontSize(), lines[i]);
        const float x = l.textAlign() == ui::TextAlign::Left     ? 0
                        : l.textAlign() == ui::TextAlign::Center ? (l.width() - w) / 2
                                                                 : l.width() - w;
        // Two opposite corners are converted, so any scaling of the parents is included in the
        // size. This holds for labels that are not rotated.
        const ui::Point a = l.localToGlobal({x, lineHeight * float(i)});
        const ui::Point b = l.localToGlobal({x + w, lineHeight * float(i + 1)});
        out.push_back({a.x, a.y, b.x - a.x, b.y - a.y});
    }
    return out;
}

bool overlap(const std::vector<ui::Rect>& a, const ui::Rect& b) {
    return std::any_of(a.begin(), a.end(), [&](const ui::Rect& r) { return overlap(r, b); });
}

// What is wrong with the words of the pop-up `top` as they are laid out: a label cut short
// or broken inside a word, one that runs out of a box of set size around it or out of the
// backing, and labels over other labels or over buttons that are not theirs.
std::vector<std::string> layoutFaults(ui::View& top, const ui::View* backing,
                                      ui::TextEngine& text) {
    // Gathers the visible labels and buttons first, because each label is then compared with the
    // others. Nothing stops at the first fault: the result lists them all, each starting with the
    // label's id and text.
    std::vector<ui::View*> views;
    collect(top, views);
    std::vector<ui::Label*> labels;
    std::vector<ui::PressableImage*> buttons;
    for (ui::View* v : views) {
        if (!shownUnder(v, &top)) continue;
        // A label without text has nothing to cut or cover, so it is left out.
        if (auto* l = dynamic_cast<ui::Label*>(v); l && !l->text().empty()) labels.push_back(l);
        if (auto* b = dynamic_cast<ui::PressableImage*>(v)) buttons.push_back(b);
    }
    std::vector<std::string> faults;
    for (ui::Label* l : labels) {
        const std::string name = l->id() + " \"" + l->text() + "\"";
        const ui::TextLayout& layout = l->layoutLines();
        if (layout.truncated) faults.push_back(name + " is cut short");
        // Each line but the last ends where the text has a space or a hyphen.
        std::size_t at = 0;
        for (std::size_t i = 0; i + 1 < layout.lines.size(); ++i) {
            at = l->text().find(layout.lines[i], at);
            // If a line does not occur word for word in the text, positions can no longer be
            // trusted, so the check ends for this label.
            if (at == std::string::npos) break;
            at += layout.lines[i].size();
            const char before = layout.lines[i].empty() ? ' ' : layout.lines[i].back();
            if (at < l->text().size() && l->text()[at] != ' ' && l->text()[at] != '\n' &&
                before != ' ' && before != '-')
                faults.push_back(name + " is broken inside a word after \"" + layout.lines[i] +
                                 "\"");
        }
        const ui::Rect box = l->globalBounds();
        // Climbs up to and including top. Only ancestors with both width and height set count as
        // boxes. This check and the backing check use the label's whole bounds, not just its
        // letters, so they are stricter than the overlap checks below.
        for (const ui::View* a = l->parent(); a && a != top.parent(); a = a->parent())
            if (a->hasExplicitWidth() && a->hasExplicitHeight() && !inside(a->globalBounds(), box))
                faults.push_back(name + " runs out of " + a->id());
        if (backing && !inside(backing->globalBounds(), box))
            faults.push_back(name + " runs off the backing");
        const auto ink = inkOf(*l, text);
        // Comparing addresses takes each pair once and leaves out the label itself; which of the
        // two is named first means nothing.
        for (ui::Label* other : labels)
            if (other < l && std::any_of(ink.begin(), ink.end(), [&](const ui::Rect& r) {
                    return overlap(inkOf(*other, text), r);
                }))
                faults.push_back(name + " lies over " + other->id());
        // A button with the same parent as the label counts as its own, so a caption on its button
        // is no fault.
        for (ui::PressableImage* b : buttons)
            if (b->parent() != l->parent() && overlap(ink, b->globalBounds()))
                faults.push_back(name + " lies over " + b->id());
    }
    return faults;
}

// The number in 100 to 999 whose words are widest in the language, and the next two.
std::array<int, 3> widestNumbers(ui::TextEngine& text, const std::string& language) {
    // Measures all 900 numbers and sorts them from wide to narrow, with equal widths putting the
    // larger number first. The widest words are the likeliest to wrap or run out of their box, so
    // they stand in for the rest.
    std::vector<std::pair<float, int>> widths;
    for (int n = 100; n <= 999; ++n)
        widths.push_back({text.measure("Duzuv", 19, NumberWords::say(n, language)), n});
    std::sort(widths.rbegin(), widths.rend());
    return {widths[0].second, widths[1].second, widths[2].second};
}

} // namespace

// Every pop-up with the words of each language, set in the game's own faces: German is the
// longest, and nothing may be cut, run off its backing or lie over something else.
class LayoutInEachLanguage : public InEachLanguage {
  protected:
    void SetUp() override {
        InEachLanguage::SetUp();
        // With no faces loaded the measurements would mean nothing, so setup fails here.
        ASSERT_GT(faces_.loadFacesFromManifest(builtAssetDir() + "fonts"), 0);
        // The game lays its text out with the same engine that layoutFaults() measures with, so
        // the two agree on widths and line heights.
        textOverride_ = &faces_;
    }
    platform::SdlTextEngine faces_;
};

// Each language gets a fresh store and game. Faults from all pop-ups are collected and reported
// together at the end of the round, so one bad pop-up does not hide the next.
TEST_F(LayoutInEachLanguage, NoTextIsCutOrOverlapping) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        speak(language);
        openStore();
        build();
        std::vector<std::string> faults;
        auto check = [&](const char* what, ui::View& popup, const ui::View* backing) {
            for (const auto& f : layoutFaults(popup, backing, faces_))
                faults.push_back(std::string(what) + ": " + f);
        };
        // For framed pop-ups the frame's own picture is the backing that text must stay on; views
        // checked with nullptr have no such limit.
        auto frame = [&](const char* what, PopUpFrame& popup) {
            check(what, popup, popup.picture);
        };

        // These pop-ups are measured without being opened, which works because shownUnder()
        // ignores whether top itself is visible.
        frame("reset features", *main_->page1->resetCatMessage);
        frame("reset accessories", *main_->page2->resetCatMessage);
        frame("start over", *startOver_);
        check("text editor", *editor_, nullptr);
        for (auto outcome :
             {popupImageSaved::Outcome::Saved, popupImageSaved::Outcome::Full,
              popupImageSaved::Outcome::NoRoom, popupImageSaved::Outcome::CannotWrite}) {
            // Each outcome is shown and measured in turn, since the notice has to fit in all of
            // its states.
            panel_->imageSavedMess->show(outcome);
            frame("saved notice", *panel_->imageSavedMess);
        }
        // Hidden again before the scripted taps go on, as is the refused-delete notice further
        // down.
        panel_->imageSavedMess->setVisible(false);
        popupGallery& gallery = *main_->home->photoGallery;
        frame("delete question", *gallery.deleteFavourite);
        for (auto outcome :
             {popupDeleteRefused::Outcome::NoRoom, popupDeleteRefused::Outcome::CannotWrite}) {
            gallery.deleteRefused->show(outcome);
            frame("refused delete", *gallery.deleteRefused);
        }
        gallery.deleteRefused->setVisible(false);
        // Empty, then with one favourite that is no picture: the gallery's two notes.
        play("tap btnGallery\nsettle 2000\n");
        EXPECT_TRUE(gallery.findById("txtEmpty")->effectivelyVisible());
        check("empty gallery", gallery, nullptr);
        const std::string garbage = "not a picture at all";
        // The bytes are stored without being checked as a picture, which is what lets the gallery
        // meet an entry it cannot read.
        ASSERT_EQ(Favourites(*store_).addJpeg(
                      std::span(reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size())),
                  Favourites::AddResult::Stored);
        // The gallery is closed and opened again so that it shows the entry just added behind its
        // back.
        play("tap btnClose\ntap btnGallery\nsettle 2000\n");
        ASSERT_TRUE(gallery.findById("txtUnreadable"));
        check("gallery", gallery, nullptr);
        // The gate with the widest numbers of the language, in each of its holders.
        const auto widest = widestNumbers(faces_, Messages::language());
        play("tap btnClose\ntap btnMoregames\nsettle 1000\n");
        ASSERT_TRUE(game_->app().moreGamesPage->lblConnectionError->effectivelyVisible());
        check("more games", *game_->app().moreGamesPage, nullptr);
        for (popupParentalGate* gate :
             {panel_->gate, gallery.gate, game_->app().moreGamesPage->gate}) {
            // The words are set straight on the labels, so they no longer match the gate's own
            // question; only their size matters here. The widest number appears both in the
            // question and as the first choice.
            gate->lblQuestion->setText(popupParentalGate::questionText(widest[0]));
            for (std::size_t i = 0; i < 3; ++i)
                gate->lblChoice[i]->setText(popupParentalGate::inWords(widest[i]));
            frame("gate", *gate);
        }
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
        for (const auto& f : faults)
            std::cerr << language << ": " << f << "\n";
        // The game goes before the store it uses, and the store before its file is deleted.
        // Removing the file gives the next language an empty gallery again, which the txtEmpty
        // check relies on.
        game_.reset();
        store_.reset();
        std::filesystem::remove(dir_ / "Mimblet.sqlite");
    }
}

// A favourite kept in French with its bubble untouched, dressed again in German: the bubble
// holds the German placeholder and stays hidden, as if it had been made in German.
TEST_F(InEachLanguage, AFavouriteKeepsItsPlaceholderUntouchedInAnotherLanguage) {
    speak("fr");
    build();
    toFinishScreen();
    play("tap btnPnlPhoto\ntap btnFavorite\nadvance 1100\ntap btnDone\ntap btnClose\n");
    ASSERT_TRUE(Favourites(*store_).readLook(1));
    // Only the game is dropped; the store stays open and carries the favourite over to the German
    // game.
    game_.reset();

    speak("de");
    build();
    play("tap btnGallery\nsettle 5000\ntap btnEdit\nadvance 700\n");
    ASSERT_EQ(Globals::CURRENT_PAGE.get(), 3);
    EXPECT_EQ(Globals::DSPTEXT_TEXT.get(), "[hier schreiben...]");
    EXPECT_FALSE(cat_->displayText->visible());
    // Closing the text panel judges the text again. Had the French placeholder been carried over
    // as it was, it would differ from the German one, count as typed text and bring up the bubble.
    play("tap btnPnlText\ntap btnDone\n");
    EXPECT_FALSE(cat_->displayText->visible());
}

// The buttons with words show the language's own face, from the one sheet of that
// language's words; the others are never decoded.
TEST_F(InEachLanguage, TheWordButtonsComeFromTheLanguagesOwnSheet) {
    // English words sit on the general "navigation" sheet, while the other languages each have a
    // sheet of their own. Regional codes such as fr_BE must lead to the sheet of the base
    // language.
    const std::pair<const char*, const char*> cases[] = {{"en", "navigation"},
                                                         {"de", "words-de"},
                                                         {"fr_BE", "words-fr"},
                                                         {"es", "words-es"},
                                                         {"pt_PT", "words-pt"}};
    for (const auto& [language, sheet] : cases) {
        SCOPED_TRACE(language);
        speak(language);
        build();
        for (const char* button : {"btnStart", "btnYes", "btnDone", "btnStartOver"}) {
            // Stops the test on a missing region before the next line reads through the pointer.
            ASSERT_TRUE(Images::region(button));
            EXPECT_EQ(Images::region(button)->sheet, sheet) << button;
        }
        // A width above zero marks a decoded sheet. In the German round only words-de may have
        // one; in the English round none of the four may.
        for (const char* other : {"words-de", "words-fr", "words-es", "words-pt"})
            EXPECT_EQ(Images::sheet(other)->width() > 0, std::string(other) == sheet) << other;
        // The game is dropped before the next language, whose check would fail if this round's
        // sheet were still decoded.
        game_.reset();
    }
}
