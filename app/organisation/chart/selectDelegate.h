#pragma once

// What a chart row tells its screen when its check box is tapped.
class selectDelegate {
  public:
    virtual ~selectDelegate() = default;
    virtual void setCheck(bool flag, long row) = 0;
};
