// A stored favourite as the gallery opens it: the text under "Favourite1" is looked at
// (Base64, then the picture's header), laid in the strip, and decoded into the picture the
// strip shows.

#include "FuzzSupport.h"
#include "GameContext.h"
#include "LightServices.h"
#include "classes/Favourites.h"
#include "classes/Globals.h"
#include "driver/Driver.h"
#include "driver/StateJson.h"
#include "gallery/popupGallery.h"
#include "platform/PictureCodec.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"
#include "ui/TextStyles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::FixedGlyphText text;
    ui::TextStyles::setEngine(&text);
    // Every job runs on the loop, at the poll after it was queued.
    static platform::BackgroundWork work(platform::BackgroundWork::Mode::MainLoopSlices);
    static LightServices& light = *[] {
        auto* l = new LightServices;
        l->textInFront = &text;
        l->backgroundInFront = &work;
        return l;
    }();

    fuzzing::MemoryStore store;
    store.set(Favourites::keyOf(1), std::string(reinterpret_cast<const char*>(data), size));
    ui::Scheduler scheduler;
    ui::Stage stage{800, 480};
    GameOptions options;
    // No asset folder: the buttons get empty pictures, which is all this needs.
    options.assetDir = "/nonexistent-assets/";
    light.storeInFront = &store;
    light.openIn("/nonexistent-data");
    GameContext context{options, light.services(), scheduler, stage};
    Globals::setUp(context);

    {
        auto* gallery = stage.root().add<popupGallery>(context, 800.f, 480.f);
        gallery->setVisible(true);
        // Each step's result arrives at the worker's next poll, on the loop.
        for (int i = 0; i < 16; ++i) {
            work.poll();
            scheduler.advance(0);
        }
        (void)Driver::reportLine(StateJson::gallery(gallery->describe()));
        stage.root().removeAllChildren();
    }
    Globals::SHA_OBJ = nullptr;
    ui::TextStyles::setEngine(nullptr);
    return 0;
}
