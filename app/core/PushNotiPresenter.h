#pragma once

#include <memory>

class APNSData;

// The in-app banner as core reaches it: the banner's own code registers itself here at start-up,
// so the push handling can show a banner without knowing the view.
class PushNotiPresenter {
  public:
    virtual ~PushNotiPresenter() = default;
    virtual void show(const std::shared_ptr<APNSData>& apns) = 0;

    // Shows through the registered presenter; nothing when none is registered.
    static void showBanner(const std::shared_ptr<APNSData>& apns);
    static void setCurrent(std::shared_ptr<PushNotiPresenter> presenter);
    static std::shared_ptr<PushNotiPresenter> current();
};
