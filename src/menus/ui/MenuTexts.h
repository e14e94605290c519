#pragma once
// Texts only the menu window and its dialog show; the rest are the menu
// project's texts shared with the batch verbs.

#include "menus/MenuMessages.h"

namespace quillon::msg {

inline constexpr const char* kInsertLineButton = "Insert ~l~ine";
inline constexpr const char* kMoveButton = "~M~ove";
inline constexpr const char* kTryButton = "Tr~y~";
inline constexpr const char* kMenuCloseAnyway = "The menu list was not saved.\rClose the window all the same?";
inline constexpr const char* kMenuListDamaged = "Parts of menu.lst could not be read:";

inline constexpr const char* kEntryStyleLabel = "~E~ntrystyle:";
inline constexpr const char* kKindMenuItem = "Menu~i~tem";
inline constexpr const char* kKindSubmenu = "Su~b~menu";
inline constexpr const char* kInsertBefore = "Insert before";
inline constexpr const char* kMenuEntryLabel = "~M~enuentry:";
inline constexpr const char* kHotkeyLabel = "Ho~t~key:";
inline constexpr const char* kKeycodeLabel = "~K~eycode:";
inline constexpr const char* kCommandLabel = "Comm~a~nd:";
inline constexpr const char* kHelpContextLabel = "He~l~pcontext:";
inline constexpr const char* kSelectButton = "~S~elect";

}  // namespace quillon::msg
