#pragma once
// Message boxes and the input box.

#include <string>

#include "tv/Geometry.h"

namespace tv {

// Kinds (low bits) and buttons.
constexpr uint16_t mfWarning = 0x0000;
constexpr uint16_t mfError = 0x0001;
constexpr uint16_t mfInformation = 0x0002;
constexpr uint16_t mfConfirmation = 0x0003;
constexpr uint16_t mfYesButton = 0x0100;
constexpr uint16_t mfNoButton = 0x0200;
constexpr uint16_t mfOKButton = 0x0400;
constexpr uint16_t mfCancelButton = 0x0800;
constexpr uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
constexpr uint16_t mfOKCancel = mfOKButton | mfCancelButton;

// Shows text ("\r" starts a line, character 3 centres it) in a box sized to
// the text and centred on the desktop; returns cmOK, cmYes, cmNo or
// cmCancel (also for Esc).
uint16_t messageBox(const std::string& msg, uint16_t options);
// The same in a box of the caller's size (a rectangle with a = 0,0 is
// centred on the desktop).
uint16_t messageBoxRect(const TRect& r, const std::string& msg, uint16_t options);
// Asks for one line of text; s is changed only when the box ends with OK.
uint16_t inputBox(const std::string& title, const std::string& label, std::string& s, int limit);
uint16_t inputBoxRect(const TRect& r, const std::string& title, const std::string& label, std::string& s, int limit);

// Puts the centring character before every line that lacks it.
std::string centredLines(const std::string& text);

// Help context given to message boxes (0 = none); the program can set it.
extern uint16_t messageBoxHelpCtx;

}  // namespace tv
