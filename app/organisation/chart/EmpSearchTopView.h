#pragma once

#include "platform/uikit/View.h"

// The plain view class of the employee search's top area.
class EmpSearchTopView : public ui::View {
  public:
    using ui::View::View;
};
