#pragma once
// Dialog controls: buttons, texts, labels, clusters, input lines, the
// indicator, and the validators of input lines.

#include <memory>
#include <string>
#include <vector>

#include "tv/View.h"

namespace tv {

// Button flags.
constexpr uint8_t bfNormal = 0x00;
constexpr uint8_t bfDefault = 0x01;
constexpr uint8_t bfLeftJust = 0x02;
constexpr uint8_t bfBroadcast = 0x04;
constexpr uint8_t bfGrabFocus = 0x08;

class TButton : public TView {
public:
    TButton(const TRect& bounds, const std::string& title, uint16_t command, uint8_t flags);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    void setState(uint16_t aState, bool enable) override;
    virtual void press();
    void makeDefault(bool enable);

    std::string title;
    uint16_t command;
    uint8_t flags;
    bool amDefault;

private:
    void drawState(bool down);
    bool down_ = false;
};

// Text split into lines at "\r" and wrapped at word ends; a line that starts
// with character 3 is centred.
class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, const std::string& text);
    void draw() override;
    const TPalette& getPalette() const override;
    virtual std::string getText() const { return text; }
    // The lines as drawn at a width.
    static std::vector<std::string> formatLines(const std::string& text, int width);
    std::string text;
};

class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, const std::string& text, TView* link);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    void shutDown() override { link = nullptr; }
    TView* link;
    bool light = false;
};

class TCluster : public TView {
public:
    TCluster(const TRect& bounds, std::vector<std::string> strings);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    void setState(uint16_t aState, bool enable) override;
    uint16_t getHelpCtx() override;
    virtual bool mark(int item) = 0;
    virtual void press(int item) = 0;
    virtual void movedTo(int) {}
    bool buttonState(int item) const;  // item enabled?
    void setButtonState(uint32_t mask, bool enable);
    // Help context of each item, used while that item has the focus (0 = the cluster's).
    void setItemHelpCtx(std::vector<uint16_t> contexts) { itemHelp_ = std::move(contexts); }
    int itemCount() const { return static_cast<int>(strings.size()); }
    void setValue(uint32_t v) {
        value = v;
        drawView();
    }

    uint32_t value = 0;
    int sel = 0;
    uint32_t enableMask = 0xFFFFFFFF;
    std::vector<std::string> strings;

protected:
    void drawBox(const std::string& icon, char marker);
    int findSel(TPoint p) const;
    TPoint itemPos(int item) const;
    int column(int item) const;

private:
    void moveSel(int to, int step);
    std::vector<uint16_t> itemHelp_;
};

class TCheckBoxes : public TCluster {
public:
    using TCluster::TCluster;
    void draw() override;
    bool mark(int item) override;
    void press(int item) override;
};

class TRadioButtons : public TCluster {
public:
    using TCluster::TCluster;
    void draw() override;
    bool mark(int item) override;
    void press(int item) override;
    void movedTo(int item) override;
};

// Validators check what an input line holds.
class TValidator {
public:
    virtual ~TValidator() = default;
    // May a character sequence be typed (checked while typing)?
    virtual bool isValidInput(std::string& s, bool suppressFill) {
        (void)s;
        (void)suppressFill;
        return true;
    }
    // Is the whole text acceptable (checked when the dialog closes)?
    virtual bool isValid(const std::string& s) {
        (void)s;
        return true;
    }
    virtual void error() {}
    bool validate(const std::string& s) {
        if (!isValid(s)) {
            error();
            return false;
        }
        return true;
    }
};

// Accepts only the characters of a set.
class TFilterValidator : public TValidator {
public:
    explicit TFilterValidator(std::string validChars) : validChars(std::move(validChars)) {}
    bool isValidInput(std::string& s, bool) override;
    bool isValid(const std::string& s) override;
    void error() override;
    std::string validChars;
};

// Accepts a whole number between min and max.
class TRangeValidator : public TFilterValidator {
public:
    TRangeValidator(long min, long max);
    bool isValid(const std::string& s) override;
    void error() override;
    long min, max;
};

class TInputLine : public TView {
public:
    TInputLine(const TRect& bounds, int maxLen, std::unique_ptr<TValidator> validator = nullptr);
    void draw() override;
    void handleEvent(TEvent& event) override;
    const TPalette& getPalette() const override;
    void setState(uint16_t aState, bool enable) override;
    bool valid(uint16_t command) override;
    void selectAll(bool enable);
    void setData(const std::string& s);
    const std::string& getData() const { return data; }
    void setValidator(std::unique_ptr<TValidator> v) { validator = std::move(v); }

    std::string data;
    int maxLen;
    int curPos = 0;
    int firstPos = 0;
    int selStart = 0;
    int selEnd = 0;
    std::unique_ptr<TValidator> validator;

private:
    bool canScroll(int delta) const;
    int mouseDelta(const TEvent& e) const;
    int mousePos(const TEvent& e) const;
    void deleteSelect();
    bool checkValid(bool noAutoFill);
    void adjustFirst();
    std::string oldData_;
    int oldCurPos_ = 0, oldSelStart_ = 0, oldSelEnd_ = 0;
};

// Line and column of an editor, with a mark when the text is modified.
class TIndicator : public TView {
public:
    explicit TIndicator(const TRect& bounds);
    void draw() override;
    const TPalette& getPalette() const override;
    void setState(uint16_t aState, bool enable) override;
    void setValue(TPoint location, bool modified);
    TPoint location{0, 0};
    bool modified = false;
};

}  // namespace tv
