#pragma once

// The application's foreground or background state.
class _App {
  public:
    static _App& shared();

    // True from entering the background until the application is active again.
    bool isBackground = false;

  private:
    _App() = default;
};
