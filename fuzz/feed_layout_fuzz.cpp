// The more-games feed as the page reads it: the XML parse with the page's limits, the
// layout of the games in pages of tiles under their groups' titles, and paging through them.

#include "FuzzSupport.h"
#include "GameContext.h"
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

    const std::string feedAddress = "http://feed.test/moregames/componenta.xml";
    fuzzing::QueuedHttp http(feedAddress, std::string(reinterpret_cast<const char*>(data), size));
    ui::Scheduler scheduler;
    ui::Stage stage{800, 480};
    GameContext context;
    context.settings.xmlPath = feedAddress;
    context.settings.appId = "mimblet";
    context.scheduler = &scheduler;
    context.stage = &stage;
    context.http = &http;

    MoreGamesSlot slot(std::make_unique<MoreToviGames>(context));
    MoreToviGames& page = slot.page();
    page.on_close = [&slot] { slot.hide(); };
    slot.show(stage.root());
    // Without a worker the feed is read and laid out inside its reply.
    http.deliver();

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
