#pragma once

#include <string_view>

class Model;

// libxml2's node and document types, declared here so that users of the mappers need no libxml2 headers.
extern "C" {
struct _xmlNode;
struct _xmlDoc;
}
typedef struct _xmlNode xmlNode;
typedef struct _xmlDoc xmlDoc;

// The protocol of the XML mappers: read a model from an element's children, write one back.
// Reading takes the model by pointer (it is filled), writing by const reference.
class IXmlModelHelper {
  public:
    virtual ~IXmlModelHelper() = default;
    // Fills the model from the element children of node.
    virtual void xml(xmlNode* node, Model* model) = 0;
    // Maps one child element onto the model.
    virtual void checkSubNode(std::string_view name, xmlNode* node, Model* model) = 0;
    // Writes the model as the whole document.
    virtual void xmlToDoc(xmlDoc* doc, const Model& model) = 0;
    // Writes the model's fields as child elements of node.
    virtual void xml(xmlNode* node, const Model& model) = 0;
};
