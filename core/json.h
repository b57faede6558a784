// The one JSON type of the program. Objects keep their keys in insertion
// order, which is the order the records' fields are declared in.
#pragma once

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
