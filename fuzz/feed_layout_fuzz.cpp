// The more-games feed as the page reads it: the XML parse with the page's limits, the
// layout of the games in pages of tiles under their groups' titles, and paging through them.

#include "FuzzSupport.h"
#include "GameContext.h"
#include "LightServices.h"
#include "driver/Driver.h"
#include "driver/StateJson.h"
#include "moregames/MoreGamesSlot.h"
#include "ui/Scheduler.h"
#include "ui/Stage.h"
#include "ui/TextStyles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::FixedGlyphText text;
    ui::TextStyles::setEngine(&text);
    // Every job runs on the loop, at the poll after it was queued.
    static platform::BackgroundWork work(platform::BackgroundWork::Mode::MainLoopSlices);
    static fuzzing::MemoryStore store;
    static LightServices& light = *[] {
        auto* l = new LightServices;
        l->textInFront = &text;
        l->backgroundInFront = &work;
        l->storeInFront = &store;
        l->openIn("/nonexistent-data");
        return l;
    }();

    const std::string feedAddress = "http://feed.test/moregames/componenta.xml";
    fuzzing::QueuedHttp http(feedAddress, std::string(reinterpret_cast<const char*>(data), size));
    ui::Scheduler scheduler;
    ui::Stage stage{800, 480};
    GameOptions options;
    options.settings.xmlPath = feedAddress;
    options.settings.appId = "mimblet";
    light.httpInFront = &http;
    GameContext context{options, light.services(), scheduler, stage};

    MoreGamesSlot slot(std::make_unique<MoreToviGames>(context));
    MoreToviGames& page = slot.page();
    page.on_close = [&slot] { slot.hide(); };
    slot.show(stage.root());
    // The feed's reply, its reading and layout on the loop, then the icons it asks for.
    for (int round = 0; round < 8 && (http.pending() > 0 || work.pending() > 0); ++round) {
        http.deliver();
        while (work.pending() > 0)
            work.poll();
    }

    const int pages = page.totalPages;
    if (pages < 0 || page.pageDisp < 1 || (pages > 0 && page.pageDisp > pages)) std::abort();
    for (int i = 0; i < 3; ++i) {
        page.btnRight_Clik();
        scheduler.advance(1000);
    }
    page.btnLeft_Clik();
    scheduler.advance(1000);
    if (pages > 0 && (page.pageDisp < 1 || page.pageDisp > pages)) std::abort();

    // What the driver would report of the page, titles from the feed included.
    (void)Driver::reportLine(StateJson::moreGames(page.describeState()));
    for (std::size_t n = 0; n < page.tiles().size() && n < 24; ++n)
        (void)page.tileCentre(n);

    page.btnClose_Clik();
    ui::TextStyles::setEngine(nullptr);
    return 0;
}
