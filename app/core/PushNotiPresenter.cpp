/*
 * Holds one process-wide presenter in a slot that is never freed; setCurrent replaces it.
 */
#include "core/PushNotiPresenter.h"

namespace {

std::shared_ptr<PushNotiPresenter>& installedPresenter() {
    static auto* presenter = new std::shared_ptr<PushNotiPresenter>;
    return *presenter;
}

}  // namespace

void PushNotiPresenter::showBanner(const std::shared_ptr<APNSData>& apns) {
    // The local copy owns the presenter, so replacing it during show cannot destroy the one
    // running.
    if (auto presenter = installedPresenter())
        presenter->show(apns);
}

void PushNotiPresenter::setCurrent(std::shared_ptr<PushNotiPresenter> presenter) {
    installedPresenter() = std::move(presenter);
}

std::shared_ptr<PushNotiPresenter> PushNotiPresenter::current() {
    return installedPresenter();
}
