// A settings file laid over the shipped values: it either loads, with every key in the form
// its rule asks for, or is refused with one line naming the file.

#include "platform/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Settings settings;
    settings.apiKey = "MB7K2Q9XA";
    settings.appId = "mimblet";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        settings.overlayText(text, "fuzz.toml");
        if (settings.apiKey.size() != 9 || settings.appId.empty()) std::abort();
    } catch (const platform::SettingsError& e) {
        const std::string what = e.what();
        if (what.rfind("settings file fuzz.toml", 0) != 0 || what.find('\n') != std::string::npos)
            std::abort();
    }
    return 0;
}
