#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frameworks/securekeypad/SecureKeypadViewDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/View.h"

enum class SecureKeypadType { letters, digits };

// The keys of the secure keypad. Letters: a row of digits, three rows of letters with shift and
// delete, and a bottom row with the symbols page, delete-all and cancel (when shown) and the
// completion key. Digits: 1 to 9 and 0, with a column of delete, delete-all, cancel and completion.
// Keys stay in their places (no shuffling). The keys only report to the delegate; the keypad keeps
// nothing of what was typed.
class SecureKeypadView : public ui::View {
  public:
    // Heights the screens leave room for.
    static constexpr double letterHeight = 244;
    static constexpr double digitHeight = 211;
    static double heightFor(SecureKeypadType type) {
        return type == SecureKeypadType::digits ? digitHeight : letterHeight;
    }

    static constexpr const char* deleteTitle = "⌫";
    static constexpr const char* deleteAllTitle = "전체삭제";
    static constexpr const char* shiftTitle = "⇧";
    static constexpr const char* symbolsTitle = "!#1";
    static constexpr const char* lettersTitle = "ABC";
    static constexpr const char* cancelTitle = "취소";
    static constexpr const char* defaultCompletionTitle = "완료";

    explicit SecureKeypadView(SecureKeypadType type = SecureKeypadType::letters);

    SecureKeypadType type() const { return type_; }
    void setType(SecureKeypadType type);

    std::shared_ptr<SecureKeypadViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SecureKeypadViewDelegate> delegate) { delegate_ = std::move(delegate); }

    bool showsDeleteAllKey() const { return showsDeleteAll_; }
    void setShowsDeleteAllKey(bool shows);
    bool showsCancelKey() const { return showsCancel_; }
    void setShowsCancelKey(bool shows);
    // The completion key's title.
    const std::string& completionTitle() const { return completionTitle_; }
    void setCompletionTitle(std::string title);
    // Upper-case letters; a tap on shift turns it over.
    bool isShifted() const { return shifted_; }
    void setShifted(bool shifted);
    bool showsSymbols() const { return symbols_; }

    // The key showing the title, if any.
    std::shared_ptr<ui::Button> keyWithTitle(const std::string& title) const;

    // A hardware keyboard on the keypad. A character the keypad has a key for, on any page and in
    // either case, is reported as that key's tap; any other is refused (false) and reported to
    // nobody. The shift and the page shown stay as they are.
    bool typeCharacter(const std::string& character);
    enum class FunctionKey { deleteOne, complete, cancel };
    // Reported as the key's tap; false when the keypad does not show that key.
    bool pressFunctionKey(FunctionKey key);

    void layoutSubviews() override;

  private:
    enum class Kind { character, shift, symbols, deleteOne, deleteAll, cancel, complete };
    struct Key {
        Kind kind;
        std::string character;
        std::shared_ptr<ui::Button> button;
        // Where the key sits, in cells of the page's grid.
        ui::Rect cell;
    };

    static void keyAction(ui::Control& sender, const ui::Event* event);
    void keyTapped(const ui::Control& sender);
    // Tells the delegate of a key of the kind (with its character).
    void report(Kind kind, std::string character);
    bool offers(const std::string& character) const;
    // Makes the keys of the current page.
    void rebuild();
    void addKey(Kind kind, std::string character, ui::Rect cell);
    void addLetterPage();
    void addDigitPage();
    // Key titles and characters follow the shift.
    void applyShift();

    SecureKeypadType type_;
    std::weak_ptr<SecureKeypadViewDelegate> delegate_;
    bool showsDeleteAll_ = false;
    bool showsCancel_ = false;
    bool shifted_ = false;
    bool symbols_ = false;
    std::string completionTitle_ = defaultCompletionTitle;
    std::vector<Key> keys_;
    ui::Size grid_;
};
