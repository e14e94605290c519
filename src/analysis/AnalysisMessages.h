#pragma once
// Texts of the link analysis, for the Topics windows, the HelpSpy and the
// `links` verb. A "\r" is a line break of a message box.

namespace quillon::msg {

// Window titles.
inline constexpr const char* kTopicsTitle = "Topics: ";
inline constexpr const char* kLinksToTitle = "Links to: ";
inline constexpr const char* kLinksFromTitle = "Links from: ";
inline constexpr const char* kHelpSpyTitle = "HelpSpy";

// Status windows.
inline constexpr const char* kParsingTitle = "Parsing ";
inline constexpr const char* kParsingLine = "Line ";
inline constexpr const char* kResortingTitle = "Resorting topics...";
inline constexpr const char* kSearchingLinksTitle = "Searching links...";
inline constexpr const char* kPleaseWait = "Please wait...";

// Message boxes.
inline constexpr const char* kPageHasNoLinks = "This page has no links!";
inline constexpr const char* kNoLinksToPage = "No links to this page found!";

// The HelpSpy.
inline constexpr const char* kSpyName = "Name:";
inline constexpr const char* kSpyPage = "Page:";
inline constexpr const char* kSpyLinks = "Links:";
inline constexpr const char* kSpySize = "Size:";
inline constexpr const char* kSpyBytes = "Byte";
inline constexpr const char* kSpyLinkDetails = "Link-Details";

// Local menus.
inline constexpr const char* kMenuSortByName = "Sort by ~n~ame";
inline constexpr const char* kMenuSortByNumber = "Sort by n~u~mber";
inline constexpr const char* kMenuAnimate = "~A~nimate...";
inline constexpr const char* kMenuShowPage = "Show ~h~elppage";
inline constexpr const char* kMenuShowPageKey = "enter";
inline constexpr const char* kMenuLinksTo = "Show ~l~inks to this page";
inline constexpr const char* kMenuLinksFrom = "Show ~l~inks from this page";
inline constexpr const char* kMenuProjectTopic = "-> ~P~roject topic";
inline constexpr const char* kMenuProjectTopicKey = "ctrl+enter";
inline constexpr const char* kMenuOpenSpy = "~O~pen HelpSpy";
inline constexpr const char* kMenuToTopics = "-> ~T~opics: topic";

// What the link analysis says about a help file it cannot read whole.
inline constexpr const char* kHelpFileCannotOpen = "The helpfile cannot be opened:";
inline constexpr const char* kHelpFileDamaged = "The helpfile is damaged; no topic can be listed:";
inline constexpr const char* kPagesUnreadable = " pages of the helpfile cannot be read;\rthe list may be incomplete.";
inline constexpr const char* kOnePageUnreadable =
    "One page of the helpfile cannot be read;\rthe list may be incomplete.";
inline constexpr const char* kPageUnreadable = "This page cannot be read:\rthe helpfile is damaged.";
inline constexpr const char* kConstantsUnreadable = "The context constants cannot be read:";
// Going to the project topic.
inline constexpr const char* kProjectNotOpen = "The project is not open: ";
inline constexpr const char* kProjectTopicMissing = "No topic of the project is named ";

}  // namespace quillon::msg
