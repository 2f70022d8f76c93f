#include "platform/Settings.h"

#include <toml++/toml.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace platform {
namespace {

enum class Form { ApiKey, Address, Folder, Name };

struct KeyRule {
    const char* name;
    std::string Settings::*field;
    Form form;
};

const std::array<KeyRule, 7> kKeys{{
    {"api_key", &Settings::apiKey, Form::ApiKey},
    {"upload_url", &Settings::uploadUrl, Form::Address},
    {"uploads_folder", &Settings::uploadsFolder, Form::Folder},
    {"share_page_url", &Settings::sharePageUrl, Form::Address},
    {"site_url", &Settings::siteUrl, Form::Address},
    {"xml_path", &Settings::xmlPath, Form::Address},
    {"app_id", &Settings::appId, Form::Name},
}};

bool isAddress(const std::string& v) {
    for (const char* scheme : {"http://", "https://"}) {
        std::string s = scheme;
        if (v.size() > s.size() && v.compare(0, s.size(), s) == 0) return true;
    }
    return false;
}

// Empty when the value has the form its key needs, else what is wrong with it.
std::string formProblem(Form form, const std::string& v) {
    switch (form) {
    case Form::ApiKey:
        if (v.size() != 9) return "must be 9 characters long";
        for (unsigned char c : v)
            if (!std::isdigit(c) && !std::isupper(c)) return "must hold only digits and capital letters";
        return {};
    case Form::Address:
        return isAddress(v) ? std::string{} : "must be an http:// or https:// address";
    case Form::Folder:
        if (!isAddress(v)) return "must be an http:// or https:// address";
        return v.back() == '/' ? std::string{} : "must end with '/'";
    case Form::Name:
        return v.empty() ? "must not be empty" : std::string{};
    }
    return {};
}

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw SettingsError("settings file " + path + ": " + what);
}

} // namespace

void Settings::overlayFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) fail(path, "cannot be read");

    toml::table table;
    try {
        table = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        std::ostringstream where;
        where << path << " line " << e.source().begin.line;
        fail(where.str(), std::string(e.description()));
    }

    for (auto&& [key, node] : table) {
        std::string name(key.str());
        std::string where = path + " line " + std::to_string(node.source().begin.line);
        const KeyRule* rule = nullptr;
        for (const auto& k : kKeys)
            if (name == k.name) rule = &k;
        if (!rule) fail(where, "unknown key '" + name + "'");
        const auto* text = node.as_string();
        if (!text) fail(where, "key '" + name + "' must be a text in double quotes");
        std::string value = text->get();
        if (auto problem = formProblem(rule->form, value); !problem.empty())
            fail(where, "key '" + name + "' " + problem);
        this->*(rule->field) = std::move(value);
    }
}

void Settings::requireComplete(const std::string& sources) const {
    for (const auto& k : kKeys)
        if ((this->*(k.field)).empty())
            throw SettingsError("setting '" + std::string(k.name) + "' is given by no settings file (" +
                                sources + ")");
}

Settings Settings::load(const std::string& shippedPath, const std::string& chosenPath) {
    Settings s;
    std::string sources;
    std::error_code ec;
    if (std::filesystem::exists(shippedPath, ec)) {
        s.overlayFile(shippedPath);
        sources = shippedPath;
    } else {
        sources = shippedPath + " is missing";
    }
    if (!chosenPath.empty()) {
        s.overlayFile(chosenPath);
        sources += ", " + chosenPath;
    }
    s.requireComplete(sources);
    return s;
}

std::string Settings::chosenPath(const std::string& commandLineConfig) {
    if (!commandLineConfig.empty()) return commandLineConfig;
    const char* env = std::getenv("MIMBLET_CONFIG");
    return env ? std::string(env) : std::string{};
}

} // namespace platform
