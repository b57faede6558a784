// The answer script: how the outcome of a call reaches the page.
//
// The page registered two one-shot callbacks as global properties "_" + id;
// the core answers by having the web view evaluate a script that calls one of
// them with the outcome as its only argument.
#pragma once

#include <cstdint>
#include <string>

#include "core/json.h"
#include "core/json_writer.h"
#include "core/result.h"

namespace bridge {

// Longest JSON text written into the script as a literal; longer objects and
// arrays go through JSON.parse, which the engine reads far faster than a
// literal of the same size.
inline constexpr std::size_t kLiteralLimit = 10240;

// The argument expression for the JSON text `json_text`: the text itself, or
// "JSON.parse('…')" with every backslash and single quote escaped when the
// text is longer than kLiteralLimit bytes, starts with "{" or "[" and the
// wrapped form stays below 2^30 - 2 bytes.
std::string callback_argument(const std::string& json_text);

// The script calling global "_" + id with `json_text`, or writing a console
// warning naming the id when the page has no such callback (the page was
// reloaded while the call was outstanding).
std::string callback_script(std::uint64_t id, const std::string& json_text);

// The answer for a call with callbacks `success` and `failure`: a value goes
// to `success`; an error text, as a JSON string, goes to `failure`. A value
// that cannot be written as JSON text (invalid UTF-8) sends that failure's
// text to `failure` instead.
std::string answer_script(std::uint64_t success, std::uint64_t failure, const Result<Json>& outcome);

// The same for JSON text the core wrote itself, passed on as it is.
std::string answer_script(std::uint64_t success, std::uint64_t failure, const Result<core::WrittenJson>& outcome);

}  // namespace bridge
