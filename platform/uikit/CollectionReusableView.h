#pragma once

#include <memory>
#include <string>

#include "platform/uikit/CollectionViewLayoutAttributes.h"
#include "platform/uikit/View.h"

namespace ui {

// A view a collection view reuses: the base of its cells and supplementary views.
class CollectionReusableView : public View {
  public:
    using View::View;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Set by the collection view that made the view from a registration.
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    virtual void prepareForReuse() {}
    // Frame, alpha and hidden from the layout; subclasses may read more.
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

  private:
    std::string reuseIdentifier_;
};

}  // namespace ui
