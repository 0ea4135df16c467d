#pragma once

#include "Canvas.h"
#include "Typefaces.h"

namespace ostinel::artwork
{
// Prints every control's name, scale, end labels and positions on the
// faceplate, each placed from the panel's layout table.
void drawLegends (Canvas& canvas, const Typefaces& typefaces);
} // namespace ostinel::artwork
