#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/View.h"

namespace ui::test {

// Looking into view trees as a person sees them.
struct ViewQuery {
    // The text a view shows: a label's text, a button's current title, a field's or text view's
    // text. Other kinds answer through extractors added with addTextExtractor.
    static std::optional<std::string> textOf(const View& view);
    // For view kinds added later (cells, bars): the first extractor that answers wins.
    static void addTextExtractor(std::function<std::optional<std::string>(const View&)> extractor);

    // Not hidden, not transparent, nor any of its ancestors.
    static bool isVisible(const View& view);

    // Depth first, the root included.
    static void forEach(const std::shared_ptr<View>& root,
                        const std::function<void(const std::shared_ptr<View>&)>& body);
    template <class T>
    static std::vector<std::shared_ptr<T>> findAll(const std::shared_ptr<View>& root) {
        std::vector<std::shared_ptr<T>> found;
        forEach(root, [&](const std::shared_ptr<View>& v) {
            if (auto t = std::dynamic_pointer_cast<T>(v)) {
                found.push_back(std::move(t));
            }
        });
        return found;
    }
    // The first view showing exactly the text; only visible ones unless asked otherwise.
    static std::shared_ptr<View> findByText(const std::shared_ptr<View>& root, const std::string& text,
                                            bool visibleOnly = true);
    static std::shared_ptr<View> findByTag(const std::shared_ptr<View>& root, int tag);

    // One line a view, indented by depth: class, frame, "text", hidden. Stable for comparisons.
    static std::string dump(const View& root);
    // "Label", "Button", ... (the namespace left out).
    static std::string className(const View& view);
};

}  // namespace ui::test
