#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class Model;

namespace entity {

// Reads a received JSON text straight into a model whose class has a direct ReadingPlan, as the parser
// goes: no value tree of the whole message is built, and each list element is a model as soon as its
// object ends. The text is parsed by the same rules as jsondoc::parse (the whole body is one value,
// nesting bounded, exact floats); a value that a row reads from a tree (an object under a text key, an
// element of a class that is not direct) is built alone in a small arena and released after reading.
// A conversion failure does not stop the parse: the text must still be JSON for the failure to count.
class ModelReader {
  public:
    enum class Outcome {
        NotJson,  // the text is not one JSON object or array: the model is to be dropped
        Failed,   // JSON, but a value could not be read (reason): the whole message gives none
        Read,     // the model holds the message
    };

    // model is new (its fields at their defaults) and its readingPlan() is direct.
    static Outcome read(std::string_view text, size_t maxDepth, Model& model, std::string& reason);
};

}  // namespace entity
