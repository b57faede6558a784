// The day an overview is drawn for: the page may name it (tests and a look
// at the past), otherwise it is today on the workstation's clock.
#pragma once

#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace overview {

// `date` of `args` when present ("AAAA-MM-JJ", a day the books may bear),
// else `today`. Refuses a malformed date with "La date doit être une date
// valide (AAAA-MM-JJ)."
Result<std::string> asked_day(const Json& args, std::string_view today);

// The first and the last day of the calendar month of `day` ("AAAA-MM-JJ").
struct Month {
  std::string du;
  std::string au;
};
Month month_of(std::string_view day);

// The month before `month` (January's is December of the year before).
Month previous_month(const Month& month);

// The year of `day` ("AAAA-MM-JJ").
int year_of(std::string_view day);

}  // namespace overview
