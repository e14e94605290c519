/*
 * Runs the modal "Transport tool" dialog. In it the user picks a source and a target window
 * through a picker the caller supplies, chooses a copy mode, and then the request is checked and
 * broadcast to the application. The request is one function-local static shared by the dialog,
 * checkTransfer and whichever window answers the cmTransfer broadcast. runTransferTool resets it
 * before the dialog opens and clears its window pointers after the dialog closes. If `pending` is
 * still set after the broadcast, no window took the request: the dialog shows an information box
 * and stays open.
 */
#include "transfer/ui/TransferTool.h"

#include <typeinfo>

#include "tv/Tv.h"

namespace quillon {

using namespace tv;

namespace {

class TTransferDialog : public TDialog {
 public:
  TTransferDialog(std::function<TWindow*()> pick, TransferTexts texts)
      : TDialog(TRect(0, 0, 50, 11), "Transport tool"), pick_(std::move(pick)), texts_(std::move(texts)) {
    options |= ofCentered;
    auto* source = new TButton(TRect(1, 1, 16, 3), "~S~ource:", cmChooseSource, bfDefault);
    insert(source);
    sourceText_ = new TStaticText(TRect(17, 1, 48, 2), windowText(nullptr));
    insert(sourceText_);
    insert(new TButton(TRect(1, 3, 16, 5), "~T~arget:", cmChooseTarget, bfNormal));
    targetText_ = new TStaticText(TRect(17, 3, 48, 4), windowText(nullptr));
    insert(targetText_);
    mode_ = new TRadioButtons(TRect(2, 6, 48, 7), {"Replace ~e~xisting", "Copy ~m~issing"});
    insert(new TLabel(TRect(1, 5, 18, 6), "~C~opy command:", mode_));
    insert(mode_);
    insert(new TButton(TRect(1, 8, 15, 10), texts_.ok, cmTransfer, bfNormal));
    insert(new TButton(TRect(16, 8, 30, 10), texts_.cancel, cmCancel, bfNormal));
    insert(new TButton(TRect(31, 8, 45, 10), texts_.help, cmHelp, bfNormal));
    source->select();
  }

  // The base dialog handles the event first. Only the two choose commands and cmTransfer are
  // cleared here; every other command returns at the default case untouched.
  void handleEvent(TEvent& e) override {
    TDialog::handleEvent(e);
    if (e.what != evCommand) return;
    TTransferRequest& r = transferRequest();
    switch (e.message.command) {
      case cmChooseSource:
        // A missing picker, or a picker that returns nullptr, leaves that side unchosen, and
        // checkTransfer then reports noSource or noTarget.
        r.source = pick_ ? pick_() : nullptr;
        setText(sourceText_, windowText(r.source));
        break;
      case cmChooseTarget:
        r.target = pick_ ? pick_() : nullptr;
        setText(targetText_, windowText(r.target));
        break;
      case cmTransfer: transfer(); break;
      default: return;
    }
    clearEvent(e);
  }

 private:
  // The static texts span columns 17 to 48, so the title is fetched at most 31 wide to fit them.
  std::string windowText(TWindow* w) const {
    if (!w) return texts_.noWindow;
    std::string title = w->getTitle(31);
    return title.empty() ? texts_.untitled : title;
  }

  static void setText(TStaticText* t, const std::string& s) {
    t->text = s;
    t->drawView();
  }

  void transfer() {
    TTransferRequest& r = transferRequest();
    const TransferCheck check = checkTransfer(r);
    if (check != TransferCheck::ok) {
      messageBox(centredLines(transferCheckText(check)), mfError | mfOKButton);
      return;
    }
    // The radio index becomes the TransferMode: item 0 "Replace existing" is tmReplaceExisting and
    // item 1 "Copy missing" is tmCopyMissing, so the order of the radio strings matters.
    r.mode = static_cast<uint16_t>(mode_->value);
    // `pending` is set before the broadcast so that the window doing the copy can clear it.
    // Without an application nothing is sent, and the request stays pending.
    r.pending = true;
    if (TProgram::application) message(TProgram::application, evBroadcast, cmTransfer, &r);
    if (r.pending) {
      messageBox(centredLines(transferNotTakenText()), mfInformation | mfOKButton);
      return;
    }
    // The dialog closes with cmOK only after some window has taken the request.
    endModal(cmOK);
  }

  std::function<TWindow*()> pick_;
  TransferTexts texts_;
  TStaticText* sourceText_;
  TStaticText* targetText_;
  TRadioButtons* mode_;
};

}  // namespace

TTransferRequest& transferRequest() {
  static TTransferRequest request;
  return request;
}

TransferCheck checkTransfer(const TTransferRequest& r) {
  if (!r.source) return TransferCheck::noSource;
  if (!r.target) return TransferCheck::noTarget;
  if (r.source == r.target) return TransferCheck::sameWindow;
  // typeid of the dereferenced pointers compares dynamic types. Two windows of one class pass, but
  // a subclass and its base count as different kinds.
  if (typeid(*r.source) != typeid(*r.target)) return TransferCheck::differentKinds;
  return TransferCheck::ok;
}

std::string transferCheckText(TransferCheck check) {
  switch (check) {
    case TransferCheck::noSource: return "Source can not be empty.";
    case TransferCheck::noTarget: return "Target can not be empty.";
    case TransferCheck::sameWindow: return "Source and target must be different.";
    case TransferCheck::differentKinds: return "Projecttype for source and traget\rmust be same.";
    case TransferCheck::ok: break;
  }
  return {};
}

std::string transferNotTakenText() {
  return "These project windows do not know\rhow to transfer data or\rdo not recognize the copy command.";
}

void runTransferTool(const std::function<TWindow*()>& pick, const TransferTexts& texts) {
  if (!TProgram::deskTop) return;
  // A fresh request drops any choice, mode or pending flag left from an earlier run before the
  // dialog reads it.
  transferRequest() = TTransferRequest{};
  TTransferDialog d(pick, texts);
  TProgram::deskTop->execView(&d);
  // The chosen windows are not the tool's: nothing of them outlives it.
  transferRequest().source = transferRequest().target = nullptr;
}

}  // namespace quillon
