#pragma once

#include <string>

// The game's one voice on standard error. Warnings are what a player would want to know
// happened (a store moved aside, a feed that did not load); notes are the detail shown only
// with --verbose. Each distinct warning is said once per run, however often it happens, so a
// feed that fails on every visit of the page does not fill the terminal.
namespace platform::log {

enum class Category { App, Store, Network, Sharing, Gallery, System };

enum class Verbosity { Normal, Verbose };

void setVerbosity(Verbosity verbosity);

// Said once per run for each distinct category and text.
void warn(Category category, const std::string& text);

// Said only with --verbose, every time.
void note(Category category, const std::string& text);

// Forgets the warnings already said, for tests.
void forgetSaid();

} // namespace platform::log
