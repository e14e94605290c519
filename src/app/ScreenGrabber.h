#pragma once
// The screen grabber: after a short pause to place the mouse, the user
// spans a rectangle of the screen with the mouse or the arrow keys; on
// Enter or a double click its characters become clipboard text.

#include <functional>
#include <string>

#include "tv/Screen.h"

namespace tv {
class TProgram;
}

namespace quillon {

// The characters of the rectangle between two corners (either order), row
// by row, each row ended by CR LF, less the final character.
std::string grabbedText(const tv::TScreenBuffer& screen, tv::TPoint a, tv::TPoint b);

// How a grabbed cell is shown: attribute xor 127, letters A-Z and a-z with
// their case swapped.
tv::TScreenCell grabbedLook(tv::TScreenCell cell);

// Runs the whole grab on the program's screen; `deliver` receives the text
// when the grab ended with Enter or a double click.
void runScreenGrabber(tv::TProgram& app, const std::function<void(const std::string&)>& deliver);

}  // namespace quillon
