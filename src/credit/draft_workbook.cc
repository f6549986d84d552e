#include "credit/draft_workbook.h"

#include <exception>
#include <map>
#include <set>

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "credit/application_faults.h"
#include "credit/application_record.h"
#include "credit/application_reuse.h"
#include "credit/file_probe.h"
#include "credit/message_text.h"
#include "credit/submission_checks.h"
#include "credit/workbook_cells.h"
#include "finance/finance.h"
#include "hostlink/log.h"
#include "resources/data_text.h"
#include "resources/localize.h"
#include "resources/resource_service.h"

const char kDraftWorkbookFilter[] = "Excel 工作簿(*.xlsx)|*.xlsx";

namespace {

// Every workbook is a zip archive; anything else under its name is another kind of file.
const char kZipMagic[] = "PK\x03\x04";
// The form whose control strings name the options of a choice.
const char kCaptionForm[] = "TCreditApplyForm";
// The draft checks start after the mode and the expected date (the editor's save).
constexpr int kFirstDraftCheck = 4;
// Message codes of this reader.
const char kMsgDuplicateDraft[] = "OVCD281";

// Controls that hold no mapped field of their own, and the field a person corrects in them.
const std::pair<const char*, const char*> kControlKeys[] = {
    {"AAccountCbx", "ACCNBR"},   {"BillDelayEd", "DRFDAY"}, {"BillSubmitEd", "DRFDAY"},
    {"SpecialDateEd", "SPCDAT"}, {"DelayRbt", "DRFTIM"},
};

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string Params(const std::string& code, const std::vector<std::string>& params) {
  std::string text = code + " ";
  for (const std::string& param : params) text += " ;" + param;
  return text;
}

// An English session also reads a workbook whose captions are the Chinese base texts, as the
// example client's workbook has them.
constexpr int kEnglishCharset = 437;
constexpr int kChineseCharset = 936;

bool EnglishSession() {
  try {
    return GetCurrentCharset() == kEnglishCharset;
  } catch (const std::exception&) {
    return false;
  }
}

// The captions of the application form's controls in `charset` (the user's language when 0), by
// control name.
std::map<std::string, std::string> ControlCaptions(int charset = 0) {
  std::map<std::string, std::string> captions;
  try {
    for (const ControlString& string : charset == 0 ? LoadControlStrings(kCaptionForm)
                                                    : LoadControlStrings(charset, kCaptionForm)) {
      if (string.property == "Caption") captions[string.control] = TrimBlanks(string.content);
    }
  } catch (const std::exception&) {
    captions.clear();  // the codes still read
  }
  return captions;
}

// What the reader knows of the columns for one workbook: header texts, captions, options.
class Columns {
 public:
  Columns() {
    std::map<std::string, std::string> controls = ControlCaptions();
    for (const WorkbookColumn& column : kWorkbookColumns) {
      by_header_[Upper(column.key)] = &column;
      if (column.kind == CellKind::kDerived) continue;
      captions_[column.key] = WorkbookCaption(column.key);
      by_header_.emplace(captions_[column.key], &column);
      for (const CellOption& option : column.options) {
        options_[column.key][Upper(option.code)] = option.code;
        auto caption = controls.find(option.control);
        if (caption != controls.end() && !caption->second.empty()) {
          options_[column.key][caption->second] = option.code;
        }
      }
    }
    if (EnglishSession()) AddChineseCaptions();
  }

  // The column a header names (by caption, or by key in any ASCII case); null when none.
  const WorkbookColumn* Named(const std::string& header) const {
    auto found = by_header_.find(header);
    if (found == by_header_.end()) found = by_header_.find(Upper(header));
    return found == by_header_.end() ? nullptr : found->second;
  }
  std::string Caption(const std::string& key) const {
    auto found = captions_.find(key);
    return found == captions_.end() ? key : found->second;
  }
  // The code an option cell names; "" when it names none.
  std::string Option(const std::string& key, const std::string& cell) const {
    auto column = options_.find(key);
    if (column == options_.end()) return "";
    auto found = column->second.find(cell);
    if (found == column->second.end()) found = column->second.find(Upper(cell));
    return found == column->second.end() ? "" : found->second;
  }
  // The codes and captions an option cell may hold, for the message.
  std::string OptionList(const WorkbookColumn& column) const {
    std::string list;
    std::map<std::string, std::string> controls = ControlCaptions();
    for (const CellOption& option : column.options) {
      if (!list.empty()) list += ", ";
      list += option.code;
      auto caption = controls.find(option.control);
      if (caption != controls.end()) list += "(" + caption->second + ")";
    }
    return list;
  }

 private:
  // The Chinese captions of the columns and options, where the user's language names none alike.
  void AddChineseCaptions() {
    std::map<std::string, std::string> controls = ControlCaptions(kChineseCharset);
    for (const WorkbookColumn& column : kWorkbookColumns) {
      if (column.kind == CellKind::kDerived) continue;
      by_header_.emplace(column.caption != nullptr
                             ? std::string(column.caption)
                             : ApplicationFieldCaption(column.key, kChineseCharset),
                         &column);
      for (const CellOption& option : column.options) {
        auto caption = controls.find(option.control);
        if (caption != controls.end() && !caption->second.empty()) {
          options_[column.key].emplace(caption->second, option.code);
        }
      }
    }
  }

  std::map<std::string, const WorkbookColumn*> by_header_;
  std::map<std::string, std::string> captions_;
  std::map<std::string, std::map<std::string, std::string>> options_;
};

// The file's rows as the library reads them, refused as a whole when the file is no workbook.
Records LoadRows(TFinance& finance, const std::string& path) {
  if (Upper(path.size() >= 5 ? path.substr(path.size() - 5) : path) != ".XLSX") {
    throw EOvException(MessageWithParams("OVCD412", path));
  }
  FileProbe probe = ProbeFile(path, 4);
  if (probe.opened && probe.size > kMaxDraftWorkbookBytes) {
    throw EOvException(MessageWithParams("OVCD414", path, std::to_string(kMaxDraftWorkbookBytes)));
  }
  // The library reads a file that is no archive as text of an older kind: not a workbook here.
  if (probe.opened && probe.head != std::string(kZipMagic, 4)) {
    throw EOvException(MessageWithParams("OVCD412", path));
  }
  try {
    return finance.LoadFromFile(path);
  } catch (const EOvException& e) {
    LogError("ReadDraftWorkbook", e.Message());
    throw EOvException(MessageWithParams("OVCD413", path, e.Message()));
  }
}

// The header text the rows key each named column with, by the column's place in kWorkbookColumns
// (pointers into one vector order as the table does).
std::map<const WorkbookColumn*, std::string> HeaderColumns(const Records& rows,
                                                           const Columns& columns,
                                                           const std::string& path) {
  std::map<const WorkbookColumn*, std::string> named;
  for (const auto& field : rows.front()) {
    const std::string header = TrimBlanks(field.first);
    const WorkbookColumn* column = columns.Named(header);
    if (column == nullptr) throw EOvException(MessageWithParams("OVCD416", path, header));
    if (!named.emplace(column, field.first).second) {
      throw EOvException(MessageWithParams("OVCD417", path, columns.Caption(column->key)));
    }
  }
  return named;
}

class RowReader {
 public:
  RowReader(const Columns& columns, const DraftRowChecks& checks, const std::string& today)
      : columns_(columns), checks_(checks), today_(today) {
    for (const FieldMapping& mapping : checks.mappings) {
      if (*mapping.key) key_of_control_.emplace(mapping.control, mapping.key);
    }
    for (const auto& [control, key] : kControlKeys) key_of_control_.emplace(control, key);
  }

  // The fields of one row, read by their columns' kinds; faults of cells that read as nothing.
  Record Fields(const Record& row, const std::map<const WorkbookColumn*, std::string>& header,
                std::vector<WorkbookRowFault>& faults) const {
    Record fields;
    // In the order of the columns' table, so that a row's faults read in the order of the pages.
    for (const auto& [column_at, name] : header) {
      const WorkbookColumn& column = *column_at;
      const std::string cell = Field(row, name);
      const std::string text = TrimBlanks(cell);
      if (text.empty() || column.kind == CellKind::kDerived) continue;
      // Texts are read as the session shows them; dates, amounts and flags from the GBK the
      // workbook holds, whose words ("是", "否") the cell readers know.
      const bool words = column.kind == CellKind::kText || column.kind == CellKind::kChoice;
      std::string value = Read(column, words ? text : UserTextToGbk(text));
      if (value.empty()) {
        std::string reason =
            column.kind == CellKind::kFlag
                ? MessageText("OVCD423")
                : MessageText(MessageWithParams("OVCD424", columns_.OptionList(column)));
        faults.push_back({0, "", column.key, columns_.Caption(column.key), reason});
        continue;
      }
      fields[column.key] = value;
    }
    return fields;
  }

  // The editor's exit checks, then its ordered checks; the input takes what the checks show.
  void Check(ApplicationInput& input, std::vector<WorkbookRowFault>& faults) const {
    size_t before = faults.size();
    for (const std::string& control : checks_.exit_checked) {
      auto value = input.values.find(control);
      if (value == input.values.end() || TrimBlanks(value->second).empty()) continue;
      FieldCheck check = checks_.exit_check(control, value->second);
      if (check.Accepted()) {
        value->second = check.text;
      } else {
        Add(faults, control, MessageText(check.message));
      }
    }
    if (faults.size() > before) return;
    std::set<std::string> codes;
    for (size_t i = 0; i < kSubmissionCheckCount; ++i) {
      const SubmissionCheck& check = kSubmissionChecks[i];
      if (check.number < kFirstDraftCheck || !check.fails(input, today_)) continue;
      if (codes.insert(check.code).second) Add(faults, check.focus, MessageText(check.code));
    }
  }

  void AddKeyFault(std::vector<WorkbookRowFault>& faults, const std::string& key,
                   const std::string& reason) const {
    faults.push_back({0, "", key, key.empty() ? "" : columns_.Caption(key), reason});
  }

 private:
  std::string Read(const WorkbookColumn& column, const std::string& text) const {
    switch (column.kind) {
      case CellKind::kDate:
        return CellDate(text);
      case CellKind::kAmount:
        return CellAmount(text);
      case CellKind::kDigits:
        return CellDigits(text);
      case CellKind::kHour:
        return CellHour(text);
      case CellKind::kFlag:
        return CellFlag(text);
      case CellKind::kChoice:
        return columns_.Option(column.key, text);
      case CellKind::kText:
      case CellKind::kDerived:
        break;
    }
    return text;
  }

  void Add(std::vector<WorkbookRowFault>& faults, const std::string& control,
           const std::string& reason) const {
    auto key = key_of_control_.find(control);
    AddKeyFault(faults, key == key_of_control_.end() ? "" : key->second, reason);
  }

  const Columns& columns_;
  const DraftRowChecks& checks_;
  std::string today_;
  std::map<std::string, std::string> key_of_control_;
};

}  // namespace

DraftWorkbook ReadDraftWorkbook(TFinance& finance, const std::string& path,
                                const DraftRowChecks& checks, const Records& drafts,
                                const std::string& today, const std::string& now,
                                const OwnBankRule& own_bank) {
  Records rows = LoadRows(finance, path);
  if (rows.empty()) throw EOvException(MessageWithParams("OVCD415", path));
  if (rows.size() > kMaxDraftWorkbookRows) {
    throw EOvException(MessageWithParams("OVCD418", path, std::to_string(kMaxDraftWorkbookRows)));
  }
  const Columns columns;
  const auto header = HeaderColumns(rows, columns, path);
  const RowReader reader(columns, checks, today);

  DraftWorkbook book;
  book.path = path;
  book.rows = rows.size();
  std::set<std::string> in_list;
  for (const Record& draft : drafts) in_list.insert(Field(draft, lc_key::kYurref));
  std::set<std::string> taken = in_list;    // every reference given so far, for new ones to differ
  std::map<std::string, int> earlier_rows;  // reference -> first row giving it
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 2;
    std::vector<WorkbookRowFault> faults;
    Record fields = reader.Fields(rows[i], header, faults);
    if (Field(fields, lc_key::kYurref).empty()) {
      fields[lc_key::kYurref] = NewDraftReference(now, taken);
    }
    if (Field(fields, lc_key::kEptdat).empty()) fields[lc_key::kEptdat] = today;
    const std::string reference = Field(fields, lc_key::kYurref);
    taken.insert(reference);

    Record record;
    if (faults.empty()) {
      ApplicationInput input = DraftPagesInput(fields, checks.mappings);
      reader.Check(input, faults);
      if (faults.empty()) {
        try {
          record = BuildApplicationRecord(input, checks.mappings);
          RecordFault fault = CarriedFault(record);
          if (!fault.None())
            reader.AddKeyFault(faults, fault.key, MessageText(FaultMessage(fault)));
        } catch (const EOvException& e) {
          reader.AddKeyFault(faults, "", MessageText(e.Message()));
        }
      }
    }
    if (in_list.count(reference) > 0) {
      reader.AddKeyFault(faults, lc_key::kYurref, MessageText(kMsgDuplicateDraft));
    } else if (earlier_rows.count(reference) > 0) {
      reader.AddKeyFault(
          faults, lc_key::kYurref,
          MessageText(MessageWithParams("OVCD421", std::to_string(earlier_rows[reference]))));
    }
    earlier_rows.emplace(reference, row);
    if (faults.empty()) {
      CompleteDraft(record, own_bank);
      book.drafts.push_back(std::move(record));
      book.draft_rows.push_back(row);
      continue;
    }
    for (WorkbookRowFault& fault : faults) {
      fault.row = row;
      fault.reference = reference;
      book.faults.push_back(std::move(fault));
    }
  }
  return book;
}

std::string WorkbookFaultLine(const WorkbookRowFault& fault) {
  if (fault.field.empty()) {
    return MessageText(MessageWithParams("OVCD420", std::to_string(fault.row), fault.reason));
  }
  return MessageText(Params("OVCD419", {std::to_string(fault.row), fault.field, fault.reason}));
}

std::string WorkbookSummaryLine(const DraftWorkbook& workbook) {
  const size_t passed = workbook.drafts.size();
  return MessageText(Params("OVCD422", {std::to_string(workbook.rows), std::to_string(passed),
                                        std::to_string(workbook.rows - passed)}));
}
