#pragma once

#include <map>

// The edge a panel comes from.
enum class SheetPanelPosition { top = 0, left = 1, bottom = 2, right = 3 };

// Where a panel can rest: fully open, half open, a tip showing, or hidden.
enum class SheetPanelState { full, half, tip, hidden };

// What an anchor's inset is measured against.
enum class SheetPanelReferenceGuide { superview, safeArea };

// A resting place: a share of the container's extent (0..1) measured from the panel's edge.
class SheetPanelLayoutAnchor {
  public:
    SheetPanelLayoutAnchor(double fractionalInset, SheetPanelPosition edge,
                           SheetPanelReferenceGuide referenceGuide)
        : fractionalInset(fractionalInset), edge(edge), referenceGuide(referenceGuide) {}
    double fractionalInset;
    SheetPanelPosition edge;
    SheetPanelReferenceGuide referenceGuide;
};

// Tells the panel where it may rest and which of those places it takes first.
class SheetPanelLayout {
  public:
    virtual ~SheetPanelLayout() = default;
    virtual SheetPanelPosition position() const = 0;
    virtual SheetPanelState initialState() const = 0;
    virtual std::map<SheetPanelState, SheetPanelLayoutAnchor> anchors() const = 0;
};
