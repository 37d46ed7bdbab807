#pragma once

#include <optional>
#include <string>
#include <string_view>

class Model;
class XmlModelHelper;

// Reading and writing a whole XML document through a mapper: the one place that parses and prints
// XML, so that every reader gets the same safe parser settings.
namespace entity::xmldoc {

// Parses bytes (no entity substitution, no DTD or external entity loading, no network) and runs the
// mapper (when there is one) on the document's first node. False when the bytes hold no document or
// the document no node.
bool read(std::string_view bytes, XmlModelHelper* helper, Model* model);

// The document the mapper (when there is one) writes for the model, as UTF-8 with the XML declaration;
// none when libxml2 gives no bytes.
std::optional<std::string> write(XmlModelHelper* helper, const Model& model);

}  // namespace entity::xmldoc
