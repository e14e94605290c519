#pragma once
// The windows of the link analysis as the rest of the program sees them:
// opening the Topics window of a help file, closing every link analysis
// window, the hook of the project window's Run command, and what the event
// loop needs to know about a running animation. The windows keep track of
// one another here: which Topics windows and link help windows are open.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tv/Geometry.h"

namespace quillon {

class TTopicsWindow;
class TLinkHelpWindow;

// Builds the topic list of helpPath + ".hlp" (path without extension; empty
// means name/name) under the "Parsing" status window and opens a Topics
// window of kind 0 for it. A file that cannot be read gives a message box
// and an empty list. A help file of another extension may be named by
// helpFile. nullptr without a desktop.
TTopicsWindow* openTopicsWindow(const std::string& helpPath, const std::string& projectName,
                                const std::string& helpFile = {});

// Sends Close to every Topics window, link help window and HelpSpy; false
// when one of them stays open.
bool closeLinkAnalysisWindows();

// Lets the project window's Run command open the Topics window of the
// project's help file.
void installLinkAnalysis();

// Milliseconds until a running animation's next step, for the event loop's
// rest between two steps; -1 while no animation runs.
int linkAnimationWaitMs();

// Ticks between two steps of an animation (0 to 190), kept for the run of
// the program.
uint32_t& animationDelay();

// Where the next Topics window opens: the place and size of the last one
// closed; none before the first one closed.
std::optional<tv::TRect>& rememberedTopicsBounds();

// The open windows, in the order they were opened.
const std::vector<TTopicsWindow*>& openTopicsWindows();
const std::vector<TLinkHelpWindow*>& openLinkHelpWindows();

// Message boxes of the link analysis (F1 leads to the Topics window's page).
void analysisInfoBox(const std::string& text);
void analysisErrorBox(const std::string& text);

}  // namespace quillon

namespace quillon {
class TopicAnimation;
}

namespace quillon::linkwindows {

// Kept by the windows themselves as they open and close.
void add(TTopicsWindow* w);
void remove(TTopicsWindow* w);
void add(TLinkHelpWindow* w);
void remove(TLinkHelpWindow* w);
// The animation running now (nullptr when none).
void setAnimation(const TopicAnimation* animation);

}  // namespace quillon::linkwindows
