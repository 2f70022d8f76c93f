// A catalogue file from the assets: it is read, and every id it holds translates to what it
// holds, or it is refused as malformed with a reason. Nothing else: no crash, no read past
// the bytes, no other exception.

#include "ui/MessageCatalogue.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const ui::MessageCatalogue catalogue = ui::MessageCatalogue::parse(bytes);
        for (const auto& id : catalogue.ids())
            if (!catalogue.has(id) || catalogue.translate(id).empty()) std::abort();
    } catch (const ui::MessageCatalogue::Malformed& e) {
        if (std::string_view(e.what()).empty()) std::abort();
    }
    return 0;
}
