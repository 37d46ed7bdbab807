/*
 * Reads view trees the way a test sees them on screen. textOf finds a view's shown text, first
 * through extractors registered at run time, then through casts to the standard text-bearing
 * controls. forEach walks the tree depth first; findByText, findAll and dump build on that walk,
 * and isVisible climbs the superview chain. The extractor list is one process-wide static, so a
 * registration lasts for the whole test program and affects every later textOf, dump and
 * findByText.
 */
#include "tests/support/ViewQuery.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"

namespace ui::test {

namespace {

// A function-local static is built on first use, whatever order other files' static initializers
// run in; entries are never removed.
std::vector<std::function<std::optional<std::string>(const View&)>>& extractors() {
    static std::vector<std::function<std::optional<std::string>(const View&)>> list;
    return list;
}

// %g keeps dumps short and stable: 10.0 prints as "10" and 0.5 as "0.5", but at six significant
// digits 1234567 prints as "1.23457e+06".
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

void dumpInto(const View& view, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    Rect f = view.frame();
    out += ViewQuery::className(view) + " (" + number(f.x()) + "," + number(f.y()) + "," + number(f.width()) +
           "," + number(f.height()) + ")";
    // Empty text is left out, so an empty label's line has no quotes at all.
    if (auto text = ViewQuery::textOf(view); text && !text->empty()) {
        out += " \"" + *text + "\"";
    }
    if (view.isHidden()) {
        out += " hidden";
    }
    out += "\n";
    for (auto& sub : view.subviews()) {
        dumpInto(*sub, depth + 1, out);
    }
}

}  // namespace

// Extractors run before the built-in casts, so one can override a standard kind, such as a Label
// subclass. An extractor that returns nullopt passes the view on.
std::optional<std::string> ViewQuery::textOf(const View& view) {
    for (auto& extractor : extractors()) {
        if (auto text = extractor(view)) {
            return text;
        }
    }
    if (auto label = dynamic_cast<const Label*>(&view)) {
        return label->text();
    }
    if (auto button = dynamic_cast<const Button*>(&view)) {
        return button->currentTitle();
    }
    if (auto field = dynamic_cast<const TextField*>(&view)) {
        return field->text();
    }
    if (auto textView = dynamic_cast<const TextView*>(&view)) {
        return textView->text();
    }
    return std::nullopt;
}

void ViewQuery::addTextExtractor(std::function<std::optional<std::string>(const View&)> extractor) {
    extractors().push_back(std::move(extractor));
}

bool ViewQuery::isVisible(const View& view) {
    for (const View* v = &view; v; v = v->superviewPointer()) {
        // Alpha below 0.01 counts as transparent; the loop ends past the root, where
        // superviewPointer is null.
        if (v->isHidden() || v->alpha() < 0.01) {
            return false;
        }
    }
    return true;
}

void ViewQuery::forEach(const std::shared_ptr<View>& root,
                        const std::function<void(const std::shared_ptr<View>&)>& body) {
    if (!root) {
        return;
    }
    body(root);
    // Iterates a copy of the subview list, so body may add or remove subviews without breaking the
    // loop.
    for (auto& sub : std::vector(root->subviews())) {
        forEach(sub, body);
    }
}

std::shared_ptr<View> ViewQuery::findByText(const std::shared_ptr<View>& root, const std::string& text,
                                            bool visibleOnly) {
    std::shared_ptr<View> found;
    // forEach cannot stop early, so the whole tree is walked; the !found test keeps the first
    // match in depth-first order.
    forEach(root, [&](const std::shared_ptr<View>& v) {
        if (!found && textOf(*v) == text && (!visibleOnly || isVisible(*v))) {
            found = v;
        }
    });
    return found;
}

std::shared_ptr<View> ViewQuery::findByTag(const std::shared_ptr<View>& root, int tag) {
    return root ? root->viewWithTag(tag) : nullptr;
}

std::string ViewQuery::dump(const View& root) {
    std::string out;
    dumpInto(root, 0, out);
    return out;
}

std::string ViewQuery::className(const View& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    if (name.starts_with("ui::")) {
        name = name.substr(4);
    }
    return name;
}

}  // namespace ui::test
