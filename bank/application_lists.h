// What the application lists share (NTWAULCA, NTWCLLCA, NTQRYLCA, NTQRYLCB): the conditions of a
// list request and the row each list gives an application.
#ifndef OV_BANK_APPLICATION_LISTS_H_
#define OV_BANK_APPLICATION_LISTS_H_

#include <set>
#include <string>

#include "bank/bank_state.h"
#include "bank/record.h"
#include "message/ini_plus.h"

namespace ovbank {

// The conditions of a list request's input section: dates of the type asked for (DATFLG, BGNDAT,
// ENDDAT), amounts (MINAMT, MAXAMT; empty does not restrict) and operator (OPRLGN; empty or
// thirty "*" for any).
class ListFilter {
 public:
  // Reads `section` of `request`. Raises BankRefusal "CSLC010" for an amount condition that is no
  // number, then "CSLC011" for a date type outside `date_flags` ("" stands for none given).
  ListFilter(TIniPlus& request, const std::string& section,
             const std::set<std::string>& date_flags);

  // Whether `app` meets every condition: its date of the type asked for ("A" or none: the date
  // it reached the bank, "B" the expected date, "C" the issuance date, "O" the date the L/C was
  // advised), its amount (TRSAMT) and its operator.
  bool Accepts(const Application& app) const;
  // The conditions an application's head (its own columns, fields empty) answers: the date it
  // reached the bank, when that is the type asked for, and the operator. Accepts checks them too.
  bool AcceptsHead(const Application& app) const;

 private:
  std::string DateOf(const Application& app) const;
  bool InDates(const std::string& date) const;

  std::string begin_, end_, date_flag_, operator_login_;
  bool has_min_ = false, has_max_ = false;
  double min_ = 0, max_ = 0;
};

// The row every application list gives: the application's dates, amount, accounts, beneficiary
// and attachment flag ("N" when it has none) with the bank's request number, reference, mode,
// operator, submission date and states.
Record ApplicationListRow(const Application& app);

}  // namespace ovbank

#endif  // OV_BANK_APPLICATION_LISTS_H_
