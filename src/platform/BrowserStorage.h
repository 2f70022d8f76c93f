#pragma once

#include "platform/KeyValueStore.h"

namespace platform {

// The browser keeps the data folder in memory and copies it to IndexedDB on request
// (emscripten's IDBFS). This starts such a copy of the whole file system and calls done once
// it has finished (Stored) or was refused: NoRoom when the browser's quota is used up,
// CannotWrite for every other refusal. done is called from the page's event loop, after
// which wake is called, so that a loop that rests comes round to draw what done changed.
void copyToBrowserStorage(KeyValueStore::CommitDone done);
void setBrowserStorageWake(void (*wake)());

} // namespace platform
