#pragma once

#include <string>

// Told which emoticon was chosen on the keypad: the menu on show (1 basic, 2 animated, 3 "WB") and
// the emoticon's name.
class EmoticonViewDelegate {
  public:
    virtual ~EmoticonViewDelegate() = default;
    virtual void onSelectEmoticon(int menu, const std::string& name) = 0;
};

// Told that the preview's close button was tapped.
class EmoticonPreviewViewDelegate {
  public:
    virtual ~EmoticonPreviewViewDelegate() = default;
    virtual void onCloseEmoticonPreview() = 0;
};
