/*
 * Plays keyframed values: setPaths takes the duration from the latest keyframe, and apply turns
 * the eased fraction back into milliseconds and gives the setters their interpolated values.
 */
#include "ui/Animate.h"

#include <algorithm>

namespace ui {

void Animate::setPaths(std::vector<MotionPath> paths) {
    paths_ = std::move(paths);
    double end = 0;
    for (const auto& p : paths_)
        if (!p.keyframes.empty()) end = std::max(end, p.keyframes.back().time);
    setDuration(end);
}

float Animate::valueAt(const std::vector<Keyframe>& k, double time) {
    if (k.empty()) return 0;
    if (time <= k.front().time) return k.front().value;
    for (std::size_t i = 1; i < k.size(); ++i) {
        // Keyframes (0, 10) and (200, 30) at time 50 give f = 0.25 and the value 15.
        if (time <= k[i].time) {
            const double span = k[i].time - k[i - 1].time;
            const double f = span > 0 ? (time - k[i - 1].time) / span : 1.0;
            return float(k[i - 1].value + (k[i].value - k[i - 1].value) * f);
        }
    }
    return k.back().value;
}

void Animate::apply(float eased) {
    const double t = eased * duration();
    for (const auto& p : paths_)
        if (p.setter) p.setter(valueAt(p.keyframes, t));
}

} // namespace ui
