#include "platform/BrowserStorage.h"

#include <emscripten.h>

#include <map>
#include <utility>

namespace platform {

namespace {

// The copies under way, by the number the page's callback hands back.
std::map<int, KeyValueStore::CommitDone>& underWay() {
    static std::map<int, KeyValueStore::CommitDone> copies;
    return copies;
}
int nextCopy = 1;
void (*wakeLoop)() = nullptr;

} // namespace

} // namespace platform

// The page's FS.syncfs callback: 0 when IndexedDB has the copy, 1 when its quota refused it,
// 2 for any other refusal.
extern "C" EMSCRIPTEN_KEEPALIVE void mimblet_storage_copied(int copy, int outcome) {
    using FlushResult = platform::KeyValueStore::FlushResult;
    auto& copies = platform::underWay();
    const auto found = copies.find(copy);
    if (found == copies.end()) return;
    auto done = std::move(found->second);
    copies.erase(found);
    done(outcome == 0   ? FlushResult::Stored
         : outcome == 1 ? FlushResult::NoRoom
                        : FlushResult::CannotWrite);
    if (platform::wakeLoop) platform::wakeLoop();
}

namespace platform {

void setBrowserStorageWake(void (*wake)()) {
    wakeLoop = wake;
}

void copyToBrowserStorage(KeyValueStore::CommitDone done) {
    const int copy = nextCopy++;
    underWay().emplace(copy, std::move(done));
    // Each copy carries everything written so far, so copies started close together all end
    // with what the last one found; IDBFS runs them one after another.
    EM_ASM(
        {
            var copy = $0;
            FS.syncfs(
                false, function(err) {
                    var outcome = 0;
                    if (err) {
                        console.warn('mimblet: the store could not be saved in the browser', err);
                        var name = (err && (err.name || (err.target && err.target.error &&
                                                         err.target.error.name))) || '';
                        outcome = String(name).indexOf('Quota') >= 0 ? 1 : 2;
                    }
                    try {
                        Module['_mimblet_storage_copied'](copy, outcome);
                    } catch (e) {
                        // The game has ended meanwhile; nobody waits for the answer.
                    }
                });
        },
        copy);
}

} // namespace platform
