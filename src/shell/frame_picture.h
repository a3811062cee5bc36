#pragma once
// A frame image of the core as a Qt image, one pixel per pixel, for the windows that show
// frames as pictures (the animation preview, the Sprite List).

#include <QImage>

#include "display/animation.h"

namespace kestrel {

QImage FramePicture(const AnimationImage& image);

}  // namespace kestrel
