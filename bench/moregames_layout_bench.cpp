// The more-games page with a long feed: reading the feed's text into elements, and the
// layout that places every game as a tile, against the 50 ms the page may take for tens of
// thousands of games; and a tile's title label given an endless title.
#include "GameContext.h"
#include "LightServices.h"
#include "moregames/MoreToviGames.h"
#include "platform/Xml.h"
#include "ui/Label.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"
#include "ui/TextEngine.h"
#include "ui/TextStyles.h"
#include "ui/Utf8.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Glyphs of a fixed width, so the labels of the built tiles cost a measurement but no font.
class FixedText : public ui::TextEngine {
  public:
    bool hasFace(std::string_view) const override { return true; }
    float measure(std::string_view, float, std::string_view text) override {
        return 8.f * float(text.size());
    }
    float lineHeight(std::string_view, float) override { return 18; }
    ui::BitmapPtr render(std::string_view, float, std::string_view text, uint32_t) override {
        return std::make_shared<ui::Bitmap>(std::max(1, int(text.size()) * 8), 18);
    }
};

// A feed as the maker would write it: groups of 30 games with titles, icons and links.
std::string feedOf(int games) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MoreGames>\n<Language Locale=\"en\">\n";
    for (int i = 0; i < games; ++i) {
        if (i % 30 == 0) {
            if (i > 0) xml += "</Group>\n";
            xml += "<Group Title=\"Group " + std::to_string(i / 30) + "\">\n";
        }
        const std::string id = "game-" + std::to_string(i);
        xml += "<Game id=\"" + id + "\" Title=\"The game number " + std::to_string(i) +
               "\" Icon=\"http://games.example/moregames/icons/" + id +
               ".png\" Link=\"https://games.example/" + id + "\"/>\n";
    }
    return xml + "</Group>\n</Language>\n</MoreGames>\n";
}

void BM_ParseFeed(benchmark::State& state) {
    const std::string xml = feedOf(int(state.range(0)));
    for (auto _ : state) {
        auto parsed = platform::parseXml(xml, {3, 400'000});
        benchmark::DoNotOptimize(parsed.root);
    }
    state.counters["feed_MB"] = double(xml.size()) / 1e6;
}
BENCHMARK(BM_ParseFeed)->Arg(1000)->Arg(40000)->Unit(benchmark::kMillisecond);

// parseXML on a page that is on the stage, as after the feed's reply: every tile placed,
// the dots made, the pages near the first built. The page is reset between runs, untimed.
void BM_LayoutFeed(benchmark::State& state) {
    FixedText text;
    ui::TextStyles::setEngine(&text);
    ui::Scheduler scheduler;
    ui::Stage stage(800, 480);
    const fs::path dir =
        fs::temp_directory_path() / ("mimblet_bench_moregames_" + std::to_string(::getpid()));
    LightServices light;
    light.textInFront = &text;
    light.openIn(dir);
    GameContext context{GameOptions{}, light.services(), scheduler, stage};
    auto* page = stage.root().addChild(std::make_unique<MoreToviGames>(context));
    auto parsed = platform::parseXml(feedOf(int(state.range(0))), {3, 400'000});

    for (auto _ : state) {
        state.PauseTiming();
        page->initComponent();
        page->xmlData = *parsed.root;
        state.ResumeTiming();
        page->parseXML();
        page->checkPageDisplay();
        benchmark::DoNotOptimize(page->tiles().data());
    }
    state.counters["tiles"] = double(page->tiles().size());
    state.counters["pages"] = double(page->totalPages.get());
    stage.root().removeAllChildren();
    ui::TextStyles::setEngine(nullptr);
    light.store.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_LayoutFeed)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Glyphs of a fixed width, measured by walking the text as a font library does, so a
// measurement costs in proportion to its length.
class WalkingText : public FixedText {
  public:
    float measure(std::string_view, float, std::string_view text) override {
        return 8.f * float(ui::utf8::length(text));
    }
};

// A tile's title label (114 wide, two lines) laying out a title of N characters: one word
// without spaces, or words of six letters. The time should not grow with N.
void BM_TitleLabel(benchmark::State& state) {
    WalkingText text;
    ui::TextStyles::setEngine(&text);
    const auto chars = std::size_t(state.range(0));
    const std::string unit = state.range(1) == 0 ? "W" : "Wobble ";
    std::string title;
    while (title.size() < chars)
        title += unit;
    title.resize(chars);
    ui::Label label("tileTitle");
    label.setWidth(114);
    label.setMaxLines(2);
    for (auto _ : state) {
        label.setText({});
        label.setText(title);
        benchmark::DoNotOptimize(label.layoutLines().lines.data());
    }
    ui::TextStyles::setEngine(nullptr);
}
BENCHMARK(BM_TitleLabel)
    ->ArgNames({"chars", "words"})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({200'000, 0})
    ->Args({200'000, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
