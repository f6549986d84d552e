// The L/C application record: the flat key -> value record that the application form fills,
// offline drafts and batch files hold, the submission sends in section NTOPRLCAX1 and the
// renderings read.
//
// All values are text: dates "yyyymmdd", amounts normalised two-decimal text (NormalizeAmount),
// flags "Y"/"N". A key a form leaves out is absent, not empty. The keys the application form fills
// come first, in filling order; the pages' table kApplicationControls
// (credit/forms/application_pages_table.cc) gives the control, length, text type, exit check and
// mapping of each; the keys after them are added outside the form.
#ifndef OV_CREDIT_APPLICATION_RECORD_H_
#define OV_CREDIT_APPLICATION_RECORD_H_

// Business code of the domestic L/C application, the BUSCOD of every request of the module.
extern const char kLcBusCod[];  // "N05010"

namespace lc_key {

// Filled by the application form (kApplicationControls gives controls and lengths).
constexpr char kFclnbr[] = "FCLNBR";    // credit facility number
constexpr char kYurref[] = "YURREF";    // business reference; matches answers to applications
constexpr char kEprdat[] = "EPRDAT";    // expiry date
constexpr char kPlcpst[] = "PLCPST";    // place of expiry
constexpr char kAccnbr[] = "ACCNBR";    // debit account
constexpr char kCcynbr[] = "CCYNBR";    // currency code of the debit account
constexpr char kAccbbk[] = "ACCBBK";    // branch code of the debit account
constexpr char kAppadr[] = "APPADR";    // applicant address
constexpr char kApppst[] = "APPPST";    // applicant post code
constexpr char kBnfnam[] = "BNFNAM";    // beneficiary name
constexpr char kBnfsqn[] = "BNFSQN";    // beneficiary number in the offline book
constexpr char kBnfpvc[] = "BNFPVC";    // beneficiary province
constexpr char kBnfcty[] = "BNFCTY";    // beneficiary city
constexpr char kBnfdtr[] = "BNFDTR";    // beneficiary district
constexpr char kBnfpst[] = "BNFPST";    // beneficiary post code
constexpr char kBnfadr[] = "BNFADR";    // province, city and district without separator
constexpr char kBnfacc[] = "BNFACC";    // beneficiary account
constexpr char kBnfbnk[] = "BNFBNK";    // beneficiary's bank
constexpr char kCtycod[] = "CTYCOD";    // city code of the beneficiary
constexpr char kEptdat[] = "EPTDAT";    // expected processing date
constexpr char kEpttim[] = "EPTTIM";    // expected processing hour, two digits
constexpr char kShpfrm[] = "SHPFRM";    // place of dispatch
constexpr char kTrnspt[] = "TRNSPT";    // destination
constexpr char kLttshp[] = "LTTSHP";    // latest shipment date
constexpr char kCtrnbr[] = "CTRNBR";    // contract number
constexpr char kGds[] = "GDS";          // goods: memo lines trimmed, joined by one blank
constexpr char kPrdprs[] = "PRDPRS";    // latest presentation date
constexpr char kTrsamt[] = "TRSAMT";    // L/C amount
constexpr char kMglamt[] = "MGLAMT";    // margin, default "0"
constexpr char kPrtshp[] = "PRTSHP";    // partial shipment "Y"/"N"
constexpr char kTrnshp[] = "TRNSHP";    // transhipment "Y"/"N"
constexpr char kDrftim[] = "DRFTIM";    // "NG" negotiation, "ST" sight, "US" deferred
constexpr char kAvltyp[] = "AVLTYP";    // "NG", "SP" sight, "DP" deferred payment
constexpr char kDfrtyp[] = "DFRTYP";    // deferral basis "1", "2", "3" (with NG and US only)
constexpr char kDrfday[] = "DRFDAY";    // deferral days
constexpr char kSpcdat[] = "SPCDAT";    // fixed payment date
constexpr char kInvoice[] = "INVOICE";  // "Y": invoice shows L/C and contract numbers
constexpr char kSea[] = "SEA";          // bills of lading "A" ocean, "B" river
constexpr char kLadingOriginal[] = "LADINGORIGINAL";
constexpr char kLadingDuplicate[] = "LADINGDUPLICATE";
constexpr char kLadingConsignee[] = "LADINGCONSIGNEE";
constexpr char kLadingFee[] = "LADINGFEE";  // "N" unpaid, "Y" paid
constexpr char kAir[] = "AIR";              // air waybill consignee
constexpr char kAirFee[] = "AIRFEE";
constexpr char kRail[] = "RAIL";  // land waybill "A" railway, "B" road
constexpr char kRailConsignee[] = "RAILCONSIGNEE";
constexpr char kRailFee[] = "RAILFEE";
constexpr char kPostal[] = "POSTAL";  // postal receipt consignee
constexpr char kPostalAnce[] = "POSTALANCE";
constexpr char kPostalDup[] = "POSTALDUP";
constexpr char kCargo[] = "CARGO";  // cargo receipt consignee
constexpr char kCargoAnce[] = "CARGOANCE";
constexpr char kCargoDup[] = "CARGODUP";
constexpr char kInsurance[] = "INSURANCE";  // insurance policy originals
constexpr char kInsurDup[] = "INSURDUP";
constexpr char kInsurAmt[] = "INSURAMT";
constexpr char kInsurType[] = "INSURTRYE";
constexpr char kEncasement[] = "ENCASEMENT";  // packing list copies
constexpr char kOtherBill[] = "OTHERBILL";
constexpr char kAtdDays[] = "ATDDAYS";
constexpr char kCargoFlag[] = "CARGOFLAG";
constexpr char kCrtAmtFlag[] = "CRTAMTFLAG";
constexpr char kUpDownFloat[] = "UPDOWNFLOAT";
constexpr char kUpFloat[] = "UPFLOAT";
constexpr char kAtdFloat[] = "ATDFLOAT";
constexpr char kInvoiceFlag[] = "INVOICEFLAG";
constexpr char kNtc[] = "NTC";        // remarks
constexpr char kCttnam[] = "CTTNAM";  // contact person
constexpr char kCtttel[] = "CTTTEL";  // contact telephone
constexpr char kNtfch1[] = "NTFCH1";  // e-mail for notices
constexpr char kNtfch2[] = "NTFCH2";  // mobile phone for notices

// Added outside the form.
constexpr char kSqrnbr[] = "SQRNBR";  // single application: ten zeros
constexpr char kIfsnbr[] = "IFSNBR";  // file number of the uploaded contents document
constexpr char kErrcod[] = "ERRCOD";  // outcome of the item
constexpr char kErrtxt[] = "ERRTXT";
constexpr char kRetmsg[] = "RETMSG";
constexpr char kAdtflg[] = "ADTFLG";  // "Y": the additional-terms block is present
constexpr char kStlchn[] = "STLCHN";  // settlement channel code

// Answer and list keys shared by the processing forms.
constexpr char kReqnbr[] = "REQNBR";  // the bank's request number
constexpr char kAthflg[] = "ATHFLG";  // "Y": the application has attachments
constexpr char kReqsts[] = "REQSTS";  // request state
constexpr char kRtnflg[] = "RTNFLG";  // return flag
constexpr char kOprals[] = "OPRALS";  // operator alias of the step

// Display forms (the "C_" key holds the display text of the key without it; "U_" the short form).
constexpr char kCAccnbr[] = "C_ACCNBR";
constexpr char kCEptdat[] = "C_EPTDAT";
constexpr char kUEptdat[] = "U_EPTDAT";
constexpr char kCTrsamt[] = "C_TRSAMT";
constexpr char kUTrsamt[] = "U_TRSAMT";
constexpr char kCMglamt[] = "C_MGLAMT";
constexpr char kUMglamt[] = "U_MGLAMT";
constexpr char kCCcynbr[] = "C_CCYNBR";
constexpr char kCAccbbk[] = "C_ACCBBK";
constexpr char kCStlchn[] = "C_STLCHN";

}  // namespace lc_key

#endif  // OV_CREDIT_APPLICATION_RECORD_H_
