#pragma once

#include <string>

#include "platform/render/TextIndex.h"

namespace ui {

class TextField;

// What a text field asks and tells its delegate. Every answer defaults to yes.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;

    virtual bool textFieldShouldBeginEditing(TextField& textField) { return true; }
    virtual void textFieldDidBeginEditing(TextField& textField) {}
    // The range counts UTF-16 units of the current text; the replacement is empty for a deletion.
    virtual bool shouldChangeCharactersInRange(TextField& textField, TextRange range,
                                               const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldReturn(TextField& textField) { return true; }
    virtual bool textFieldShouldClear(TextField& textField) { return true; }
    virtual void textFieldDidEndEditing(TextField& textField) {}
};

}  // namespace ui
