/*
 * Builds a keypad of buttons in fixed places and turns taps into delegate calls. rebuild makes the
 * Key list for the current page (digits, or letters and symbols), giving each key a cell in a grid
 * chosen by the page, and layoutSubviews turns those cells into frames. Taps reach keyTapped
 * through the static keyAction. keyTapped handles shift and the symbols page itself and passes
 * every other key to report, which is the only place the delegate is called. typeCharacter and
 * pressFunctionKey also end in report, so the delegate cannot tell hardware keys from taps.
 */
#include "frameworks/securekeypad/SecureKeypadView.h"

#include <algorithm>
#include <cctype>

#include <openssl/crypto.h>

#include "platform/render/Font.h"

namespace {

// Gap in points around each key: it is added to each key's left and top offset and taken off its
// width and height.
constexpr double keyGap = 3;

const char* const digitRow = "1234567890";
const std::vector<std::string> letterRows = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
const std::vector<std::vector<std::string>> symbolRows = {
    {"!", "@", "#", "$", "%", "^", "&", "*", "(", ")"},
    {"-", "_", "=", "+", "[", "]", "{", "}", "\\"},
    {";", ":", "'", "\"", ",", ".", "?"},
};

// Upper-cases byte by byte; applyShift calls it only on single ASCII letters.
std::string upper(std::string text) {
    for (auto& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

// Starts at the height of its type so a screen can place it before layout; the keys are made at
// once, before any setter runs.
SecureKeypadView::SecureKeypadView(SecureKeypadType type)
    : ui::View(ui::Rect{0, 0, 390, heightFor(type)}), type_(type) {
    setBackgroundColor(ui::Color::fromRGB255(209, 212, 217));
    rebuild();
}

// A new type goes back to the non-symbol page. Setting the same type keeps both the page and the
// keys.
void SecureKeypadView::setType(SecureKeypadType type) {
    if (type_ == type) {
        return;
    }
    type_ = type;
    symbols_ = false;
    rebuild();
}

// A change remakes the page, because the extra key moves every key after it on the bottom row or
// in the side column.
void SecureKeypadView::setShowsDeleteAllKey(bool shows) {
    if (showsDeleteAll_ != shows) {
        showsDeleteAll_ = shows;
        rebuild();
    }
}

void SecureKeypadView::setShowsCancelKey(bool shows) {
    if (showsCancel_ != shows) {
        showsCancel_ = shows;
        rebuild();
    }
}

// An empty title falls back to the default. An existing completion key is retitled in place
// without a rebuild, and later rebuilds use the stored title.
void SecureKeypadView::setCompletionTitle(std::string title) {
    completionTitle_ = title.empty() ? std::string(defaultCompletionTitle) : std::move(title);
    for (auto& key : keys_) {
        if (key.kind == Kind::complete) {
            key.button->setTitle(completionTitle_, ui::ControlState::normal);
        }
    }
}

// Only the letter keys and the shift key change; there is no rebuild, so the page and the key
// positions stay as they are.
void SecureKeypadView::setShifted(bool shifted) {
    shifted_ = shifted;
    applyShift();
}

// Compares with the title shown now: while shifted, letter keys show upper case, so "a" is found
// only when unshifted.
std::shared_ptr<ui::Button> SecureKeypadView::keyWithTitle(const std::string& title) const {
    for (const auto& key : keys_) {
        if (key.button->title(ui::ControlState::normal) == title) {
            return key.button;
        }
    }
    return nullptr;
}

// Character keys show their own character and every other kind gets a fixed title; the symbols key
// names the page it leads to. The Key keeps its own copy of the character, which applyShift later
// rewrites.
void SecureKeypadView::addKey(Kind kind, std::string character, ui::Rect cell) {
    auto button = std::make_shared<ui::Button>();
    bool isCharacter = kind == Kind::character;
    std::string title = isCharacter ? character : "";
    switch (kind) {
        case Kind::shift:
            title = shiftTitle;
            break;
        case Kind::symbols:
            title = symbols_ ? lettersTitle : symbolsTitle;
            break;
        case Kind::deleteOne:
            title = deleteTitle;
            break;
        case Kind::deleteAll:
            title = deleteAllTitle;
            break;
        case Kind::cancel:
            title = cancelTitle;
            break;
        case Kind::complete:
            title = completionTitle_;
            break;
        case Kind::character:
            break;
    }
    button->setTitle(title, ui::ControlState::normal);
    button->titleLabel()->setFont(isCharacter ? ui::Font::systemFont(20) : ui::Font::systemFont(15));
    if (kind == Kind::complete) {
        button->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
        button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    } else {
        button->setBackgroundColor(isCharacter ? ui::Color::whiteColor()
                                               : ui::Color::fromRGB255(173, 179, 188));
        button->setTitleColor(ui::Color::blackColor(), ui::ControlState::normal);
    }
    button->layer().cornerRadius = 5;
    button->addAction(&SecureKeypadView::keyAction, ui::ControlEvent::touchUpInside);
    addSubview(button);
    keys_.push_back({kind, std::move(character), std::move(button), cell});
}

// The grid is 10 by 5 cells: digits in row 0, three rows of letters or symbols, and a bottom row
// of function keys.
void SecureKeypadView::addLetterPage() {
    grid_ = {10, 5};
    for (int i = 0; i < 10; ++i) {
        addKey(Kind::character, std::string(1, digitRow[i]), {double(i), 0, 1, 1});
    }
    if (symbols_) {
        for (std::size_t r = 0; r < symbolRows.size(); ++r) {
            const auto& row = symbolRows[r];
            // Rows start at 0, 0.5 and 1.5 cells. The seven-key third row spans 1.5 to 8.5, which
            // leaves 0–1.5 for shift and 8.5–10 for delete.
            double start = r == 0 ? 0 : r == 1 ? 0.5 : 1.5;
            for (std::size_t i = 0; i < row.size(); ++i) {
                addKey(Kind::character, row[i], {start + double(i), double(r + 1), 1, 1});
            }
        }
    } else {
        addKey(Kind::shift, "", {0, 3, 1.5, 1});
        for (std::size_t r = 0; r < letterRows.size(); ++r) {
            const auto& row = letterRows[r];
            double start = r == 0 ? 0 : r == 1 ? 0.5 : 1.5;
            for (std::size_t i = 0; i < row.size(); ++i) {
                addKey(Kind::character, std::string(1, row[i]), {start + double(i), double(r + 1), 1, 1});
            }
        }
    }
    addKey(Kind::deleteOne, "", {8.5, 3, 1.5, 1});
    double column = 0;
    addKey(Kind::symbols, "", {column, 4, 2, 1});
    column += 2;
    if (showsDeleteAll_) {
        addKey(Kind::deleteAll, "", {column, 4, 2.5, 1});
        column += 2.5;
    }
    if (showsCancel_) {
        addKey(Kind::cancel, "", {column, 4, 2, 1});
        column += 2;
    }
    // Completion takes what the bottom row leaves. With delete-all and cancel both shown, column
    // reaches 6.5 and the key is 3.5 cells wide; with neither, it is 8.
    addKey(Kind::complete, "", {column, 4, 10 - column, 1});
}

// The grid is 4 by 4: digits 1–9 in three columns, 0 under 8, and the function keys stacked in
// column 3.
void SecureKeypadView::addDigitPage() {
    grid_ = {4, 4};
    for (int i = 0; i < 9; ++i) {
        addKey(Kind::character, std::string(1, char('1' + i)), {double(i % 3), double(i / 3), 1, 1});
    }
    addKey(Kind::character, "0", {1, 3, 1, 1});
    std::vector<Kind> column{Kind::deleteOne};
    if (showsDeleteAll_) {
        column.push_back(Kind::deleteAll);
    }
    if (showsCancel_) {
        column.push_back(Kind::cancel);
    }
    column.push_back(Kind::complete);
    // The function keys share the four rows: delete and completion alone get 2 rows each, three
    // keys get 4/3 each, and all four keys get 1 each.
    double height = 4.0 / double(column.size());
    for (std::size_t i = 0; i < column.size(); ++i) {
        addKey(column[i], "", {3, double(i) * height, 1, height});
    }
}

// The old buttons must leave the view before the list is cleared; otherwise they would stay on
// screen with no Key entry, and keyTapped would ignore them.
void SecureKeypadView::rebuild() {
    for (auto& key : keys_) {
        key.button->removeFromSuperview();
    }
    keys_.clear();
    if (type_ == SecureKeypadType::digits) {
        addDigitPage();
    } else {
        addLetterPage();
    }
    // New letter keys take the current shift. The new buttons get frames only in the next layout.
    applyShift();
    setNeedsLayout();
}

// Letter keys follow the shift, and digits and symbols are left alone. The shift key shows its
// state through selection and a white background.
void SecureKeypadView::applyShift() {
    for (auto& key : keys_) {
        if (key.kind == Kind::character && key.character.size() == 1 &&
            std::isalpha(static_cast<unsigned char>(key.character[0]))) {
            key.character =
                shifted_ ? upper(key.character) : std::string(1, char(std::tolower(key.character[0])));
            key.button->setTitle(key.character, ui::ControlState::normal);
        } else if (key.kind == Kind::shift) {
            key.button->setSelected(shifted_);
            key.button->setBackgroundColor(shifted_ ? ui::Color::whiteColor()
                                                    : ui::Color::fromRGB255(173, 179, 188));
        }
    }
}

// The grid is zero before a page exists, so nothing is placed. On the letter page at 390x244, the
// inner area is 387x241 and a cell is 38.7x48.2; a key in column 2 gets x = 3 + 77.4 = 80.4, width
// 35.7 and height 45.2.
void SecureKeypadView::layoutSubviews() {
    if (grid_.width <= 0 || grid_.height <= 0) {
        return;
    }
    double inner = std::max(0.0, bounds().width() - keyGap);
    double innerHeight = std::max(0.0, bounds().height() - keyGap);
    double unitW = inner / grid_.width;
    double unitH = innerHeight / grid_.height;
    for (auto& key : keys_) {
        key.button->setFrame({keyGap + key.cell.x() * unitW, keyGap + key.cell.y() * unitH,
                              std::max(0.0, key.cell.width() * unitW - keyGap),
                              std::max(0.0, key.cell.height() * unitH - keyGap)});
    }
}

void SecureKeypadView::keyAction(ui::Control& sender, const ui::Event* event) {
    // The keypad is reached through the key, which it owns: no pointer to it is stored anywhere.
    if (auto* keypad = dynamic_cast<SecureKeypadView*>(sender.superviewPointer())) {
        keypad->keyTapped(sender);
    }
}

// keep holds the keypad alive through delegate calls that may remove it. The kind and character
// are copied first because the symbols key rebuilds, which clears keys_ and invalidates found. A
// button that is not in keys_ is ignored.
void SecureKeypadView::keyTapped(const ui::Control& sender) {
    auto keep = sharedView();
    auto found =
        std::find_if(keys_.begin(), keys_.end(), [&](const Key& k) { return k.button.get() == &sender; });
    if (found == keys_.end()) {
        return;
    }
    Kind kind = found->kind;
    std::string character = found->character;
    switch (kind) {
        case Kind::shift:
            setShifted(!shifted_);
            return;
        case Kind::symbols:
            symbols_ = !symbols_;
            rebuild();
            return;
        default:
            report(kind, std::move(character));
    }
}

// Shift and symbols are never reported. The by-value character is wiped after the delegate
// returns, and also when there is no delegate.
void SecureKeypadView::report(Kind kind, std::string character) {
    auto keep = sharedView();
    auto d = delegate();
    if (d) {
        switch (kind) {
            case Kind::character:
                d->keypadDidInput(*this, character);
                break;
            case Kind::deleteOne:
                d->keypadDidDelete(*this);
                break;
            case Kind::deleteAll:
                d->keypadDidDeleteAll(*this);
                break;
            case Kind::cancel:
                d->keypadDidCancel(*this);
                break;
            case Kind::complete:
                d->keypadDidComplete(*this);
                break;
            default:
                break;
        }
    }
    OPENSSL_cleanse(character.data(), character.size());
}

// Only one-byte strings qualify, so multi-byte graphemes are refused. Digits pass on either type.
// Letters of either case and symbol-row characters pass only on the letters type, whatever page is
// showing.
bool SecureKeypadView::offers(const std::string& character) const {
    if (character.size() != 1) {
        return false;
    }
    const char c = character[0];
    if (c >= '0' && c <= '9') {
        return true;
    }
    if (type_ == SecureKeypadType::digits) {
        return false;
    }
    if (std::isalpha(static_cast<unsigned char>(c))) {
        return true;
    }
    return std::any_of(symbolRows.begin(), symbolRows.end(), [&](const std::vector<std::string>& row) {
        return std::find(row.begin(), row.end(), character) != row.end();
    });
}

// The character is reported as given, not as the shift would make it: "A" typed while unshifted
// reports "A".
bool SecureKeypadView::typeCharacter(const std::string& character) {
    if (!offers(character)) {
        return false;
    }
    report(Kind::character, character);
    return true;
}

// Delete and completion are always reported because every page has both; cancel is refused unless
// its key is shown.
bool SecureKeypadView::pressFunctionKey(FunctionKey key) {
    Kind kind = key == FunctionKey::deleteOne  ? Kind::deleteOne
                : key == FunctionKey::complete ? Kind::complete
                                               : Kind::cancel;
    if (kind == Kind::cancel && !showsCancel_) {
        return false;
    }
    report(kind, {});
    return true;
}
