/*
 * Two tests, editable and empty, pick an index into states, where 1 and 3 are the disabled ones.
 */
#include "renderers/myTxtInput.h"

std::string_view myTxtInput::stateOf(const ui::TextArea& area) {
    const bool prompt = area.text().empty();
    if (!area.editable()) return prompt ? states[3] : states[1];
    return prompt ? states[2] : states[0];
}

bool myTxtInput::inDisabledStates(std::string_view state) {
    return state == states[1] || state == states[3];
}
