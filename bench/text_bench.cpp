// The speech bubble's text with the real fonts: laying out and drawing a bubble of 120
// characters mixing scripts and emoji, against the 2 ms a change of the bubble may take.
// The fonts come from the build's asset folder (MIMBLET_ASSET_DIR in the environment, else
// the folder beside the benchmark) and the fallbacks from the machine's Noto faces.
#include "platform/SdlTextEngine.h"
#include "ui/Bitmap.h"
#include "ui/BitmapRenderer.h"
#include "ui/Label.h"
#include "ui/Stage.h"
#include "ui/TextStyles.h"
#include "ui/Utf8.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string fontDir() {
    if (const char* dir = std::getenv("MIMBLET_ASSET_DIR")) return std::string(dir) + "/fonts";
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path() / "../assets/fonts").string();
}

// 120 characters: a bit of each script a player may type, and emoji with a skin tone.
std::string mixedBubble() {
    const std::string parts[] = {"Bonjour ça va ? ", "Zażółć gęślą jaźń ", "Привет ",
                                 "こんにちは世界 ",  "你好，小猫 ",        "שלום חתול ",
                                 "مرحبا قطة ",       "สวัสดีแมว ",           "😺🎩🌈👍🏽 "};
    std::string text;
    for (std::size_t i = 0; ui::utf8::length(text) < 120; ++i)
        text += parts[i % std::size(parts)];
    return text.substr(0, ui::utf8::offsetOf(text, 120));
}

// 120 characters of accented Latin, which the game's faces draw themselves.
std::string latinBubble() {
    std::string text;
    while (ui::utf8::length(text) < 120)
        text += "Bonjour ça va ? Zażółć gęślą jaźń ";
    return text.substr(0, ui::utf8::offsetOf(text, 120));
}

// Lays out and draws the bubble's label as the bubble does (centred, wrapped to its room,
// with a line limit), into a bitmap. face: 0 Duzuv, 1 TektonPro, 2 Ravie; text: 0 mixed
// scripts, 1 Latin only.
void BM_Bubble(benchmark::State& state) {
    const char* faces[] = {"Duzuv", "TektonPro", "Ravie"};
    const float sizes[] = {18, 16, 14};
    const auto f = std::size_t(state.range(0));
    platform::SdlTextEngine engine;
    if (engine.loadFacesFromManifest(fontDir()) == 0) {
        state.SkipWithError("no fonts.json: set MIMBLET_ASSET_DIR to the build's asset folder");
        return;
    }
    ui::TextStyles::setEngine(&engine);
    ui::Stage stage(240, 160);
    auto* label = stage.root().add<ui::Label>("txt");
    label->setStyleName(faces[f]);
    label->setFontSize(sizes[f]);
    label->setTextAlign(ui::TextAlign::Center);
    label->setWidth(220);
    label->setMaxLines(6);
    const std::string text = state.range(1) == 0 ? mixedBubble() : latinBubble();
    auto target = std::make_shared<ui::Bitmap>(240, 160);
    ui::BitmapRenderer renderer(target);
    // The faces a text needs are opened at its first showing; the timed runs are the ones
    // after, as when the player types.
    label->setText(text);
    stage.draw(renderer);
    bool other = false;
    for (auto _ : state) {
        // Every run a new text of the same length: nothing of the last layout is reused.
        other = !other;
        label->setText(other ? text + " " : text);
        stage.draw(renderer);
        benchmark::DoNotOptimize(target->data());
    }
    state.counters["lines"] = double(label->layoutLines().lines.size());
    ui::TextStyles::setEngine(nullptr);
}
BENCHMARK(BM_Bubble)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"face", "latin"})
    ->Unit(benchmark::kMillisecond);

// The first showing of such a bubble in a fresh engine: finding and opening every fallback
// face, the large CJK one among them.
void BM_MixedScriptBubbleFirstShowing(benchmark::State& state) {
    const std::string text = mixedBubble();
    for (auto _ : state) {
        platform::SdlTextEngine engine;
        if (engine.loadFacesFromManifest(fontDir()) == 0) {
            state.SkipWithError("no fonts.json: set MIMBLET_ASSET_DIR to the build's asset folder");
            return;
        }
        ui::TextStyles::setEngine(&engine);
        ui::Stage stage(240, 160);
        auto* label = stage.root().add<ui::Label>("txt", text);
        label->setStyleName("Duzuv");
        label->setFontSize(18);
        label->setWidth(220);
        label->setMaxLines(6);
        ui::BitmapRenderer renderer(std::make_shared<ui::Bitmap>(240, 160));
        stage.draw(renderer);
        ui::TextStyles::setEngine(nullptr);
    }
}
BENCHMARK(BM_MixedScriptBubbleFirstShowing)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
