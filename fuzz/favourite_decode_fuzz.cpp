// A stored favourite as the gallery opens it: the text under "Favourite1" is looked at
// (Base64, then the picture's header), laid in the strip, and decoded into the picture the
// strip shows.

#include "FuzzSupport.h"
#include "GameContext.h"
#include "classes/Favourites.h"
#include "classes/Globals.h"
#include "gallery/popupGallery.h"
#include "platform/PictureCodec.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"
#include "ui/TextStyles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::FixedGlyphText text;
    static platform::PictureCodec codec;
    ui::TextStyles::setEngine(&text);

    fuzzing::MemoryStore store;
    store.set(Favourites::keyOf(1), std::string(reinterpret_cast<const char*>(data), size));
    ui::Scheduler scheduler;
    ui::Stage stage{800, 480};
    GameContext context;
    // No asset folder: the buttons get empty pictures, which is all this needs.
    context.assetDir = "/nonexistent-assets/";
    context.store = &store;
    context.codec = &codec;
    context.scheduler = &scheduler;
    context.stage = &stage;
    Globals::setUp(context);

    {
        auto* gallery = stage.root().add<popupGallery>(800.f, 480.f);
        gallery->setVisible(true);
        // Without a worker each step's result arrives at the clock's next turn.
        for (int i = 0; i < 16; ++i)
            scheduler.advance(0);
        (void)gallery->describe().dump(-1, ' ', false,
                                       nlohmann::ordered_json::error_handler_t::replace);
        stage.root().removeAllChildren();
    }
    Globals::SHA_OBJ = nullptr;
    ui::TextStyles::setEngine(nullptr);
    return 0;
}
