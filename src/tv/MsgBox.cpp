/*
 * Builds and runs the message boxes and the input box on the desktop. messageBox measures the text
 * and counts the buttons to size a box, then passes a centred rectangle to run; messageBoxRect
 * skips the measuring. run fills a TDialog with the text and a row of buttons taken from
 * buttonDefs, and executes it modally. inputBoxRect builds its own dialog with a labelled input
 * line and OK and Cancel. Without an application or desktop every entry point returns cmCancel and
 * shows nothing.
 */
#include "tv/MsgBox.h"

#include <algorithm>
#include <memory>

#include "tv/Controls.h"
#include "tv/Program.h"

namespace tv {

uint16_t messageBoxHelpCtx = hcNoContext;

namespace {

// Indexed by options & 3, so mfError (1) picks "Error" and mfConfirmation (3) picks "Confirm".
const char* const titles[] = {"Warning", "Error", "Information", "Confirm"};

struct ButtonDef {
    uint16_t flag;
    const char* text;
    uint16_t command;
};
// The order here fixes the order of the buttons from left to right, and the first button present
// becomes the default; mfYesNoCancel gives Yes (default), No, Cancel.
const ButtonDef buttonDefs[] = {
    {mfYesButton, "~Y~es", cmYes},
    {mfNoButton, "~N~o", cmNo},
    {mfOKButton, "O~K~", cmOK},
    {mfCancelButton, "Cancel", cmCancel},
};

// With no desktop an 80 by 23 area stands in; a 40 by 9 box there gets its corner at (20, 7).
TRect centred(TPoint size) {
    TRect desk = TProgram::deskTop ? TProgram::deskTop->getExtent() : TRect(0, 0, 80, 23);
    TPoint a((desk.width() - size.x) / 2, (desk.height() - size.y) / 2);
    return TRect(a, a + size);
}

// A box whose rectangle starts at 0,0 is centred; any other stands where
// the caller put it.
uint16_t run(TRect r, const std::string& msg, uint16_t options, bool centre = true) {
    if (!TProgram::application || !TProgram::deskTop) return cmCancel;
    // The dialog stays owned here and is freed when run returns, after execView has finished with
    // it.
    auto d = std::make_unique<TDialog>(r, titles[options & 3]);
    if (centre) d->options |= ofCentered;
    d->helpCtx = messageBoxHelpCtx;
    // The text spans columns 3 to width-2, which is the w-5 that messageBox wraps at, and leaves
    // the bottom three rows for the buttons.
    d->insert(new TStaticText(TRect(3, 2, d->size.x - 2, d->size.y - 3), msg));
    std::vector<TButton*> buttons;
    int x = 0;
    // Buttons are laid out 10 wide with a 2-column gap, so x moves by 12; three buttons end at x =
    // 36, total = 34, and a 40-wide box gets left = 3.
    for (const auto& b : buttonDefs) {
        if (!(options & b.flag)) continue;
        auto* btn = new TButton(TRect(x, 0, x + 10, 2), b.text, b.command, buttons.empty() ? bfDefault : bfNormal);
        buttons.push_back(btn);
        x += 12;
    }
    int total = x - 2;
    int left = (d->size.x - total) / 2;
    for (auto* b : buttons) {
        b->moveTo(b->origin.x + left, d->size.y - 3);
        d->insert(b);
    }
    // Gives the first (default) button the focus.
    if (!buttons.empty()) buttons.front()->select();
    if (centre) {
        // Centre it now: ofCentered only acts on insertion.
        TRect desk = TProgram::deskTop->getExtent();
        d->moveTo((desk.width() - d->size.x) / 2, (desk.height() - d->size.y) / 2);
    }
    return TProgram::deskTop->execView(d.get());
}

}  // namespace

// Splits only on '\r'. Empty lines get the mark too, so empty text returns a single '\x03';
// "a\r\x03b" becomes "\x03a\r\x03b".
std::string centredLines(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (true) {
        size_t end = text.find('\r', i);
        std::string line = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (line.empty() || line[0] != '\x03') out += '\x03';
        out += line;
        if (end == std::string::npos) break;
        out += '\r';
        i = end + 1;
    }
    return out;
}

uint16_t messageBoxRect(const TRect& r, const std::string& msg, uint16_t options) {
    // Only a rectangle starting at 0,0 is centred, and its corner b is then taken as the size.
    const bool centre = r.a == TPoint{0, 0};
    return run(centre ? centred(r.b) : r, msg, options, centre);
}

uint16_t messageBox(const std::string& msg, uint16_t options) {
    // Wide enough for the longest line (at most the desktop), tall enough
    // for the wrapped text and the buttons.
    TRect desk = TProgram::deskTop ? TProgram::deskTop->getExtent() : TRect(0, 0, 80, 23);
    int longest = 0;
    size_t i = 0;
    // The <= bound also visits a last empty line. Both '\r' and '\n' end a line here, so "\r\n"
    // yields an extra empty line.
    while (i <= msg.size()) {
        size_t e = msg.find_first_of("\r\n", i);
        if (e == std::string::npos) e = msg.size();
        std::string line = msg.substr(i, e - i);
        if (!line.empty() && line[0] == '\x03') line.erase(0, 1);
        longest = std::max(longest, static_cast<int>(line.size()));
        i = e + 1;
    }
    int nButtons = 0;
    for (const auto& b : buttonDefs)
        if (options & b.flag) ++nButtons;
    int w = std::max({40, longest + 6, nButtons * 12 + 4});
    w = std::min(w, std::max(20, desk.width() - 2));
    int lines = static_cast<int>(TStaticText::formatLines(msg, w - 5).size());
    // Six rows beyond the text hold the frame, the gaps and the buttons. The height is held to the
    // desktop height, but never below 7.
    int h = std::max(9, lines + 6);
    h = std::min(h, std::max(7, desk.height()));
    return run(centred({w, h}), msg, options);
}

uint16_t inputBoxRect(const TRect& r, const std::string& title, const std::string& label, std::string& s, int limit) {
    if (!TProgram::application || !TProgram::deskTop) return cmCancel;
    TRect b = r;
    if (b.a == TPoint{0, 0}) b = centred(b.b);
    auto d = std::make_unique<TDialog>(b, title);
    d->helpCtx = messageBoxHelpCtx;
    int lx = cstrlen(label) + 3;
    // The input starts one column past the label's right edge lx.
    auto* in = new TInputLine(TRect(4 + cstrlen(label), 2, d->size.x - 3, 3), limit);
    d->insert(in);
    d->insert(new TLabel(TRect(2, 2, lx, 3), label, in));
    // Centres the 22 columns that the two 10-wide buttons and their gap take.
    int bx = d->size.x / 2 - 11;
    d->insert(new TButton(TRect(bx, d->size.y - 3, bx + 10, d->size.y - 1), "O~K~", cmOK, bfDefault));
    d->insert(new TButton(TRect(bx + 12, d->size.y - 3, bx + 22, d->size.y - 1), "Cancel", cmCancel, bfNormal));
    in->setData(s);
    in->select();
    uint16_t c = TProgram::deskTop->execView(d.get());
    // Any ending but cmCancel, Esc included in that cancel, copies the text back.
    if (c != cmCancel) s = in->getData();
    return c;
}

uint16_t inputBox(const std::string& title, const std::string& label, std::string& s, int limit) {
    // Label length plus 20 plus at most 30 for the limit, kept between 40 and 70.
    int w = std::max(40, std::min(70, cstrlen(label) + 20 + std::min(limit, 30)));
    return inputBoxRect(TRect(0, 0, w, 8), title, label, s, limit);
}

}  // namespace tv
