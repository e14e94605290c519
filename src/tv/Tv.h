#pragma once
// Everything of the framework in one include.

#include "tv/Controls.h"
#include "tv/Event.h"
#include "tv/Geometry.h"
#include "tv/History.h"
#include "tv/Lists.h"
#include "tv/Menus.h"
#include "tv/MsgBox.h"
#include "tv/Program.h"
#include "tv/Screen.h"
#include "tv/View.h"
#include "tv/Window.h"
