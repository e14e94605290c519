#pragma once
// The transfer tool: the author picks a source and a target project window
// of one kind and a copy mode; the tool sends the request as a broadcast
// and the source window, when it knows how, copies into the target.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/Commands.h"

namespace tv {
class TWindow;
}

namespace quillon {

enum TransferMode : uint16_t { tmReplaceExisting = 0, tmCopyMissing = 1 };

// One request per program run, cleared at every opening of the tool. The
// window that carries out the transfer clears `pending`.
struct TTransferRequest {
  bool pending = false;
  tv::TWindow* source = nullptr;
  tv::TWindow* target = nullptr;
  uint16_t mode = tmReplaceExisting;
};
TTransferRequest& transferRequest();

enum class TransferCheck { ok, noSource, noTarget, sameWindow, differentKinds };
// Windows are of one kind when they are of one class.
TransferCheck checkTransfer(const TTransferRequest& request);
// The error text of a failed check (lines separated by "\r").
std::string transferCheckText(TransferCheck check);
// The information shown when no window took the request.
std::string transferNotTakenText();

// Texts the program supplies from its string list.
struct TransferTexts {
  std::string noWindow = "(no window chosen)";
  std::string untitled = "(untitled)";
  std::string ok = "O~K~";
  std::string cancel = "Cancel";
  std::string help = "~H~elp";
};

// Runs the "Transport tool" dialog modally; `pick` chooses a window (the
// shell's window picker), nullptr when none was chosen.
void runTransferTool(const std::function<tv::TWindow*()>& pick, const TransferTexts& texts = {});

}  // namespace quillon
