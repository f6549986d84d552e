// NTOPRLCA: applications submitted by the company. Each item is checked as the bank checks a
// domestic L/C application and answered on its own (NTLCARTNZ: REQNBR, YURREF, ERRCOD, ERRTXT);
// an accepted item becomes an application waiting for approval with its fields, its contents
// document and its attachments, which are then kept under the request number.
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

#include "bank/file_store.h"
#include "bank/lc_transactions.h"

namespace ovbank {
namespace {

const char kRmb[] = "10";
const char kContentsKind[] = "LCCONT";

// The day number of a "yyyymmdd" date; nothing for a text that is not a calendar date.
std::optional<long> DayNumber(const std::string& text) {
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  int year = std::atoi(text.substr(0, 4).c_str()), month = std::atoi(text.substr(4, 2).c_str()),
      day = std::atoi(text.substr(6, 2).c_str());
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  // Days from the civil calendar (proleptic Gregorian).
  int y = year - (month <= 2 ? 1 : 0);
  long era = y / 400;
  long yoe = y - era * 400;
  long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

// The amount in cents; nothing for a text that is not a plain decimal with at most two places.
std::optional<long long> Cents(const std::string& text) {
  size_t dot = text.find('.');
  std::string whole = text.substr(0, dot),
              fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  bool negative = !whole.empty() && whole[0] == '-';
  if (negative) whole.erase(0, 1);
  if (whole.empty() || whole.size() > 15 || fraction.size() > 2 ||
      whole.find_first_not_of("0123456789") != std::string::npos ||
      fraction.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  while (fraction.size() < 2) fraction += "0";
  long long cents = std::atoll(whole.c_str()) * 100 + std::atoll(fraction.c_str());
  return negative ? -cents : cents;
}

struct ItemError {
  std::string code;
  std::string text;
};

bool WaitingWithReference(BankState& state, const std::string& yurref) {
  std::unique_ptr<Application> app = state.FindApplicationByRef(yurref);
  return app && (app->reqsts == "OPR" || app->reqsts == "AUT");
}

bool CompanyOwns(BankState& state, const std::string& accnbr) {
  for (const Account& account : state.Accounts()) {
    if (account.accnbr == accnbr) return true;
  }
  return false;
}

// The dates an item must carry as calendar dates (empty ones allowed where marked).
std::optional<ItemError> CheckDates(const Record& item) {
  struct DateField {
    const char* key;
    bool required;
    const char* name;
  } fields[] = {{"EPRDAT", true, "有效期"},
                {"EPTDAT", true, "期望日"},
                {"LTTSHP", true, "最迟装运日"},
                {"PRDPRS", false, "最迟交单期"},
                {"SPCDAT", false, "指定付款日"}};
  for (const DateField& field : fields) {
    std::string value = FieldOf(item, field.key);
    if (value.empty() && !field.required) continue;
    if (!DayNumber(value))
      return ItemError{"CSLC110", std::string(field.name) + "不是有效日期：" + value};
  }
  std::string hour = FieldOf(item, "EPTTIM");
  if (hour.size() != 2 || hour.find_first_not_of("0123456789") != std::string::npos ||
      std::atoi(hour.c_str()) > 23) {
    return ItemError{"CSLC111", "期望时间不是有效的小时：" + hour};
  }
  return std::nullopt;
}

// The bank's own names: a domestic L/C is advised and paid through the issuing bank itself, so
// the beneficiary's bank must be one of its branches.
const char* const kOwnNames[] = {"示范银行", "示范银行股份有限公司", "示银", "DEMONSTRATION BANK"};

// ASCII letters in upper case; the trail byte of a GBK character (which may be a letter's byte)
// is left as it is.
std::string UpperAscii(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x81) {
      ++i;
    } else if (byte >= 'a' && byte <= 'z') {
      text[i] = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return text;
}

bool NamesOwnBank(const std::string& bank) {
  std::string upper = UpperAscii(bank);
  for (const char* name : kOwnNames) {
    if (upper.find(UpperAscii(name)) != std::string::npos) return true;
  }
  return false;
}

// A restricted mode takes only the beneficiaries registered with the bank.
bool Restricted(BankState& state, const std::string& busmod) {
  for (const BusinessMode& mode : state.BusinessModes("N05010")) {
    if (mode.busmod == busmod) return mode.rcvlmt == "Y";
  }
  return false;
}

bool Permitted(BankState& state, const Record& item) {
  for (const Record& beneficiary : state.PermittedBeneficiaries()) {
    if (FieldOf(beneficiary, "CRTNAM") == FieldOf(item, "BNFNAM") &&
        FieldOf(beneficiary, "CRTACC") == FieldOf(item, "BNFACC")) {
      return true;
    }
  }
  return false;
}

// The drafts-at terms: the payment kind with its availability, and for a deferred or negotiated
// payment its basis with the days or the fixed date (at most a year ahead).
std::optional<ItemError> CheckDraftsAt(BankCall& call, const Record& item) {
  static const std::map<std::string, std::string> kAvailability = {
      {"ST", "SP"}, {"US", "DP"}, {"NG", "NG"}};
  std::string drftim = FieldOf(item, "DRFTIM");
  auto kind = kAvailability.find(drftim);
  if (kind == kAvailability.end()) return ItemError{"CSLC115", "付款期限类型无效：" + drftim};
  if (FieldOf(item, "AVLTYP") != kind->second) {
    return ItemError{"CSLC115", "兑付方式与付款期限类型不符：" + FieldOf(item, "AVLTYP")};
  }
  if (drftim == "ST") return std::nullopt;
  std::string dfrtyp = FieldOf(item, "DFRTYP");
  if (dfrtyp == "1" || dfrtyp == "2") {
    std::string days = FieldOf(item, "DRFDAY");
    if (days.empty() || days.size() > 3 ||
        days.find_first_not_of("0123456789") != std::string::npos || std::atol(days.c_str()) == 0) {
      return ItemError{"CSLC116", "延期付款天数无效：" + days};
    }
    if (std::atol(days.c_str()) > 365) return ItemError{"CSLC108", "延期付款期限不能超过一年"};
    return std::nullopt;
  }
  if (dfrtyp == "3") {
    std::optional<long> date = DayNumber(FieldOf(item, "SPCDAT"));
    std::optional<long> today = DayNumber(call.state.BankDate());
    if (!date) return ItemError{"CSLC116", "指定付款日无效：" + FieldOf(item, "SPCDAT")};
    if (today && *date < *today) return ItemError{"CSLC116", "指定付款日不能早于今天"};
    if (today && *date - *today > 365) return ItemError{"CSLC108", "延期付款期限不能超过一年"};
    return std::nullopt;
  }
  return ItemError{"CSLC116", "延期付款须指定期限的计算方式：" + dfrtyp};
}

// The rules of a domestic L/C application, first failure first.
std::optional<ItemError> CheckItem(BankCall& call, const std::string& busmod, const Record& item,
                                   const std::string& ifsnbr) {
  std::string yurref = FieldOf(item, "YURREF");
  if (yurref.empty()) return ItemError{"CSLC100", "业务参考号不能为空"};
  if (WaitingWithReference(call.state, yurref)) {
    return ItemError{"CSLC101", "业务参考号重复：已有等待审批的申请" + yurref};
  }
  if (FieldOf(item, "CCYNBR") != kRmb) return ItemError{"CSLC102", "国内信用证的币种必须为人民币"};
  if (!CompanyOwns(call.state, FieldOf(item, "ACCNBR"))) {
    return ItemError{"CSLC103", "申请人账户不属于本公司：" + FieldOf(item, "ACCNBR")};
  }
  std::optional<long long> amount = Cents(FieldOf(item, "TRSAMT"));
  if (!amount || *amount <= 0) return ItemError{"CSLC104", "开证金额必须大于零"};
  std::optional<long long> margin =
      Cents(FieldOf(item, "MGLAMT").empty() ? "0" : FieldOf(item, "MGLAMT"));
  if (!margin || *margin < 0 || *margin > *amount) {
    return ItemError{"CSLC105", "保证金不能为负数，也不能超过开证金额"};
  }
  if (std::optional<ItemError> bad_date = CheckDates(item)) return bad_date;
  long expiry = *DayNumber(FieldOf(item, "EPRDAT"));
  if (*DayNumber(FieldOf(item, "LTTSHP")) > expiry) {
    return ItemError{"CSLC106", "最迟装运日不能晚于信用证有效期"};
  }
  std::string presentation = FieldOf(item, "PRDPRS");
  if (!presentation.empty() && *DayNumber(presentation) > expiry) {
    return ItemError{"CSLC107", "最迟交单期不能晚于信用证有效期"};
  }
  if (std::optional<ItemError> bad_terms = CheckDraftsAt(call, item)) return bad_terms;
  if (!NamesOwnBank(FieldOf(item, "BNFBNK"))) {
    return ItemError{"CSLC114", "受益人开户行必须是本行的分支机构：" + FieldOf(item, "BNFBNK")};
  }
  if (Restricted(call.state, busmod) && !Permitted(call.state, item)) {
    return ItemError{"CSLC113", "该业务模式只能向银行登记的受益人开证，受益人未登记：" +
                                    FieldOf(item, "BNFNAM") + "/" + FieldOf(item, "BNFACC")};
  }
  std::unique_ptr<InfoFile> contents = FileStore(call.state).Find(ifsnbr);
  if (!contents || contents->ifstyp != kContentsKind || contents->ifskey != yurref) {
    return ItemError{"CSLC109", "信用证内容文件不存在：" + ifsnbr};
  }
  return std::nullopt;
}

Record Answer(const std::string& yurref, const std::string& reqnbr, const ItemError& error) {
  return {{"YURREF", yurref}, {"REQNBR", reqnbr}, {"ERRCOD", error.code}, {"ERRTXT", error.text}};
}

// The attachments among an item's files: known numbers other than contents documents.
std::vector<std::string> AttachmentsOf(BankState& state, const std::vector<std::string>& numbers) {
  std::vector<std::string> attachments;
  FileStore files(state);
  for (const std::string& number : numbers) {
    std::unique_ptr<InfoFile> file = files.Find(number);
    if (file && file->ifstyp != kContentsKind) attachments.push_back(number);
  }
  return attachments;
}

void Submit(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  std::string busmod = request.GetField("NTOPRMODX", "BUSMOD", 0);
  if (busmod.empty()) throw BankRefusal("CSLC112 业务模式不能为空");
  int count = request.GetSectionSize("NTOPRLCAX1");
  if (count == 0) throw BankRefusal("CSLC004 没有需要处理的申请");
  // The files of each reference: its contents document first, then its attachments.
  std::map<std::string, std::vector<std::string>> files;
  for (int i = 0; i < request.GetSectionSize("NTOPRATHY1"); ++i) {
    files[request.GetField("NTOPRATHY1", "YURREF", i)].push_back(
        request.GetField("NTOPRATHY1", "IFSNBR", i));
  }
  Records results;
  for (int i = 0; i < count; ++i) {
    Record item;
    request.GetProperty(item, "NTOPRLCAX1", i);
    std::string yurref = FieldOf(item, "YURREF");
    if (std::optional<ItemError> error = CheckItem(call, busmod, item, FieldOf(item, "IFSNBR"))) {
      results.push_back(Answer(yurref, "", *error));
      continue;
    }
    Application app;
    app.yurref = yurref;
    app.busmod = busmod;
    app.oprlgn = call.caller.login;
    app.fields = item;
    std::vector<std::string> attachments = AttachmentsOf(call.state, files[yurref]);
    app.fields["ATHFLG"] = attachments.empty() ? "N" : "Y";
    std::string reqnbr = call.state.SubmitApplication(app, "经办");
    // Kept under the request number, where the processing forms look for them.
    for (const std::string& number : attachments) FileStore(call.state).Rebind(number, reqnbr);
    call.state.ChangeState(reqnbr, AppState::kWaitingApproval, call.caller, "提交审批");
    Record result = Answer(yurref, reqnbr, {"SUC0000", ""});
    result["REQSTS"] = CodesOf(AppState::kWaitingApproval).reqsts;
    results.push_back(result);
  }
  answer.SetVecProperty("NTLCARTNZ", results);
}

}  // namespace

void RegisterSubmissionTransactions(TransactionRegistry& registry) {
  registry.Register("NTOPRLCA", Submit);
}

}  // namespace ovbank
