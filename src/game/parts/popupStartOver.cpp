#include "parts/popupStartOver.h"

#include "GameContext.h"
#include "classes/Globals.h"
#include "classes/Messages.h"
#include "parts/popupText.h"
#include "platform/Audio.h"
#include "views/Cat.h"
#include "views/MainView.h"

popupStartOver::popupStartOver(MainView& main, GameContext& context, popupText& editor, float width,
                               float height)
    : ConfirmationPopup("startOverMessage", width, height, tr("Start over with a new cat?")),
      main_(main), context_(context), editor_(editor) {}

void popupStartOver::confirmed() {
    // The slide home shows the finish screen as the player left it: its picture is taken
    // before anything is reset, with the question already gone.
    setVisible(false);
    main_.keepOutgoingPicture(MainView::Direction::Backward);
    main_.timer.reset();
    // The new cat and its empty bubble are one step of the history: taking it back gives the
    // whole look back.
    main_.cat->changeLook([this] {
        main_.cat->defaultLook();
        Globals::DSPTEXT_TEXT = popupText::placeholder();
        Globals::DSPTEXT_STYLE = "duzuvFont";
        Globals::DSPTEXT_COLOR = 0x8E175B;
        Globals::DSPTEXT_FONTSIZE = 24;
        Globals::DSPTEXT_BUBBLE = std::nullopt;
        editor_.init();
        main_.cat->displayText->setPosition(0, 0);
        main_.cat->displayText->setVisible(false);
    });
    if (Globals::SOUND_PLAYING) {
        context_.audio.stop(Globals::SND_CHANNEL);
        if (on_music_start) on_music_start();
    }
    main_.goToPage(0, MainView::Direction::Backward);
}
