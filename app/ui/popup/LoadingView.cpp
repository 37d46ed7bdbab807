#include "ui/popup/LoadingView.h"

void LoadingView::startLoading() {
    ++refCnt;
}

void LoadingView::stopLoading() {}
