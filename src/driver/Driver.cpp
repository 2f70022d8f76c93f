/*
 * Carries out parsed script commands against a running game and writes JSON lines about it. run()
 * reads a script line by line, has each line parsed and passes the command to execute(), which
 * turns it into stage input, clock steps, waits or reports. Controls are found by id at the moment
 * a command runs, so a script sees the view tree as the earlier commands left it. The state line
 * joins fixed values with named sections, callbacks that are evaluated anew for each report. A
 * command that cannot run throws DriverError, which ends the script in run().
 */
#include "driver/Driver.h"

#include "Game.h"
#include "Mimblet_iOS_opt.h"
#include "classes/Globals.h"
#include "classes/Images.h"
#include "driver/StateJson.h"
#include "gallery/popupGallery.h"
#include "moregames/MoreToviGames.h"
#include "parts/popupParentalGate.h"
#include "platform/BackgroundWork.h"
#include "platform/Crypto.h"
#include "platform/DesktopSystem.h"
#include "platform/HttpClient.h"
#include "platform/ImageCodec.h"
#include "platform/KeyValueStore.h"
#include "platform/RecordingAudio.h"
#include "ui/List.h"
#include "ui/Stage.h"
#include "views/Cat.h"
#include "views/Home.h"
#include "views/MainView.h"
#include "views/Page1.h"
#include "views/Page2.h"

#include <chrono>
#include <istream>
#include <ostream>

namespace {

using Kind = DriverCommand::Kind;

// Two spellings, ctrl+shift+z and ctrl+y, give the same Redo key. A name that matches no test here
// becomes Search, so "search" itself needs no line of its own.
ui::Key keyNamed(const std::string& name) {
    if (name == "back") return ui::Key::Back;
    if (name == "home") return ui::Key::Home;
    if (name == "menu") return ui::Key::Menu;
    if (name == "ctrl+z") return ui::Key::Undo;
    if (name == "ctrl+shift+z" || name == "ctrl+y") return ui::Key::Redo;
    return ui::Key::Search;
}

// Commands that only look at the game; they still run once it has exited.
bool observes(Kind kind) {
    return kind == Kind::State || kind == Kind::Store || kind == Kind::Screenshot ||
           kind == Kind::Quit;
}

} // namespace

// The sections registered here read the game only when state() calls them, through the captured
// this, so the game's views need not be final yet but the driver must stay where it is in memory.
// Their order of registration is their order in the state line.
Driver::Driver(Game& game, std::ostream& out) : game_(game), out_(out) {
    // Sections the game fills in as it grows; until their owner adds them they report
    // nothing happened.
    addSection("music", [] { return nlohmann::ordered_json(false); });
    addSection("sounds", [] { return nlohmann::ordered_json::array(); });
    // The main view's one-second timer behind the ambient cat sounds.
    addSection("timer", [this] {
        const ui::Timer& timer = game_.app().main->timer;
        return nlohmann::ordered_json{{"running", timer.running()},
                                      {"count", timer.currentCount()}};
    });
    addSection("opened", [] { return nlohmann::ordered_json::array(); });
    addSection("shared", [] { return nlohmann::ordered_json::array(); });
    // The more-games page while it is shown, null otherwise.
    addSection("moreGames", [this] {
        // The page object can exist without being on the stage, so both are tested; a page that is
        // off stage reports null like a missing one.
        const MoreToviGames* page = game_.app().moreGamesPage;
        return page && page->stage() ? StateJson::moreGames(page->describeState())
                                     : nlohmann::ordered_json(nullptr);
    });
    // The cat's history of looks: whether a step can be taken back or again, and how many
    // steps can be taken back.
    addSection("undo", [this] {
        const LookHistory& h = game_.app().main->cat->history();
        return nlohmann::ordered_json{
            {"canUndo", h.canUndo()}, {"canRedo", h.canRedo()}, {"depth", h.depth()}};
    });
    // The category buttons of both dressing screens that are locked against a surprise.
    addSection("locks", [this] {
        auto ids = nlohmann::ordered_json::array();
        const MainView& main = *game_.app().main;
        // The casts give both screens one pointer type, which the braced list needs in order to be
        // looped over.
        for (const CategoryScreen* screen : {static_cast<const CategoryScreen*>(main.page1),
                                             static_cast<const CategoryScreen*>(main.page2)})
            for (const auto& b : screen->buttons)
                if (b.lock == CategoryScreen::Lock::Locked) ids.push_back(b.button->id());
        return ids;
    });
    // The parental gate that is asking, wherever it stands; null while none is shown.
    addSection("parentalGate", [this] {
        const popupParentalGate* shown = nullptr;
        // The visitor is called for further views after a match, so the first test keeps the first
        // visible gate found. For a view of another class the cast gives null and the search
        // simply goes on.
        game_.stage().visit([&](const ui::ViewInfo& info) {
            if (shown || !info.visible) return;
            shown = dynamic_cast<const popupParentalGate*>(info.view);
        });
        return shown ? StateJson::parentalGate(shown->describe()) : nlohmann::ordered_json(nullptr);
    });
    // The favourites gallery of the home screen, shown or not: it loads from start-up on.
    addSection("gallery", [this] {
        const popupGallery* gallery = game_.app().main->home->photoGallery;
        return gallery ? StateJson::gallery(gallery->describe()) : nlohmann::ordered_json(nullptr);
    });
    // The art set the pictures were decoded from: 1, 2 or 3 pixels a logical unit.
    addSection("art", [] { return nlohmann::ordered_json{{"density", Images::density()}}; });
}

// Replacing a section keeps its place in the list, so the order of keys in the state line does not
// depend on who supplied the callback last. A new name goes to the end.
void Driver::addSection(std::string name, Section section) {
    for (auto& [n, s] : sections_) {
        if (n == name) {
            s = std::move(section);
            return;
        }
    }
    sections_.emplace_back(std::move(name), std::move(section));
}

// The callbacks keep the raw pointers, so a recorder passed here must outlive the last call of
// state(). A null recorder leaves the sections registered earlier under those names in force.
void Driver::addRecorders(platform::RecordingAudio* audio, platform::RecordingSystem* system) {
    if (audio) {
        addSection("music", [audio] { return nlohmann::ordered_json(audio->musicPlaying()); });
        addSection("sounds",
                   [audio] { return nlohmann::ordered_json(audio->takeStartedEffects()); });
    }
    if (system) {
        addSection("opened", [system] { return nlohmann::ordered_json(system->takeOpened()); });
        addSection("shared", [system] {
            auto list = nlohmann::ordered_json::array();
            for (const auto& f : system->takeShared())
                list.push_back({{"path", f.path}, {"title", f.title}, {"text", f.text}});
            return list;
        });
    }
}

// Blank lines and comments count towards the line number too, so an error names the line as an
// editor shows it. Only DriverError is turned into status 2; other exceptions leave this method.
int Driver::run(std::istream& script, std::ostream& err) {
    std::string line;
    int number = 0;
    while (!quit_ && std::getline(script, line)) {
        ++number;
        try {
            auto command = parseDriverLine(line, number);
            if (command) execute(*command);
        } catch (const DriverError& e) {
            // The report is flushed before the error is printed, so that the lines written before
            // the failure come out ahead of it when both streams go to the same place.
            out_.flush();
            err << e.what() << std::endl;
            return 2;
        }
    }
    // This closing line is also written when the script stopped at quit, but not after a bad line,
    // which has returned already.
    if (game_.exited()) report(nlohmann::ordered_json{{"exited", true}});
    return 0;
}

// Finds the first view with the wanted id in the order the stage visits them. When several share
// the id, hidden ones are passed over as long as visibility is required, so a visible one further
// on still wins. Having met a hidden one only decides which error is thrown. The reference is good
// only while the view lives, so callers look it up again for each command.
ui::View& Driver::control(const DriverCommand& command, bool mustBeVisible) {
    ui::View* found = nullptr;
    bool seenHidden = false;
    game_.stage().visit([&](const ui::ViewInfo& info) {
        if (found || info.view->id() != command.id) return;
        // The visit hands out const views, while input and focus need a changeable one, hence the
        // cast.
        if (info.visible || !mustBeVisible)
            found = const_cast<ui::View*>(info.view);
        else
            seenHidden = true;
    });
    if (!found)
        throw DriverError(command.line, seenHidden ? "control '" + command.id + "' is not visible"
                                                   : "no control '" + command.id + "'");
    return *found;
}

// Gives the point where a pointer command lands: the middle of the control, or of one list entry
// or tile when the command carries a number. Bounds with x 100 and width 40 give 120. It can
// scroll a list on the way, so it is more than a query.
std::pair<float, float> Driver::centre(const DriverCommand& command) {
    // tile#N: the more-games page's tile N (from 0), wherever it lies.
    if (command.entry && command.id == "tile") {
        // The id "tile" with a number is caught before any view is looked up; "tap tile" without a
        // number goes on to the ordinary search by id.
        const MoreToviGames* page = game_.app().moreGamesPage;
        auto at = page && page->stage() ? page->tileCentre(size_t(*command.entry)) : std::nullopt;
        if (!at)
            throw DriverError(command.line, "the more-games page shows no tile " +
                                                std::to_string(*command.entry));
        return {at->x, at->y};
    }
    ui::View& view = control(command);
    ui::Rect r = view.globalBounds();
    if (command.entry) {
        auto* list = dynamic_cast<ui::List*>(&view);
        if (!list) throw DriverError(command.line, "control '" + command.id + "' is not a list");
        // Entries count from 0, so a list of 5 accepts 0 to 4. The parser admits no negative
        // number, which keeps the cast to size_t from wrapping.
        if (size_t(*command.entry) >= list->size())
            throw DriverError(command.line,
                              "list '" + command.id + "' has " + std::to_string(list->size()) +
                                  " entries, no entry " + std::to_string(*command.entry));
        // Scrolling comes first because it can move the entry; bounds read before it could point
        // at the old place.
        list->ensureIndexIsVisible(size_t(*command.entry));
        r = list->rendererBounds(size_t(*command.entry));
    }
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// After the exit the early return comes before any lookup, so a command that names an unknown
// control raises no error then.
void Driver::execute(const DriverCommand& c) {
    if (game_.exited() && !observes(c.kind)) return;
    ui::Stage& stage = game_.stage();
    switch (c.kind) {
    case Kind::Advance:
        game_.scheduler().advance(c.a);
        break;
    case Kind::Tap: {
        // The point is worked out once, so the release lands where the press did even if the press
        // moves or hides the control.
        auto [x, y] = centre(c);
        stage.pointerDown({x, y});
        stage.pointerUp({x, y});
        break;
    }
    case Kind::Press: {
        auto [x, y] = centre(c);
        stage.pointerDown({x, y});
        break;
    }
    case Kind::Release: {
        // Unlike in a tap, the control is looked up afresh: the release follows it if it has moved
        // since the press, and fails if it is no longer visible.
        auto [x, y] = centre(c);
        stage.pointerUp({x, y});
        break;
    }
    case Kind::Out:
        stage.pointerOut(control(c));
        break;
    case Kind::Down:
        stage.pointerDown({float(c.a), float(c.b)});
        break;
    case Kind::Move:
        stage.pointerMove({float(c.a), float(c.b)});
        break;
    case Kind::Up:
        stage.pointerUp({float(c.a), float(c.b)});
        break;
    case Kind::Drag: {
        // The way is split into ten equal moves so that the game sees a path and not one jump.
        // With DX 50 the moves land 5, 10 and so on up to 50 to the right of the start, and the
        // release repeats the last point. The offsets are multiplied as floats before the
        // division, so no fraction is lost to integer arithmetic.
        auto [x, y] = centre(c);
        stage.pointerDown({x, y});
        constexpr int kSteps = 10;
        for (int i = 1; i <= kSteps; ++i)
            stage.pointerMove({x + float(c.a) * i / kSteps, y + float(c.b) * i / kSteps});
        stage.pointerUp({x + float(c.a), y + float(c.b)});
        break;
    }
    case Kind::Key:
        game_.keyDown(keyNamed(c.text));
        break;
    case Kind::Focus: {
        ui::View& view = control(c);
        stage.setFocus(&view);
        // The stage decides whether a view can take the focus, so the result is read back; a view
        // it did not accept is reported as an error.
        if (stage.focused() != &view)
            throw DriverError(c.line, "control '" + c.id + "' is not a text area");
        break;
    }
    case Kind::Type:
        // The text goes to whatever holds the focus, so an earlier focus command, or a tap that
        // gave focus, has to come first.
        if (!stage.focused())
            throw DriverError(c.line, "type needs a focused text area (use focus ID)");
        stage.textInput(c.text);
        break;
    case Kind::Blur:
        stage.setFocus(nullptr);
        break;
    case Kind::Deactivate:
        game_.deactivate();
        break;
    case Kind::Activate:
        game_.activate();
        break;
    case Kind::Settle:
        settle(c.a);
        break;
    case Kind::State:
        report(state());
        break;
    case Kind::Store:
        report(store());
        break;
    case Kind::Screenshot: {
        auto shot = game_.screenshot();
        // A missing picture and a failed write give the same error. The picture is tested first,
        // so an empty result is never dereferenced.
        if (!shot || !game_.context().codec.savePng(*shot, c.text))
            throw DriverError(c.line, "cannot write the screenshot to '" + c.text + "'");
        break;
    }
    case Kind::Quit:
        // The flag takes effect in run(), which tests it before reading the next line.
        quit_ = true;
        break;
    }
}

// Ending with std::endl flushes each line, so a program reading the output gets a report as soon
// as it is written.
void Driver::report(const nlohmann::ordered_json& line) {
    out_ << reportLine(line) << std::endl;
}

// The indent of -1 keeps the whole value on one line; line breaks inside texts are escaped by the
// JSON writer and cannot split it.
std::string Driver::reportLine(const nlohmann::ordered_json& line) {
    // Texts reach the report from outside the game's control: bytes typed by the player, an
    // identifier read back from the store. A byte that is not UTF-8 becomes U+FFFD instead
    // of stopping the whole run, and everything else is reported as it is.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Waits in real time, not on the game's scheduler, until no work is pending or ms have passed,
// whichever is first. Results already waiting are delivered by the first poll, so "settle 0" still
// hands those over without resting. Running out of time is no error; the state line shows what is
// left in "pending".
void Driver::settle(double ms) {
    using Clock = std::chrono::steady_clock;
    auto end = Clock::now() + std::chrono::duration<double, std::milli>(ms);
    auto& ctx = game_.context();
    game_.pollWork();
    while (game_.workPending() && Clock::now() < end) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // Each rest lasts 1 to 10 ms: with 25 ms left it is 10, and with under 1 ms left the cast
        // gives 0, which is raised to 1. Short rests matter because only one source is waited on
        // at a time, and the other is looked at again after each slice.
        int slice = int(std::max<long long>(1, std::min<long long>(left, 10)));
        // Rest where the work is: the network when a transfer is under way, else the worker.
        if (ctx.http.pending() > 0)
            ctx.http.wait(slice);
        else
            ctx.background.waitForResult(slice);
        // Delivering a result can start new work, which is why the loop asks again whether
        // anything is pending.
        game_.pollWork();
    }
}

// Lists the views in the order the stage visits them, hidden ones included. Views without an id
// are left out, since no command could name them.
nlohmann::ordered_json Driver::views() {
    auto list = nlohmann::ordered_json::array();
    game_.stage().visit([&](const ui::ViewInfo& v) {
        if (v.view->id().empty()) return;
        auto& entry = list.emplace_back(nlohmann::ordered_json{
            {"id", v.view->id()},
            {"x", v.x},
            {"y", v.y},
            {"ax", v.ax},
            {"ay", v.ay},
            {"w", v.w},
            {"h", v.h},
            {"visible", v.visible},
            {"alpha", v.alpha},
            {"brightness", v.brightness},
            {"source",
             v.source ? nlohmann::ordered_json(*v.source) : nlohmann::ordered_json(nullptr)},
            {"text", v.text ? nlohmann::ordered_json(*v.text) : nlohmann::ordered_json(nullptr)}});
        // Only views with words for a screen reader carry them.
        if (!v.view->accessibleLabel().empty()) entry["label"] = v.view->accessibleLabel();
    });
    return list;
}

// The fixed values before the loop can be overwritten by a section of the same name, while
// "pending" and "views" are set after it and would replace such a section. Section names should
// therefore differ from these keys.
nlohmann::ordered_json Driver::state() {
    nlohmann::ordered_json s;
    s["page"] = Globals::CURRENT_PAGE.get();
    s["exited"] = game_.exited();
    s["time"] = game_.scheduler().now();
    s["globals"] = StateJson::globals();
    for (auto& [name, section] : sections_)
        s[name] = section();
    // What "settle" left under way.
    auto& ctx = game_.context();
    s["pending"] = {{"http", ctx.http.pending()}, {"background", ctx.background.pending()}};
    s["views"] = views();
    return s;
}

// Numbers are reported as they are, texts only by their length in bytes and their SHA-256. Two
// reports can thus be compared for a change while long texts stay out of the line.
nlohmann::ordered_json Driver::store() const {
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    auto describe = [&keys](const std::string& key, const platform::KeyValueStore::Value& value) {
        if (auto* number = std::get_if<double>(&value)) {
            keys[key] = {{"type", "number"}, {"value", *number}};
        } else {
            // A value that is no number has to be a string here; a further alternative in the
            // variant would make std::get throw.
            const auto& text = std::get<std::string>(value);
            keys[key] = {
                {"type", "text"}, {"length", text.size()}, {"sha256", platform::sha256Hex(text)}};
        }
    };
    const platform::KeyValueStore& kv = game_.context().store;
    for (const auto& key : kv.keys())
        if (auto value = kv.get(key)) describe(key, *value);
    return {{"store", keys}};
}
