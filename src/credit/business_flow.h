// The flow history of one application (NTQBSHST): who did what and when, as caption/value rows.
#ifndef OV_CREDIT_BUSINESS_FLOW_H_
#define OV_CREDIT_BUSINESS_FLOW_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/record.h"

// Flow steps already fetched, by request number.
using FlowCache = std::map<std::string, std::vector<Record>>;
using FlowRow = std::pair<std::string, std::string>;  // caption, value

// Sends NTQBSHST (section NTQBSHSTX, REQNBR) and answers the NTQBSHSTZ records, one per step, with
// C_USRREL (company name of USRREL), C_OPRDAT (date and time for display) and C_OPRCHN (channel
// name) added. Raises what the exchange and the lookups raise.
std::vector<Record> FetchFlow(const std::string& reqnbr);

// The steps of `reqnbr`, from `cache` or fetched once and kept there.
const std::vector<Record>& FlowOf(const std::string& reqnbr, FlowCache& cache);

// The rows of the flow list: per step LGNNAM, USRNAM, C_USRREL (when present), C_OPRDAT,
// C_OPRCHN, OPRALS, GRTDSP (when present) and OPRNAR under the texts of "OVMF132".."OVMF138" and
// "OVMF701"; steps are separated by an empty row.
std::vector<FlowRow> FlowRows(const std::vector<Record>& steps);

#endif  // OV_CREDIT_BUSINESS_FLOW_H_
