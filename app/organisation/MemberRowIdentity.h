#pragma once

#include <memory>
#include <optional>
#include <string>

class Model;

// What a row of people and groups shows, named so that it stays with the row when the rows are
// reloaded in another order: a person by their ids, a group by its id; none for anything else.
std::optional<std::string> memberRowIdentity(const std::shared_ptr<Model>& item);
