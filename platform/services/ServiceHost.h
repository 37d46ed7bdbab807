#pragma once

#include <functional>
#include <memory>

namespace ui {

class View;

// Where services put the little views they show themselves (the biometric prompt): the key window.
// By default the application object's key window; a provider replaces it (tests, a host). Without a
// window, services that need the user take their scripted answers instead.
class ServiceHost {
  public:
    using WindowProvider = std::function<std::shared_ptr<View>()>;

    static void setKeyWindowProvider(WindowProvider provider);
    static std::shared_ptr<View> keyWindow();
};

}  // namespace ui
