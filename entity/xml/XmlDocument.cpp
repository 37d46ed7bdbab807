#include "entity/xml/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

#include "entity/xml/XmlModelHelper.h"

namespace entity::xmldoc {
namespace {

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// Never substitutes entities, never loads a DTD or an external entity, never touches the network,
// keeps libxml2's limits, and keeps its error reports (which quote the message) off the console.
constexpr int kReadOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

}  // namespace

bool read(std::string_view bytes, XmlModelHelper* helper, Model* model) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    DocPtr doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kReadOptions));
    if (!doc) {
        return false;
    }
    // The document's first node is taken as the root, whatever it is.
    xmlNode* root = doc->children;
    if (!root) {
        return false;
    }
    if (helper && model) {
        helper->xml(root, model);
    }
    return true;
}

std::optional<std::string> write(XmlModelHelper* helper, const Model& model) {
    DocPtr doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    if (!doc) {
        return std::nullopt;
    }
    if (helper) {
        helper->xmlToDoc(doc.get(), model);
    }
    xmlChar* dumped = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc.get(), &dumped, &size, "utf-8");
    std::unique_ptr<xmlChar, void (*)(xmlChar*)> buffer(dumped, [](xmlChar* p) { xmlFree(p); });
    if (!buffer || size < 0) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(buffer.get()), static_cast<size_t>(size));
}

}  // namespace entity::xmldoc
