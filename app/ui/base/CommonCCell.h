#pragma once

#include "platform/uikit/CollectionViewCell.h"

// Base of the newer grid items: the screen sets the item's data, then calls configureCell.
class CommonCCell : public ui::CollectionViewCell {
  public:
    using ui::CollectionViewCell::CollectionViewCell;
    virtual void configureCell() {}
};
