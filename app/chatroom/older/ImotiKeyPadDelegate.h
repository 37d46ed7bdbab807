#pragma once

#include <string>

// Told what the older emoticon keypad's user chose.
class ImotiKeyPadDelegate {
  public:
    virtual ~ImotiKeyPadDelegate() = default;
    // The chosen emoticon's token, "/" + name + "/".
    virtual void onInputImoti(const std::string& imotiTag) = 0;
    // One character is to be deleted backwards.
    virtual void onInputBackKey() = 0;
};
