// Feeds and icons from a server that misbehaves: each ends in a bounded outcome the player
// can see (the connection-error label, or the stand-in icon), never in a page that waits
// for ever or a phone that runs out of memory.
#include "PictureHeaders.h"
#include "moregames_fixture.h"

#include <thread>

namespace {

class MoreGamesBadInput : public MoreGamesTest {
  protected:
    void extraRoutes() override {
        auto fixed = [this](const std::string& path, std::string body, int status = 200) {
            server_.routes.Get(path,
                               [body, status](const httplib::Request&, httplib::Response& res) {
                                   res.status = status;
                                   res.set_content(body, "application/octet-stream");
                               });
        };
        fixed("/bad/html.xml", "<html><body><p>Service unavailable</body></html>");
        fixed("/bad/well-formed-html.xml",
              "<!-- proxy --><html><head><title>Sign in</title></head><body><p>Please sign in to "
              "this network.</p></body></html>");
        fixed("/bad/other-xml.xml",
              "<rss version=\"2.0\"><channel><title>News</title></channel></rss>");
        fixed("/bad/text.xml", "games are coming soon");
        fixed("/bad/json.xml", R"({"games": []})");
        fixed("/bad/truncated.xml",
              "<MoreGames><Language Locale=\"en\"><Group Title=\"Puzzles\"><Game id=\"a\"");
        fixed("/bad/two-roots.xml", "<MoreGames/><MoreGames/>");
        fixed(
            "/bad/entities.xml",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE MoreGames [\n <!ENTITY lol \"lol\">\n"
            " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
            " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n]>\n"
            "<MoreGames><Language Locale=\"en\"><Group Title=\"&lol3;\"><Game Title=\"&lol3;\" "
            "Icon=\"x\" Link=\"https://games.example/\"/></Group></Language></MoreGames>");
        fixed("/bad/status500.xml", feedXml({{"en", {{"Puzzles", games("a")}}}}), 500);
        fixed("/bad/huge.xml", "<MoreGames>" + std::string(20u << 20, ' ') + "</MoreGames>");
        std::string crowd = "<MoreGames>";
        for (int i = 0; i < 500'000; ++i)
            crowd += "<x/>";
        fixed("/bad/crowd.xml", crowd + "</MoreGames>");
        // One byte a second, for as long as the client listens.
        server_.routes.Get(
            "/bad/slow.xml", [this](const httplib::Request&, httplib::Response& res) {
                res.set_chunked_content_provider(
                    "application/xml", [this](size_t, httplib::DataSink& sink) {
                        for (int i = 0; i < 10 && !server_.released(); ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        return !server_.released() && sink.write("<", 1);
                    });
            });

        fixed("/icons/notapicture.png", "GIF89a, or rather, not a picture at all");
        fixed("/icons/truncated.png", iconPng_.substr(0, iconPng_.size() / 2));
        fixed("/icons/huge.png", pngHeaderOnly(30000, 30000));
        fixed("/icons/hugest.png", pngHeaderOnly(2147483647u, 2147483647u));
        fixed("/icons/hugejpeg.png", jpegHeaderOnly(65500, 65500));
        fixed("/icons/oversize.png", iconPng_ + std::string(3u << 20, '\0'));
    }

    void openAt(const std::string& path) {
        page().xml_path = server_.url(path);
        openAgain();
    }

    void expectConnectionError() {
        MoreToviGames& p = page();
        EXPECT_TRUE(p.lblConnectionError->visible());
        EXPECT_FALSE(p.LoaderBar->visible());
        EXPECT_TRUE(p.LOADING);
        EXPECT_TRUE(p.tiles().empty());
        EXPECT_EQ(p.grpPages->numChildren(), 0u);
        EXPECT_EQ(p.titleText->text(), "");
    }
};

TEST_F(MoreGamesBadInput, AFeedThatCannotBeUsedShowsTheConnectionError) {
    // A short total time, so the slow server's reply is given up on soon.
    page().feedOptions.totalTimeoutMs = 1200;
    for (const char* path :
         {"/bad/html.xml", "/bad/well-formed-html.xml", "/bad/other-xml.xml", "/bad/text.xml",
          "/bad/json.xml", "/bad/truncated.xml", "/bad/two-roots.xml", "/bad/entities.xml",
          "/bad/status500.xml", "/bad/huge.xml", "/bad/crowd.xml", "/bad/slow.xml",
          "/bad/no-such-feed.xml"}) {
        SCOPED_TRACE(path);
        openAt(path);
        expectConnectionError();
        tap(page().btnClose);
    }
}

TEST_F(MoreGamesBadInput, NoServerAtAllShowsTheConnectionError) {
    page().xml_path = "http://127.0.0.1:1/moregames/componenta.xml";
    openAgain();
    expectConnectionError();
}

// After a failed load the arrows do nothing and the close button still closes.
TEST_F(MoreGamesBadInput, AfterAFailedLoadOnlyCloseAnswers) {
    openAt("/bad/html.xml");
    tap(page().btnRight);
    tap(page().btnLeft);
    advance(2000);
    EXPECT_EQ(page().pageDisp, 1);
    EXPECT_FLOAT_EQ(page().scroller->horizontalScrollPosition(), 0);
    tap(page().btnClose);
    EXPECT_FALSE(slot_->shown());

    // The next opening starts afresh: the label goes and the good feed is laid out.
    page().xml_path = server_.url("/moregames/componenta.xml");
    open(feedXml({{"en", {{"Puzzles", games("a b")}}}}));
    EXPECT_FALSE(page().lblConnectionError->visible());
    EXPECT_EQ(page().tiles().size(), 2u);
}

// The error offers to try again: the retry button under the label starts the feed afresh
// on the same page, and goes with the label once the feed arrives.
TEST_F(MoreGamesBadInput, RetryAfterAFailedLoadStartsTheFeedAgain) {
    setFeed(feedXml({{"en", {{"Puzzles", games("a b c")}}}}), 500);
    openAgain();
    expectConnectionError();
    MoreToviGames& p = page();
    ASSERT_TRUE(p.btnRetry->visible());
    const ui::Rect retry = p.btnRetry->globalBounds(), label = p.lblConnectionError->globalBounds();
    EXPECT_GE(retry.w, 44);
    EXPECT_GE(retry.h, 44);
    EXPECT_GE(retry.y, label.y + label.h) << "the button lies under the words";
    EXPECT_NEAR(retry.x + retry.w / 2, p.width() / 2, 1);
    EXPECT_LE(retry.y + retry.h, p.height());

    // Still failing: the error comes back with its button.
    tap(p.btnRetry);
    settle();
    expectConnectionError();
    EXPECT_TRUE(p.btnRetry->visible());

    setFeed(feedXml({{"en", {{"Puzzles", games("a b c")}}}}));
    tap(p.btnRetry);
    settle();
    EXPECT_TRUE(slot_->shown()) << "retrying keeps the page open";
    EXPECT_FALSE(p.lblConnectionError->visible());
    EXPECT_FALSE(p.btnRetry->visible());
    EXPECT_EQ(p.tiles().size(), 3u);
    EXPECT_EQ(p.titleText->text(), "Puzzles");
}

// An icon that is no picture, cut short, declares a huge size (up to 2147483647 x 2147483647
// pixels), is over the size cap or is missing shows the stand-in picture; the good one
// beside them still loads.
TEST_F(MoreGamesBadInput, BadIconsShowTheStandInAndSpareTheOthers) {
    std::vector<FeedGame> list;
    for (const char* icon :
         {"ok", "notapicture", "truncated", "huge", "hugest", "hugejpeg", "oversize", "missing"})
        list.push_back({icon, icon, icon});
    open(feedXml({{"en", {{"Puzzles", list}}}}));
    ASSERT_EQ(page().tiles().size(), 8u);
    for (const GameTile* tile : page().tiles()) {
        SCOPED_TRACE(tile->Title);
        const bool good = tile->Title == "ok";
        EXPECT_EQ(tile->iconState(),
                  good ? GameTile::IconState::Loaded : GameTile::IconState::Failed);
        EXPECT_EQ(tile->icon()->sourceName(), good ? "icon" : "imgNoIcon");
        EXPECT_EQ(tile->loader(), nullptr);
        ASSERT_TRUE(tile->icon()->bitmap());
        EXPECT_GT(tile->icon()->bitmap()->width(), 0);
    }
}

// Tens of thousands of games: every tile is placed, but only the pages near the one shown
// are built and fetch their icons, so the network and memory stay bounded; paging on
// builds the pages that come near.
TEST_F(MoreGamesBadInput, TensOfThousandsOfGamesArePlacedAndBuiltNearThePageShown) {
    constexpr int kGames = 40'000;
    std::vector<FeedGame> list;
    // Icons from an address nobody answers, so that they fail at once.
    for (int i = 0; i < kGames; ++i)
        list.push_back(
            {"g" + std::to_string(i), "g" + std::to_string(i), "http://127.0.0.1:1/icon.png"});
    open(feedXml({{"en", {{"Everything", list}}}}));

    MoreToviGames& p = page();
    ASSERT_EQ(p.tiles().size(), std::size_t(kGames));
    EXPECT_EQ(p.totalPages, kGames / 8);
    EXPECT_FALSE(p.LOADING);
    const GameTile& last = *p.tiles().back();
    EXPECT_FLOAT_EQ(last.x(), float(kGames / 8 - 1) * 534 + 401);
    EXPECT_FLOAT_EQ(last.y(), 164);

    auto built = [&] {
        std::size_t n = 0;
        for (const GameTile* t : p.tiles())
            n += t->built();
        return n;
    };
    const std::size_t window = (MoreToviGames::kBuildWindow + 1) * 8;
    EXPECT_EQ(built(), window);
    EXPECT_TRUE(p.tiles()[window - 1]->built());
    EXPECT_FALSE(p.tiles()[window]->built());

    // The lit dot stays in the middle under the viewport, though the row is far wider.
    auto litDotCentre = [&] {
        const ui::Rect dot = p.grpPages->childAt(std::size_t(p.pageDisp - 1))->globalBounds();
        return dot.x + dot.w / 2;
    };
    const ui::Rect viewport = p.scroller->globalBounds();
    EXPECT_NEAR(litDotCentre(), viewport.x + viewport.w / 2, 1);

    tap(p.btnRight);
    EXPECT_EQ(built(), window + 8);
    EXPECT_TRUE(p.tiles()[window + 7]->built());
    EXPECT_NEAR(litDotCentre(), viewport.x + viewport.w / 2, 1);

    // Far from the first page, its tiles let go of their children and icons again.
    for (int i = 0; i < MoreToviGames::kKeepWindow + 1; ++i) {
        advance(1000);
        tap(p.btnRight);
    }
    EXPECT_EQ(p.pageDisp, MoreToviGames::kKeepWindow + 3);
    EXPECT_FALSE(p.tiles()[0]->built());
    EXPECT_EQ(p.tiles()[0]->numChildren(), 0u);
    EXPECT_FALSE(p.tiles()[8]->built()); // page 2, one page past the window
    EXPECT_TRUE(p.tiles()[16]->built()); // page 3, at its edge
    EXPECT_LE(built(), std::size_t(2 * MoreToviGames::kKeepWindow + 1) * 8);
    // Paging back builds the first page anew, its icon loading again.
    for (int i = 0; i < MoreToviGames::kKeepWindow; ++i) {
        advance(1000);
        tap(p.btnLeft);
    }
    EXPECT_TRUE(p.tiles()[0]->built());
    EXPECT_EQ(p.tiles()[0]->iconState(), GameTile::IconState::Loading);
    settle();
    EXPECT_EQ(p.tiles()[0]->iconState(), GameTile::IconState::Failed);
}

// A reply that arrives after the page was closed and opened again belongs to the old
// opening and is not laid out.
TEST_F(MoreGamesBadInput, AReplyOfAnEarlierOpeningIsIgnored) {
    server_.stop();
    // (routes cannot be added to a running server: this test uses a server of its own)
    TestHttpServer server;
    server.routes.set_keep_alive_max_count(1);
    std::atomic<int> served{0};
    server.routes.Get("/late.xml", [&](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ++served;
        res.set_content(
            "<MoreGames><Language Locale=\"en\"><Group Title=\"Old\"><Game Title=\"old\" "
            "Icon=\"http://127.0.0.1:1/x.png\" "
            "Link=\"https://games.example/old\"/></Group></Language>"
            "</MoreGames>",
            "application/xml");
    });
    server.routes.Get("/now.xml", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<MoreGames><Language Locale=\"en\"><Group Title=\"New\"><Game Title=\"new\" "
            "Icon=\"http://127.0.0.1:1/x.png\" "
            "Link=\"https://games.example/new\"/></Group></Language>"
            "</MoreGames>",
            "application/xml");
    });
    server.start();

    page().xml_path = server.url("/late.xml");
    slot_->show(stage_.root());
    http_.poll();
    tap(page().btnClose);
    page().xml_path = server.url("/now.xml");
    slot_->show(stage_.root());
    settle();
    // Give the late reply its time to arrive, were it still wanted.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    settle();

    EXPECT_EQ(tileTitles(), (std::vector<std::string>{"new"}));
    EXPECT_EQ(page().titleText->text(), "New");
    EXPECT_EQ(page().totalPages, 1);
    EXPECT_EQ(page().grpPages->numChildren(), 1u);
    slot_.reset();
    stage_.root().removeAllChildren();
    server.stop();
}

} // namespace
