/*
 * Turns the result of an import into the text the environment or a batch verb shows, and decides
 * which failures the environment shows at all. importMessage picks the text by status, and for
 * notOfKind also by importer kind; environmentShowsMessage is a separate filter that the caller
 * applies.
 */
#include "import/Import.h"

#include "common/Messages.h"
#include "import/ImportMessages.h"

namespace quillon {

std::string importMessage(ImportKind kind, const ImportResult& result, const std::string& source) {
  auto withDetail = [&](const char* text) {
    // The detail is added only when there is one, so a cannotOpen result reads like "X.HLP cannot
    // be opened: <reason>" or just "X.HLP cannot be opened".
    return source + " " + text + (result.detail.empty() ? std::string() : ": " + result.detail);
  };
  switch (result.status) {
    case ImportStatus::ok: return std::string();
    case ImportStatus::stopped: return msg::kImportStopped;
    case ImportStatus::cannotOpen: return withDetail(msg::kImportCannotOpen);
    case ImportStatus::notOfKind:
      switch (kind) {
        case ImportKind::helpText: return source + " " + msg::kImportNotHelpText;
        case ImportKind::helpFile: return source + " " + msg::kImportNotHelpFile;
        case ImportKind::borland: return source + " " + msg::kImportNotBorland;
        // Only the TurboPower refusal spans three lines: the name with a colon, then the two
        // refusal lines.
        case ImportKind::turboPower: return source + ":\r" + msg::kNotTurboPowerLine1 + "\r" + msg::kNotTurboPowerLine2;
      }
      return std::string();
    case ImportStatus::unknownKind: return source + " " + msg::kImportUnknownTurboPower;
    case ImportStatus::damaged:
      // finishConversion returns a damaged conversion before any file is written, so this text
      // always adds that nothing was imported.
      return source + " " + msg::kImportDamaged + result.detail + "\r" + msg::kImportNothingWritten;
    case ImportStatus::writeFailed:
      // The second line depends on whether the result lists files that were created before the
      // failure.
      return std::string(msg::kImportWriteFailed) + result.detail + "\r" +
             (result.files.empty() ? msg::kImportNothingWritten : msg::kImportKeptBefore);
    case ImportStatus::noFreeName: return msg::kImportNoFreeName;
    case ImportStatus::busy: return msg::kProjectBusy;
  }
  return std::string();
}

bool environmentShowsMessage(ImportKind kind, const ImportResult& result) {
  switch (result.status) {
    case ImportStatus::ok:
    case ImportStatus::cannotOpen:
    case ImportStatus::unknownKind: return false;
    // Among sources of the wrong kind, the environment shows a message only for TurboPower.
    case ImportStatus::notOfKind: return kind == ImportKind::turboPower;
    default: return true;
  }
}

}  // namespace quillon
