/*
 * Turns the conditions of a list request's input section into a filter, and turns each stored
 * application into the answer row the lists share. A filter is built once per request and then
 * asked about each application twice: first through AcceptsHead on the application's own columns,
 * then through Accepts once its fields are read. The date, amount and operator checks are split
 * between those two calls.
 */
#include "bank/application_lists.h"

#include <cstdlib>

#include "bank/transaction_registry.h"

namespace ovbank {
namespace {

// Operator condition that matches every operator, just as an empty condition does.
const char kAnyOperator[] = "******************************";

// An amount condition; an empty one does not restrict. Refuses a text that is not a number.
bool ParseAmount(const std::string& text, double* value) {
  // An empty text returns false and leaves *value untouched, so the has_ flag stays false and the
  // bound keeps its zero initializer.
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed: "12.5" passes, while "12.5x" stops at x and is refused.
  if (end == text.c_str() || *end != '\0') throw BankRefusal("CSLC010 金额条件无效：" + text);
  return true;
}

}  // namespace

ListFilter::ListFilter(TIniPlus& request, const std::string& section,
                       const std::set<std::string>& date_flags) {
  begin_ = request.GetField(section, "BGNDAT", 0);
  end_ = request.GetField(section, "ENDDAT", 0);
  date_flag_ = request.GetField(section, "DATFLG", 0);
  operator_login_ = request.GetField(section, "OPRLGN", 0);
  has_min_ = ParseAmount(request.GetField(section, "MINAMT", 0), &min_);
  has_max_ = ParseAmount(request.GetField(section, "MAXAMT", 0), &max_);
  // Checked after both amounts, so a request with both a bad amount and a bad date type is refused
  // with CSLC010.
  if (date_flags.count(date_flag_) == 0) throw BankRefusal("CSLC011 日期类型无效：" + date_flag_);
}

std::string ListFilter::DateOf(const Application& app) const {
  if (date_flag_ == "B") return FieldOf(app.fields, "EPTDAT");
  if (date_flag_ == "C") return FieldOf(app.fields, "ISSDAT");
  if (date_flag_ == "O") return FieldOf(app.fields, "ADVDAT");
  return app.crtdat;
}

bool ListFilter::InDates(const std::string& date) const {
  // Dates compare as text, which orders same-length yyyymmdd strings correctly. With BGNDAT
  // 20240101 and ENDDAT 20240131, 20240115 passes and 20240201 fails; an empty bound is open.
  return (begin_.empty() || date >= begin_) && (end_.empty() || date <= end_);
}

bool ListFilter::AcceptsHead(const Application& app) const {
  // For date type A or none the date is crtdat, a head column, so this check can run before fields
  // are read; the other types are checked only in Accepts.
  if ((date_flag_.empty() || date_flag_ == "A") && !InDates(app.crtdat)) return false;
  return operator_login_.empty() || operator_login_ == kAnyOperator ||
         operator_login_ == app.oprlgn;
}

bool ListFilter::Accepts(const Application& app) const {
  if (!AcceptsHead(app) || !InDates(DateOf(app))) return false;
  // A TRSAMT that does not parse counts as 0.
  double amount = std::strtod(FieldOf(app.fields, "TRSAMT").c_str(), nullptr);
  if (has_min_ && amount < min_) return false;
  return !has_max_ || amount <= max_;
}

// The field values come first under their own keys, then the head columns under theirs; an ATHFLG
// that reads empty becomes N.
Record ApplicationListRow(const Application& app) {
  Record row;
  for (const char* key : {"EPTDAT", "EPTTIM", "TRSAMT", "ACCNBR", "CCYNBR", "ACCBBK", "BNFNAM",
                          "BNFACC", "ATHFLG", "EPRDAT"}) {
    row[key] = FieldOf(app.fields, key);
  }
  if (row["ATHFLG"].empty()) row["ATHFLG"] = "N";
  row["REQNBR"] = app.reqnbr;
  row["YURREF"] = app.yurref;
  row["BUSMOD"] = app.busmod;
  row["OPRLGN"] = app.oprlgn;
  row["OPRDAT"] = app.crtdat;
  row["REQSTS"] = app.reqsts;
  row["RTNFLG"] = app.rtnflg;
  return row;
}

}  // namespace ovbank
