// The ordered checks an application passes before it is submitted: each a row of one table with
// its message code, the page that is activated and the control that gets the focus when it fails.
#ifndef OV_CREDIT_SUBMISSION_CHECKS_H_
#define OV_CREDIT_SUBMISSION_CHECKS_H_

#include <cstddef>
#include <string>

#include "credit/application_input.h"

// One check. `fails` sees the input and today's date ("yyyymmdd", the bank's).
struct SubmissionCheck {
  int number;         // its place in the order (several rows may share one, one per field)
  const char* code;   // the message shown
  const char* page;   // the tab sheet activated
  const char* focus;  // the control focused; "" leaves the focus where it is
  bool (*fails)(const ApplicationInput& input, const std::string& today);
};

extern const SubmissionCheck kSubmissionChecks[];
extern const size_t kSubmissionCheckCount;

// The longest remarks text, in bytes (the remarks edit's maximum length).
constexpr size_t kMaxRemarksBytes = 2000;

// The first check `input` fails, in table order; null when it passes them all. An empty margin
// counts as "0". Dates are compared as calendar dates; a date that is not one fails the check
// that compares it. Never raises.
const SubmissionCheck* FirstFailingCheck(const ApplicationInput& input, const std::string& today);
// The same over the checks numbered `first_number` and later (a draft is saved after checks 4 to
// 40: it has no mode, and its expected date is settled when its file is read).
const SubmissionCheck* FirstFailingCheck(const ApplicationInput& input, const std::string& today,
                                         int first_number);

#endif  // OV_CREDIT_SUBMISSION_CHECKS_H_
