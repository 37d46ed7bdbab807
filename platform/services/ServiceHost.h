#pragma once

#include <functional>
#include <memory>

namespace ui {

class View;

// Where services put the little views they show themselves (the biometric prompt): the key window
// that the provider gives (the program gives the application object's, a test its own). Without a
// provider or a window, services that need the user take their scripted answers instead.
class ServiceHost {
  public:
    using WindowProvider = std::function<std::shared_ptr<View>()>;

    static void setKeyWindowProvider(WindowProvider provider);
    static std::shared_ptr<View> keyWindow();
};

}  // namespace ui
