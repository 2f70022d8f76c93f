/*
 * Interpolates the target view's alpha linearly; without a target, nothing happens.
 */
#include "ui/Fade.h"

#include "ui/View.h"

namespace ui {

void Fade::apply(float eased) {
    if (target_) target_->setAlpha(alphaFrom + (alphaTo - alphaFrom) * eased);
}

} // namespace ui
