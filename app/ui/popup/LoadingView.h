#pragma once

#include "platform/uikit/View.h"

class LoadingView : public ui::View {
  public:
    int refCnt = 0;
    void startLoading();
    static void stopLoading();
};
