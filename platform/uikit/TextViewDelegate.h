#pragma once

#include <string>

#include "platform/render/TextIndex.h"

namespace ui {

class TextView;

// What a text view asks and tells its delegate. Every answer defaults to yes.
class TextViewDelegate {
  public:
    virtual ~TextViewDelegate() = default;

    virtual void textViewDidBeginEditing(TextView& textView) {}
    virtual void textViewDidEndEditing(TextView& textView) {}
    // The range counts UTF-16 units; the text is empty for a deletion and "\n" for Return.
    virtual bool shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& text) {
        return true;
    }
    // After each accepted change made by typing (not after setting the text).
    virtual void textViewDidChange(TextView& textView) {}
    // A tap on a link; yes lets the view open it.
    virtual bool shouldInteractWithURL(TextView& textView, const std::string& url, TextRange range) {
        return true;
    }
};

}  // namespace ui
